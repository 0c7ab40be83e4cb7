/*
 * Works out per-user directories from environment variables and Qt's standard locations.
 * PathService holds the variable rules and reads through the virtual environment method, so
 * another implementation can supply its own values. SystemPathService uses those rules as a test
 * before it asks Qt for a folder. An empty optional means that there is no usable answer.
 */
#include "platform/paths.h"

#include "platform/file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

namespace app::platform {

namespace {

std::optional<QString> standardLocation(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> perApplication(QStandardPaths::StandardLocation location,
                                      const QString& applicationId) {
    const auto base = standardLocation(location);
    // An empty id would otherwise yield the shared base directory itself.
    if (!base || applicationId.isEmpty()) {
        return std::nullopt;
    }
    return joinPath(*base, applicationId);
}

} // namespace

// Treats a variable that is set but blank like one that is not set.
std::optional<QString> PathService::trimmedVariable(const char* name) {
    const auto value = environment(name);
    if (!value) {
        return std::nullopt;
    }
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// Tries the variable, then the folder below the home directory. With XDG_DATA_HOME unset or
// relative and HOME=/home/u, ".local/share" gives /home/u/.local/share. A relative home gives
// nothing, so a result is always an absolute path.
std::optional<QString> PathService::xdgDirectory(const char* variable, const char* underHome) {
    // The XDG base-directory rules ignore relative values.
    if (const auto value = trimmedVariable(variable); value && QDir::isAbsolutePath(*value)) {
        return QDir::cleanPath(*value);
    }
    if (const auto home = userProfileDirectory(); home && QDir::isAbsolutePath(*home)) {
        return QDir::cleanPath(joinPath(*home, QString::fromLatin1(underHome)));
    }
    return std::nullopt;
}

std::optional<QString> PathService::roamingDataDirectory() {
    return xdgDirectory("XDG_DATA_HOME", ".local/share");
}

std::optional<QString> PathService::localDataDirectory() {
    return xdgDirectory("XDG_STATE_HOME", ".local/state");
}

std::optional<QString> PathService::configDirectory() {
    return xdgDirectory("XDG_CONFIG_HOME", ".config");
}

std::optional<QString> PathService::cacheHomeDirectory() {
    return xdgDirectory("XDG_CACHE_HOME", ".cache");
}

std::optional<QString> PathService::userProfileDirectory() {
    return trimmedVariable("HOME");
}

// Has no fallback below the home directory, unlike the XDG folders above.
std::optional<QString> PathService::runtimeDirectory() {
    const auto value = trimmedVariable("XDG_RUNTIME_DIR");
    if (value && QDir::isAbsolutePath(*value)) {
        return value;
    }
    return std::nullopt;
}

std::optional<QString>
SystemPathService::applicationSupportDirectory(const QString& applicationId) {
    // Only whether there is a result matters here; the path itself comes from Qt. The cache
    // directory below is guarded in the same way.
    if (!roamingDataDirectory()) {
        return std::nullopt;
    }
    return perApplication(QStandardPaths::GenericDataLocation, applicationId);
}

std::optional<QString> SystemPathService::downloadsDirectory() {
    // No XDG variable is consulted for this folder, so an absolute home is required.
    if (const auto home = userProfileDirectory(); !home || !QDir::isAbsolutePath(*home)) {
        return std::nullopt;
    }
    return standardLocation(QStandardPaths::DownloadLocation);
}

std::optional<QString> SystemPathService::temporaryDirectory() {
    return standardLocation(QStandardPaths::TempLocation);
}

std::optional<QString> SystemPathService::applicationCacheDirectory(const QString& applicationId) {
    if (!cacheHomeDirectory()) {
        return std::nullopt;
    }
    return perApplication(QStandardPaths::GenericCacheLocation, applicationId);
}

QString SystemPathService::systemTemporaryDirectory() {
    return QDir::tempPath();
}

std::optional<QString> SystemPathService::environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(value);
}

QString SystemPathService::executablePath() {
    const QString self = realPath(QStringLiteral("/proc/self/exe"));
    // Getting the link's own path back counts as not resolved, and the path Qt knows is used
    // instead.
    if (self != QStringLiteral("/proc/self/exe")) {
        return self;
    }
    return realPath(QCoreApplication::applicationFilePath());
}

std::shared_ptr<PathService> systemPathService() {
    // Created on the first call and shared by all callers; the class has no data members, so they
    // share no changing state through it.
    static const auto service = std::make_shared<SystemPathService>();
    return service;
}

} // namespace app::platform
