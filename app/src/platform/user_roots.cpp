#include "platform/user_roots.h"

#include <QDir>
#include <QtGlobal>

namespace app::platform {

namespace {

QString trimmedEnv(const char* name) {
    return qEnvironmentVariable(name).trimmed();
}

QString xdgRoot(const char* variable, const char* homeRelative) {
    const QString value = trimmedEnv(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    const QString home = trimmedEnv("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        return {};
    }
    return QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(homeRelative));
}

} // namespace

QString localStateRoot() {
    return xdgRoot("XDG_STATE_HOME", ".local/state");
}

QString userDataRoot() {
    return xdgRoot("XDG_DATA_HOME", ".local/share");
}

QString environmentTempDir() {
    return trimmedEnv("TMPDIR");
}

QString systemTempDir() {
    return QDir::tempPath();
}

} // namespace app::platform
