/*
 * Looks up the per-user and temporary directories afresh on each call; a root that the path
 * service cannot name comes back as an empty string.
 */
#include "platform/user_roots.h"

#include "platform/paths.h"

#include <QDir>
#include <QtGlobal>

namespace app::platform {

QString localStateRoot() {
    return systemPathService()->localDataDirectory().value_or(QString());
}

QString userDataRoot() {
    return systemPathService()->roamingDataDirectory().value_or(QString());
}

QString environmentTempDir() {
    return qEnvironmentVariable("TMPDIR").trimmed();
}

QString systemTempDir() {
    return QDir::tempPath();
}

} // namespace app::platform
