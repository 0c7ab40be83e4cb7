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

// The desktop's, installed by the composition root (a slot checked at the end of start-up);
// the setup action uses it unless its options name another. Null uninstalls.
void setCoreAuthorizer(CoreAuthorizer* authorizer);
CoreAuthorizer* installedCoreAuthorizer();

} // namespace app
