#pragma once

// The client's stored data as a whole: files that no profile or script refers to removed, and
// the wipe of every user datum. The settings document's saves are SettingsOwner's
// (controller/settings_owner.h).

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
    explicit StoreAction(ProviderContainer& container);

    void setPartsForTesting(StoreActionParts parts) { m_parts = std::move(parts); }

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
    Preferences& preferences() const;

    ProviderContainer& m_container;
    StoreActionParts m_parts;
};

extern const Provider<std::shared_ptr<StoreAction>> storeActionProvider;

} // namespace app
