#pragma once

// Running the core with the helper service's rights, as the desktop's system facade offers it:
// none when the service already runs, else the elevated install and its outcome.

#include "models/enum/enums.h"

#include <QCoroTask>

namespace app {

class CoreAuthorizer {
public:
    virtual ~CoreAuthorizer() = default;
    virtual QCoro::Task<AuthorizeCode> authorizeCore() = 0;
};

} // namespace app
