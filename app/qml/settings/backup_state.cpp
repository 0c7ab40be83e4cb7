/*
 * Runs backup and restore, to a local file or over WebDAV, and keeps the WebDAV account with a
 * marker of whether its server answers. The account lives in davSettingProvider; a change there
 * comes back through the subscription to refreshClient, which rebuilds m_client and pings when the
 * address, user or password differ. The four public commands lead to runRoad, which checks what it
 * needs, runs the work under the backup_restore loading tag, emits finished and tells of a
 * success. Its coroutines hold a QPointer to the page and share the client, so either may be
 * replaced or dropped while they wait.
 */
#include "settings/backup_state.h"

#include "common/async/future.h"
#include "common/base/utils.h"
#include "common/data/string_ext.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "controller/global_state.h"
#include "kit/file_dialogs.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "settings/settings_commands.h"

#include <QFile>
#include <QPointer>

namespace app::settings {

// One shared instance, returned by reference so that its functions can be set from outside. A
// function left empty means the normal path or the default client options.
BackupTestSeams& backupTestSeams() {
    static BackupTestSeams seams;
    return seams;
}

namespace {

// Accounts compare without the file name: renaming the file does not ask the server again.
bool sameAccount(const std::optional<DAVProps>& a, const std::optional<DAVProps>& b) {
    // Two missing accounts are the same; a missing and a present one differ, so adding or deleting
    // an account leads to a new ping.
    if (!a || !b) {
        return !a && !b;
    }
    return a->uri == b->uri && a->user == b->user && a->password == b->password;
}

// The text must match exactly. Anything else gives no option, and runRoad then ends a restore with
// finished(false).
std::optional<RestoreOption> restoreOptionOf(const QString& text) {
    if (text == QLatin1String("all")) {
        return RestoreOption::all;
    }
    if (text == QLatin1String("onlyProfiles")) {
        return RestoreOption::onlyProfiles;
    }
    return std::nullopt;
}

// A picked archive is copied to this path, and refreshClient hands the same function to the client
// unless the options bring their own.
QCoro::Task<QString> backupArchivePath() {
    if (backupTestSeams().backupFilePath) {
        co_return co_await backupTestSeams().backupFilePath();
    }
    co_return co_await appPath().backupFilePath();
}

// The success message; a host that cannot show it only costs the message.
QCoro::Task<void> tellSuccess(QString text, QString title) {
    // finished has already gone out when this runs, so an exception must not escape and make a
    // completed backup or restore look failed.
    try {
        // Named first: GCC 12 destroys a braced temporary argument of a coroutine twice.
        MessageOptions options;
        options.title = title;
        options.cancelable = false;
        auto showing = globalState().showMessage(text, std::move(options));
        co_await std::move(showing);
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("The backup page could not show its message: ") + errorText(e));
    }
}

} // namespace

BackupState::BackupState(QObject* parent)
    : BackupState(qmlContainer(), parent) {}

BackupState::BackupState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    m_subscriptions.push_back(
        m_container.listen(davSettingProvider, [this](const std::optional<DAVProps>&,
                                                      const std::optional<DAVProps>& next) {
            // The client is replaced before the signal, so a handler of accountChanged already
            // works with the new one.
            refreshClient(next);
            emit accountChanged();
        }));
    m_subscriptions.push_back(
        m_container.listen(loadingProvider(LoadingTag::backup_restore),
                           [this](const bool&, const bool&) { emit loadingChanged(); }));
    // The stored account gets its client here, without an accountChanged.
    refreshClient(m_container.read(davSettingProvider));
}

BackupState::~BackupState() = default;

bool BackupState::bound() const {
    return m_container.read(davSettingProvider).has_value();
}

QString BackupState::user() const {
    const auto account = m_container.read(davSettingProvider);
    return account ? account->user : QString();
}

bool BackupState::passwordMissing() const {
    const auto account = m_container.read(davSettingProvider);
    // False without an account as well; bound() tells the two cases apart.
    return account && account->password.isEmpty();
}

QString BackupState::fileName() const {
    const auto account = m_container.read(davSettingProvider);
    return account ? account->fileName : QString();
}

QVariant BackupState::reachable() const {
    // Three states: an invalid variant, undefined in QML, until a ping has ended, then true or
    // false.
    return m_reachable ? QVariant(*m_reachable) : QVariant();
}

bool BackupState::loading() const {
    return m_container.read(loadingProvider(LoadingTag::backup_restore));
}

QVariantMap BackupState::accountForEdit() const {
    const auto account = m_container.read(davSettingProvider);
    // Without an account the map is empty. The file name is left out, since saveAccount does not
    // take one.
    if (!account) {
        return {};
    }
    return {{QStringLiteral("uri"), account->uri},
            {QStringLiteral("user"), account->user},
            {QStringLiteral("password"), account->password}};
}

