#include "platform/os_info.h"

#include <QSysInfo>

namespace app::platform {

QString osVersionText() {
    return QSysInfo::prettyProductName();
}

} // namespace app::platform
