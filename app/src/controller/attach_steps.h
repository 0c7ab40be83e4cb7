#pragma once

// What attach does, in order: the tray, automatic profile updates and update check, launch at
// login and window visibility (started, not awaited); the corrupt-preferences prompt and the
// disclaimer (awaited); then the core: connected, initialised and given its first status; the
// application marked initialised; the permission check started.

#include "providers/container.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace app {

class RunningClient;

// The steps of attach. The client's are ClientAttachSteps; tests give recording ones.
class AttachSteps {
public:
    virtual ~AttachSteps() = default;
    // Started.
    virtual void updateTray() = 0;
    virtual QCoro::Task<void> autoUpdateProfiles() = 0;
    virtual QCoro::Task<void> autoCheckUpdate() = 0;
    virtual void updateAutoLaunch(bool enabled) = 0;
    // silentLaunch on: hide; else show.
    virtual void setWindowVisible(bool show) = 0;
    // Awaited.
    virtual QCoro::Task<bool> preferencesAvailable() = 0;
    // Renames the damaged preference file beside itself with a time stamp; its new path, none
    // when it could not be moved (logged).
    virtual QCoro::Task<std::optional<QString>> setDamagedPreferencesAside() = 0;
    // Puts a file set aside back in the preference file's place.
    virtual QCoro::Task<void> restoreDamagedPreferences(QString aside) = 0;
    virtual QCoro::Task<void> deletePreferencesFile() = 0;
    virtual bool legalPromptsEnabled() = 0;
    // The client's exit; it may come back while the event loop winds down.
    virtual QCoro::Task<void> exit() = 0;
    // True when the core is connected.
    virtual QCoro::Task<bool> connectCore() = 0;
    // Fails when the core refuses to initialise.
    virtual QCoro::Task<void> initCore() = 0;
    virtual QCoro::Task<void> initStatus() = 0;
    // Started.
    virtual void checkPermissions() = 0;
};

// The client's steps: the system action's tray and window, the profiles and common actions'
// automatic updates, the running client's launch-at-login entry and shutdown, the preference
// store, the brand's legal prompts, and the core action's connect and init and the setup action's
// first status.
class ClientAttachSteps final : public AttachSteps {
public:
    ClientAttachSteps(ProviderContainer& container, RunningClient& client)
        : m_container(container)
        , m_client(client) {}

    void updateTray() override;
    QCoro::Task<void> autoUpdateProfiles() override;
    QCoro::Task<void> autoCheckUpdate() override;
    void updateAutoLaunch(bool enabled) override;
    void setWindowVisible(bool show) override;
    QCoro::Task<bool> preferencesAvailable() override;
    QCoro::Task<std::optional<QString>> setDamagedPreferencesAside() override;
    QCoro::Task<void> restoreDamagedPreferences(QString aside) override;
    QCoro::Task<void> deletePreferencesFile() override;
    bool legalPromptsEnabled() override;
    QCoro::Task<void> exit() override;
    QCoro::Task<bool> connectCore() override;
    QCoro::Task<void> initCore() override;
    QCoro::Task<void> initStatus() override;
    void checkPermissions() override;

private:
    ProviderContainer& m_container;
    RunningClient& m_client;
};

// One attempt of attach's steps over the container. A prompt that ended in the exit fails the
// attempt (StateError): nothing after it runs, the core is not started.
QCoro::Task<void> runInitApp(ProviderContainer& container, AttachSteps& steps);

// The corrupt-preferences prompt: when the store is unavailable, sets the damaged file aside and
// asks to clear it, saying where the file was kept; a confirm leaves it there (the file is
// deleted only when it could not be moved), a cancel puts it back; the client exits either way.
QCoro::Task<void> handleFailedPreference(AttachSteps& steps);
// Tells the user, without waiting for an answer, that start-up found the database damaged, where
// it was kept and that the client started without its data; nothing when it read whole.
void tellDamagedDataKept();
// The disclaimer when not yet accepted: a refusal exits; an agreement is stored.
QCoro::Task<void> handleDisclaimer(ProviderContainer& container, AttachSteps& steps);
// Ends once no disclaimer is on screen: at once when none is, else when it has been answered.
// Nothing else asks the user anything over a disclaimer not yet accepted.
QCoro::Task<void> disclaimerAnswered();

} // namespace app