// An empty result means the field is valid. An unknown field name gives an empty result too, so
// callers must spell the three names exactly.
QString BackupState::formError(const QString& field, const QString& text) const {
    const AppLocalizations& l = currentAppLocalizations();
    if (field == QLatin1String("address")) {
        return text.isEmpty() || !isUrl(text) ? l.addressTip() : QString();
    }
    if (field == QLatin1String("account")) {
        return text.isEmpty() ? l.emptyTip(l.account()) : QString();
    }
    if (field == QLatin1String("password")) {
        return text.isEmpty() ? l.emptyTip(l.password()) : QString();
    }
    return {};
}

void BackupState::saveAccount(const QString& uri, const QString& user, const QString& password) {
    // The form's own rules are applied again before anything is stored; an invalid field ends the
    // call without a message.
    if (!formError(QStringLiteral("address"), uri).isEmpty() ||
        !formError(QStringLiteral("account"), user).isEmpty() ||
        !formError(QStringLiteral("password"), password).isEmpty()) {
        return;
    }
    // Replaces the whole account, so a file name set earlier goes back to "backup.zip".
    m_container.notifier(davSettingProvider)
        ->setState(DAVProps{uri, user, password, QStringLiteral("backup.zip")});
}

void BackupState::deleteAccount() {
    m_container.notifier(davSettingProvider)->setState(std::nullopt);
}

void BackupState::setFileName(const QString& fileName) {
    m_container.notifier(davSettingProvider)->update([fileName](std::optional<DAVProps> account) {
        // Without an account there is nothing to name, and the state stays empty.
        if (account) {
            account->fileName = fileName;
        }
        return account;
    });
}

// The client is built anew on every change because it gets a copy of the options and the account,
// file name included. The ping is the part that is skipped when only the file name differs.
void BackupState::refreshClient(const std::optional<DAVProps>& account) {
    DAVClientOptions options =
        backupTestSeams().davOptions ? backupTestSeams().davOptions() : DAVClientOptions{};
    // Options that bring their own path keep it.
    if (!options.backupFilePath) {
        options.backupFilePath = backupArchivePath;
    }
    // No client without a password: nothing goes to the server until the form has one.
    m_client = account && !account->password.isEmpty()
                   ? std::make_shared<DAVClient>(*account, std::move(options))
                   : nullptr;
    // Compared before m_lastSeen is overwritten; the other way round no change would ever show.
    const bool changed = !sameAccount(account, m_lastSeen);
    m_lastSeen = account;
    if (!changed) {
        return;
    }
    // The marker keeps its value while the new ping runs; only the newest ping sets it.
    const uint64_t generation = ++m_pingGeneration;
    runUnawaited(pingFor(QPointer(this), m_client, generation));
}

QCoro::Task<void> BackupState::pingFor(QPointer<BackupState> self,
                                       std::shared_ptr<DAVClient> client, uint64_t generation) {
    // Without a client the answer is false and no server is asked, so deleting the account turns
    // the marker off.
    bool reachable = false;
    if (client) {
        auto pinging = client->ping();
        reachable = co_await std::move(pinging);
    }
    // Suppose ping 1 is slow and the account changes, which starts ping 2. When ping 1 ends it
    // finds generation 2 and leaves the marker to the newer one.
    if (!self || self->m_pingGeneration != generation) {
        co_return;
    }
    // An unset marker differs from both true and false, so the first ping to arrive signals in
    // either case.
    if (self->m_reachable != reachable) {
        self->m_reachable = reachable;
        emit self->reachableChanged();
    }
}

void BackupState::backupOnLocal() {
    // The road's name is more than a label: runRoad reads its beginning and end, and finished
    // hands it back to the listeners.
    runUnawaited(runRoad(QPointer(this), QStringLiteral("backupOnLocal"), std::nullopt));
}

void BackupState::restoreOnLocal(const QString& option) {
    runUnawaited(
        runRoad(QPointer(this), QStringLiteral("restoreOnLocal"), restoreOptionOf(option)));
}

void BackupState::backupOnWebDAV() {
    runUnawaited(runRoad(QPointer(this), QStringLiteral("backupOnWebDAV"), std::nullopt));
}

void BackupState::restoreOnWebDAV(const QString& option) {
    runUnawaited(
        runRoad(QPointer(this), QStringLiteral("restoreOnWebDAV"), restoreOptionOf(option)));
}

