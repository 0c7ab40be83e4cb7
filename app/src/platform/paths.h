#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace app::platform {

// Where the desktop keeps per-user files, and the facts about this process that the client's own
// paths start from. The four directory sources may answer nothing or throw when the platform
// cannot say; the client then falls back on the environment.
class PathService {
public:
    virtual ~PathService() = default;

    // The per-user application-support directory of the application with this id.
    virtual std::optional<QString> applicationSupportDirectory(const QString& applicationId) = 0;
    virtual std::optional<QString> downloadsDirectory() = 0;
    virtual std::optional<QString> temporaryDirectory() = 0;
    virtual std::optional<QString> applicationCacheDirectory(const QString& applicationId) = 0;

    // The system's temporary directory (never empty).
    virtual QString systemTemporaryDirectory() = 0;
    // The raw value of an environment variable, nothing when it is not set.
    virtual std::optional<QString> environment(const char* name) = 0;
    // The running executable, links resolved.
    virtual QString executablePath() = 0;

    // The desktop's counterparts of the user-directory variables, each trimmed of white space
    // and nothing when blank: roaming data is $XDG_DATA_HOME (else ~/.local/share), local data
    // $XDG_STATE_HOME (else ~/.local/state), the user profile $HOME, and the per-user run-time
    // directory $XDG_RUNTIME_DIR. Local data is the state folder, not the cache: like the local
    // application data it stands for, it holds logs and files that must survive a cache clean.
    std::optional<QString> roamingDataDirectory();
    std::optional<QString> localDataDirectory();
    std::optional<QString> userProfileDirectory();
    std::optional<QString> runtimeDirectory();
    // The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
    std::optional<QString> configDirectory();
    // $XDG_CACHE_HOME, else ~/.cache.
    std::optional<QString> cacheHomeDirectory();

private:
    std::optional<QString> trimmedVariable(const char* name);
    std::optional<QString> xdgDirectory(const char* variable, const char* underHome);
};

// The desktop's own answers: Qt's standard locations (which follow the XDG base directories and
// user-dirs.dirs), the process environment and /proc/self/exe.
// Qt's answers, except where they would stand for a home the user does not have: with neither
// the XDG variable nor an absolute $HOME, Qt names folders under "/" ("/.local/share"), which
// are nobody's, and the desktop's folders are none.
class SystemPathService : public PathService {
public:
    std::optional<QString> applicationSupportDirectory(const QString& applicationId) override;
    std::optional<QString> downloadsDirectory() override;
    std::optional<QString> temporaryDirectory() override;
    std::optional<QString> applicationCacheDirectory(const QString& applicationId) override;
    QString systemTemporaryDirectory() override;
    std::optional<QString> environment(const char* name) override;
    QString executablePath() override;
};

std::shared_ptr<PathService> systemPathService();

} // namespace app::platform
