#pragma once

// The one owner of the settings document on disk. Every setting a screen edits by key (declared
// in providers/config/settings.json) and every other part of Config lives in the provider
// container; the owner follows the whole document there (configProvider), writes it 600 ms after
// the last change, brings the WebDAV password's secret-store entry in line with it, and tells
// the user once, in their language, when the disk refuses a save, keeping the change to write
// again with the next save or as the client ends.

#include "platform/secret_store.h"
#include "providers/container.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <chrono>
#include <memory>

namespace app {

struct Config;
class Preferences;

// Writes the document (which never holds the password) without waiting on the secret store, and
// brings the password's entry in line after it on its own, one sync at a time. False when the
// document could not be written; a failing store is logged. A null storage is
// davPasswordStorage().
QCoro::Task<bool> saveSettingsDocument(Preferences& preferences, Config config,
                                       std::shared_ptr<platform::SecureValueStorage> storage = {});

class SettingsOwner {
public:
    static constexpr std::chrono::milliseconds kSaveDelay{600};

    // Where the document and the password go. Each empty member is the process's own; tests name
    // their own.
    struct Parts {
        Preferences* preferences = nullptr; // preferences() when null
        // davPasswordStorage() when null.
        std::shared_ptr<platform::SecureValueStorage> secrets;
    };

    explicit SettingsOwner(ProviderContainer& container);
    ~SettingsOwner();
    SettingsOwner(const SettingsOwner&) = delete;
    SettingsOwner& operator=(const SettingsOwner&) = delete;

    void setPartsForTesting(Parts parts) { m_parts = std::move(parts); }

    // From now on every change of the document is saved kSaveDelay after the last one. Start-up
    // calls it once the document has been read.
    void follow();
    // A save kSaveDelay after the last call, changed or not: the window's minimise and close ask
    // for one, so that a save the disk refused is tried again.
    void saveSoon();
    // Writes the document now, replacing a save still waiting; false when it was not written
    // (the user is told as for any refused save).
    QCoro::Task<bool> saveNow();
    // Writes a save that is still waiting out its delay, or one that failed, now, as the client
    // ends: a setting changed just before the exit (the disclaimer's answer, a toggle) would be
    // lost otherwise.
    QCoro::Task<void> savePending();
    // Drops a save still waiting and a failed one: after a wipe nothing may write the settings
    // back.
    void forget();

private:
    struct SaveState {
        bool unsaved = false; // the latest save failed
        bool told = false;    // the user heard of it
    };

    Preferences& preferences() const;
    QCoro::Task<bool> save();

    ProviderContainer& m_container;
    Parts m_parts;
    std::shared_ptr<SaveState> m_saveState = std::make_shared<SaveState>();
    ProviderSubscription m_following;
};

extern const Provider<std::shared_ptr<SettingsOwner>> settingsOwnerProvider;

} // namespace app