QCoro::Task<void> BackupState::runRoad(QPointer<BackupState> self, QString road,
                                       std::optional<RestoreOption> option) {
    if (!self) {
        co_return;
    }
    // An own reference: an account changed midway does not swap the client of a running backup or
    // restore.
    std::shared_ptr<DAVClient> client = self->m_client;
    const AppLocalizations& l = currentAppLocalizations();
    // "restoreOnWebDAV" is both restoring and remote, "backupOnLocal" neither. A new road's name
    // has to follow this pattern.
    const bool restoring = road.startsWith(QLatin1String("restore"));
    const QString title = restoring ? l.restore() : l.backup();
    const bool remote = road.endsWith(QLatin1String("WebDAV"));
    // The captures by reference hold because the lambda lives in the same coroutine frame as self
    // and road. With the page gone nobody is told.
    auto finish = [&](bool ok) {
        if (self) {
            emit self->finished(road, ok);
        }
    };
    // Ends before any dialog or loading indicator. Past this point a restore has an option and a
    // remote road has a client.
    if ((restoring && !option) || (remote && !client)) {
        finish(false);
        co_return;
    }

    if (road == QLatin1String("restoreOnLocal")) {
        // The pick and the copy come before the loading indicator.
        SafeRunOptions pickOptions;
        pickOptions.silence = false;
        pickOptions.title = title;
        auto pick = []() -> QCoro::Task<bool> {
            auto picking = kit::fileDialogs().pickFile();
            const std::optional<QString> picked = co_await std::move(picking);
            // A closed dialog is no error; it ends the road with finished(false).
            if (!picked || picked->isEmpty()) {
                co_return false;
            }
            const QString target = co_await backupArchivePath();
            co_await FileExt::safeCopy(*picked, target);
            co_return true;
        };
        auto picking = globalState().safeRun(std::move(pick), std::move(pickOptions));
        const std::optional<bool> picked = co_await std::move(picking);
        // No result from safeRun counts like a cancelled pick. A page that has gone stops the
        // restore before any stored data are touched.
        if (!picked.value_or(false) || !self) {
            finish(false);
            co_return;
        }
    }

    std::function<QCoro::Task<bool>()> body;
    if (road == QLatin1String("backupOnLocal")) {
        body = []() -> QCoro::Task<bool> {
            const QString path = co_await settingsCommands().backup();
            // An empty path means there is no archive, so the save dialog does not open.
            if (path.isEmpty()) {
                co_return false;
            }
            if (!kit::hasFileDialogs()) {
                // Removed before the throw, so a backup that cannot be saved leaves no archive
                // behind.
                QFile::remove(path);
                throw StateError(QStringLiteral("No save dialog is available"));
            }
            auto saving = kit::fileDialogs().saveFileWithPath(Utils::getBackupFileName(), path);
            const std::optional<QString> chosen = co_await std::move(saving);
            // A save dialog closed without a choice gives false, and so no success message.
            co_return chosen.has_value();
        };
    } else if (road == QLatin1String("backupOnWebDAV")) {
        // The client is read after a co_await and lives in the closure, so body has to stay alive
        // until its task ends.
        body = [client]() -> QCoro::Task<bool> {
            const QString path = co_await settingsCommands().backup();
            if (path.isEmpty()) {
                co_return false;
            }
            // The archive holds the profiles in plain text: it goes once the upload has ended.
            std::exception_ptr failure;
            bool ok = false;
            try {
                auto uploading = client->backup(path);
                ok = co_await std::move(uploading);
            } catch (...) {
                // Kept and rethrown below, so that the one remove runs after a failed upload as
                // well as a good one.
                failure = std::current_exception();
            }
            QFile::remove(path);
            if (failure) {
                std::rethrow_exception(failure);
            }
            co_return ok;
        };
    } else {
        // Reached by the two restore roads, whose option was checked above, so the dereference is
        // valid.
        const RestoreOption chosen = *option;
        body = [client, remote, chosen]() -> QCoro::Task<bool> {
            // A local restore skips this, as the picked file has already been copied into place.
            if (remote) {
                // A failed download stops here: the stored data stay as they were.
                auto downloading = client->restore();
                co_await std::move(downloading);
            }
            auto restoring = settingsCommands().restore(chosen);
            co_await std::move(restoring);
            // restore() hands back no result here; getting this far without an exception is the
            // success.
            co_return true;
        };
    }
    LoadingRunOptions runOptions;
    runOptions.silence = false;
    runOptions.title = title;
    auto running = globalState().loadingRun(std::move(body), LoadingTag::backup_restore,
                                            std::move(runOptions));
    const std::optional<bool> result = co_await std::move(running);
    // A run without a result counts as failed.
    const bool ok = result.value_or(false);
    // Sent before the message, which waits for the user: listeners learn the outcome at once.
    finish(ok);
    // A false result gets no message here; listeners have it from finished.
    if (ok && self) {
        const QString text = restoring ? l.restoreSuccess() : l.backupSuccess();
        auto telling = tellSuccess(text, title);
        co_await std::move(telling);
    }
}

} // namespace app::settings
