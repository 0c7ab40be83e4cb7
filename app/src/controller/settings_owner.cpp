#include "controller/settings_owner.h"

#include "common/async/debouncer.h"
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/storage/preferences.h"
#include "controller/action_support.h"
#include "controller/dav_password.h"
#include "controller/global_state.h"
#include "core/user_error_message.h"
#include "l10n/l10n.h"
#include "providers/config/settings.h"

namespace app {

const Provider<std::shared_ptr<SettingsOwner>>
    settingsOwnerProvider("settingsOwnerProvider", [](Ref& ref) {
        return std::make_shared<SettingsOwner>(ref.container());
    });

namespace {

const QString kSaveTag = QStringLiteral("savePreferences");

// The newest account to bring the secret store's entry in line with: one sync runs at a time,
// and one that comes while another runs replaces any still waiting (it holds the whole wanted
// state). Event loop only.
struct DavSyncs {
    bool running = false;
    std::optional<std::pair<std::shared_ptr<platform::SecureValueStorage>, std::optional<DAVProps>>>
        next;
};

DavSyncs& davSyncs() {
    static DavSyncs syncs;
    return syncs;
}

QCoro::Task<void> runDavSyncs() {
    DavSyncs& syncs = davSyncs();
    while (syncs.next) {
        auto [storage, account] = std::move(*std::exchange(syncs.next, std::nullopt));
        try {
            auto syncing = syncDavPassword(std::move(storage), std::move(account));
            co_await std::move(syncing);
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("the WebDAV password could not be stored (%1)")
                           .arg(errorTypeName(e)));
        }
    }
    syncs.running = false;
}

void queueDavSync(std::shared_ptr<platform::SecureValueStorage> storage,
                  std::optional<DAVProps> account) {
    DavSyncs& syncs = davSyncs();
    syncs.next.emplace(std::move(storage), std::move(account));
    if (!syncs.running) {
        syncs.running = true;
        runUnawaited(runDavSyncs());
    }
}

} // namespace

QCoro::Task<bool> saveSettingsDocument(Preferences& preferences, Config config,
                                       std::shared_ptr<platform::SecureValueStorage> storage) {
    // The document never waits on the secret store: a keyring that asks for its password would
    // hold every change of the settings until it is answered, and lose it if the client ends
    // first. The password's entry follows on its own.
    try {
        if (!storage) {
            storage = davPasswordStorage();
        }
        queueDavSync(std::move(storage), config.davProps);
    } catch (const std::exception& e) {
        logWarning(
            QStringLiteral("the WebDAV password could not be stored (%1)").arg(errorTypeName(e)));
    }
    auto saving = preferences.saveConfig(toJsonValue(config));
    co_return co_await std::move(saving);
}

SettingsOwner::SettingsOwner(ProviderContainer& container)
    : m_container(container) {}

SettingsOwner::~SettingsOwner() = default;

Preferences& SettingsOwner::preferences() const {
    return m_parts.preferences ? *m_parts.preferences : app::preferences();
}

void SettingsOwner::follow() {
    m_following =
        m_container.listen(configProvider, [this](const Config&, const Config&) { saveSoon(); });
}

void SettingsOwner::saveSoon() {
    // The debouncer is the container's too; a save that comes after this owner ends is dropped.
    std::weak_ptr<SaveState> alive = m_saveState;
    m_container.read(actionDebouncerProvider)
        ->call(
            kSaveTag,
            [this, alive] {
                if (alive.lock()) {
                    runUnawaited([](SettingsOwner* self) -> QCoro::Task<void> {
                        co_await self->save();
                    }(this));
                }
            },
            kSaveDelay);
}

QCoro::Task<bool> SettingsOwner::saveNow() {
    m_container.read(actionDebouncerProvider)->cancel(kSaveTag);
    co_return co_await save();
}

QCoro::Task<void> SettingsOwner::savePending() {
    Debouncer& debouncer = *m_container.read(actionDebouncerProvider);
    if (!debouncer.isPending(kSaveTag) && !m_saveState->unsaved) {
        co_return;
    }
    debouncer.cancel(kSaveTag);
    co_await save();
}

void SettingsOwner::forget() {
    m_container.read(actionDebouncerProvider)->cancel(kSaveTag);
    *m_saveState = {};
}

QCoro::Task<bool> SettingsOwner::save() {
    Preferences& store = preferences();
    auto saving = saveSettingsDocument(store, m_container.read(configProvider), m_parts.secrets);
    const std::shared_ptr<SaveState> state = m_saveState;
    if (co_await std::move(saving)) {
        *state = {};
        co_return true;
    }
    // The document in memory still holds the change: every later save writes it again, the
    // last one as the client ends. The user hears of it once until a save lands.
    state->unsaved = true;
    if (state->told) {
        co_return false;
    }
    state->told = true;
    const AppLocalizations& texts = currentAppLocalizations();
    QString reason = texts.errorOperationFailed();
    if (const std::exception_ptr failure = store.lastWriteFailure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reason = storageFailureMessage(e).value_or(reason);
        } catch (...) {
        }
    }
    globalState().showNotifier(texts.settingsNotSaved(reason));
    co_return false;
}

} // namespace app
