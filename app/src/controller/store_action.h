#pragma once

// The client's stored data as a whole: the settings document saved after a quiet time, files
// that no profile or script refers to removed, and the wipe of every user datum.

#include "platform/secret_store.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <functional>
#include <memory>

namespace app {

class HostedSessionController;
class Preferences;

// What the wipe works on besides the container. Each empty member is the process's own; tests
// name their own.
struct StoreActionParts {
    Preferences* preferences = nullptr; // preferences() when null
    // Where the WebDAV password is kept; davPasswordStorage() when null.
    std::shared_ptr<platform::SecureValueStorage> secrets;
    // Clears the landing proxy (hosted mode); hostedLandingProxy().clear() when empty.
    std::function<QCoro::Task<void>()> clearLandingProxy;
    // The hosted session; hostedSession() when empty (it fails before the session exists).
    std::function<std::shared_ptr<HostedSessionController>()> hostedSession;
    // Ends the client; the system action's exit, not awaited, when empty.
    std::function<void()> exit;
};

class StoreAction {
public:
    static constexpr std::chrono::milliseconds kSaveDelay{600};

    explicit StoreAction(ProviderContainer& container);

    void setPartsForTesting(StoreActionParts parts) { m_parts = std::move(parts); }

    // Saves the whole settings document 600 ms after the last call. A save that cannot be
    // written is said to the user once (what was not saved and why) and tried again with the
    // next change.
    void savePreferencesDebounce();
    // Writes a save that is still waiting out its delay, or one that failed, now, as the client
    // ends: a setting changed just before the exit (the disclaimer's answer, a toggle) would be
    // lost otherwise.
    QCoro::Task<void> savePendingPreferences();
    // Deletes the profile, provider and script files that no profile or script names; fails with
    // the first refusal of the core.
    QCoro::Task<void> shakingStore();
    // Stops the runtime, clears the landing proxy and signs out in hosted mode, removes the WebDAV
    // password from the secret store, clears the preferences, deletes the database,
    // the runtime configuration, plaintext copies and every profile file, and exits. A file the
    // core refuses to delete and that is still there ends the wipe with the core's text, before
    // the client exits: a wipe that left data behind must not look done.
    QCoro::Task<void> handleClear();

private:
    struct SaveState {
        bool unsaved = false; // the latest save failed
        bool told = false;    // the user heard of it
    };

    Preferences& preferences() const;
    QCoro::Task<void> saveSettings();

    ProviderContainer& m_container;
    StoreActionParts m_parts;
    std::shared_ptr<SaveState> m_saveState = std::make_shared<SaveState>();
};

extern const Provider<std::shared_ptr<StoreAction>> storeActionProvider;

} // namespace app
