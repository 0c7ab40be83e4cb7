/*
 * Lists the external providers for QML and runs their updates and uploads. The model keeps its own
 * sorted copy of the provider list and rebuilds it whenever the list in the container changes; the
 * updating flags are read from the container and announced row by row. The commands look providers
 * up by name in the container, work on copies across their awaits, and finish by asking for the
 * proxy groups to be refreshed. The invokable ones start a task and return at once, while
 * syncNow(), uploadFile() and syncAllNow() can be awaited.
 */
#include "proxies/providers_page.h"

#include "common/async/completer.h"
#include "common/async/future.h"
#include "common/base/datetime.h"
#include "common/base/errors.h"
#include "common/storage/secure_file.h"
#include "controller/global_state.h"
#include "core/core_controller.h"
#include "core/user_error_message.h"
#include "kit/file_dialogs.h"
#include "l10n/app_localizations.h"
#include "l10n/time_ago.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "proxies/proxies_commands.h"

#include <QFile>
#include <QPointer>
#include <QStringDecoder>
#include <algorithm>

namespace app::proxies {

namespace {

const QString kProxyType = QStringLiteral("Proxy");
const QString kRuleType = QStringLiteral("Rule");
const QString kHttp = QStringLiteral("HTTP");

// Overwrites the content and keeps the length. The non-const begin() detaches a shared buffer
// first, so only this object's own copy is cleared.
void zero(QByteArray& bytes) {
    std::fill(bytes.begin(), bytes.end(), '\0');
}

void zero(QString& text) {
    std::fill(text.begin(), text.end(), QChar());
}

} // namespace

QString providerDescText(const ExternalProvider& provider, const QDateTime& now) {
    // An update time that is invalid, or at or before the epoch, counts as never updated: the
    // whole text is empty, the entry count included.
    if (!provider.updateAt.isValid() || provider.updateAt.toMSecsSinceEpoch() <= 0) {
        return {};
    }
    const AppLocalizations l;
    QString text = getLastUpdateTimeDesc(provider.updateAt, timeAgoTexts(l), now);
    // A count of zero leaves the time alone, with no separator after it.
    if (provider.count != 0) {
        text += QStringLiteral("  ·  ") + l.entriesCount(provider.count);
    }
    return text;
}

QString readProviderFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("The file could not be opened: ") + file.errorString());
    }
    // Refuses a large file before reading any of it.
    if (file.size() > secure_file::kMaxPlaintextBytes) {
        throw ArgumentError(QStringLiteral("The file is larger than %1 MiB")
                                .arg(secure_file::kMaxPlaintextBytes / (1024 * 1024)));
    }
    // Asks for one byte more than the limit, so a file that grew after the size check, or that
    // reports no true size, is still found too large instead of being cut short.
    QByteArray bytes = file.read(secure_file::kMaxPlaintextBytes + 1);
    if (bytes.size() > secure_file::kMaxPlaintextBytes) {
        zero(bytes);
        throw ArgumentError(QStringLiteral("The file is larger than %1 MiB")
                                .arg(secure_file::kMaxPlaintextBytes / (1024 * 1024)));
    }
    // Stateless makes a multi-byte character cut off at the end of the file an error; otherwise
    // the decoder would hold the bytes and wait for more.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type has to be QString: decode() returns a lazy object that still refers to the bytes,
    // and the conversion here must be done before they are cleared and before hasError() is asked.
    QString text = decoder.decode(bytes);
    zero(bytes);
    if (decoder.hasError()) {
        zero(text);
        throw FormatError(QStringLiteral("The file is not UTF-8 text"));
    }
    return text;
}

ProvidersModel::ProvidersModel(QObject* parent)
    : ProvidersModel(qmlContainer(), parent) {}

ProvidersModel::ProvidersModel(ProviderContainer& container, QObject* parent)
    : QAbstractListModel(parent)
    , m_container(container) {
    m_subscriptions.push_back(m_container.listen(
        providersProvider, [this](const std::vector<ExternalProvider>&,
                                  const std::vector<ExternalProvider>&) { rebuild(); }));
    rebuild();
}

// Puts the Proxy providers first and the Rule ones after, each in their original order, so every
// section is one unbroken run of rows. Rule a, Proxy b, Rule c become b, a, c. Providers of
// another type get no row.
void ProvidersModel::rebuild() {
    const std::vector<ExternalProvider>& all = m_container.read(providersProvider);
    std::vector<ExternalProvider> rows;
    for (const QString& type : {kProxyType, kRuleType}) {
        std::copy_if(all.begin(), all.end(), std::back_inserter(rows),
                     [&](const ExternalProvider& p) { return p.type == type; });
    }
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    // Each row hears of its own updating flag.
    m_updating.clear();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_updating.push_back(m_container.listen(
            isUpdatingProvider(m_rows[i].updatingKey()), [this, i](const bool&, const bool&) {
                // The row number was captured when listening began, so it is checked against the
                // present rows before a signal is sent for it.
                if (i < m_rows.size()) {
                    emit dataChanged(index(int(i)), index(int(i)), {UpdatingRole});
                }
            }));
    }
    endResetModel();
    // Sent after the reset has ended, so whoever reads the count on this signal finds the model
    // settled.
    if (count() != before) {
        emit countChanged();
    }
}

int ProvidersModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent gives zero.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProvidersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) {
        return {};
    }
    const ExternalProvider& p = m_rows[size_t(index.row())];
    // Without a subscription the figures come from a default one; hasSubscription tells that case
    // from real figures.
    const SubscriptionInfo info = p.subscriptionInfo.value_or(SubscriptionInfo{});
    switch (role) {
    case NameRole:
    case Qt::DisplayRole:
        return p.name;
    case SectionRole:
        return p.type;
    case DescRole:
        return providerDescText(p, QDateTime::currentDateTime());
    case HasSubscriptionRole:
        return p.subscriptionInfo.has_value();
    case UploadRole:
        return double(info.upload);
    case DownloadRole:
        return double(info.download);
    case TotalRole:
        return double(info.total);
    case ExpireRole:
        return double(info.expire);
    case HttpRole:
        return p.vehicleType == kHttp;
    case UpdatingRole:
        // Read live from the container, as the rows hold no flag; rebuild() listens to the same
        // key to announce changes.
        return m_container.read(isUpdatingProvider(p.updatingKey()));
    case HasPathRole:
        return p.path.has_value() && !p.path->isEmpty();
    default:
        return {};
    }
}

QHash<int, QByteArray> ProvidersModel::roleNames() const {
    return {{NameRole, "name"},      {SectionRole, "section"},
            {DescRole, "desc"},      {HasSubscriptionRole, "hasSubscription"},
            {UploadRole, "upload"},  {DownloadRole, "download"},
            {TotalRole, "total"},    {ExpireRole, "expire"},
            {HttpRole, "http"},      {UpdatingRole, "updating"},
            {HasPathRole, "hasPath"}};
}

// Upload finds its file with the kit's open dialog; a program without one offers no upload.
bool ProvidersModel::canUpload() const {
    return kit::hasFileDialogs();
}

// Searches the container's list, not the rows, and takes the first match. The copy it returns
// stays valid when the list changes during an await.
std::optional<ExternalProvider> ProvidersModel::providerNamed(const QString& name) const {
    for (const ExternalProvider& p : m_container.read(providersProvider)) {
        if (p.name == name) {
            return p;
        }
    }
    return std::nullopt;
}

QCoro::Task<void> ProvidersModel::syncNow(QString name) {
    const std::optional<ExternalProvider> provider = providerNamed(name);
    // An unknown name or a provider that is not HTTP ends here, without an update or a refresh of
    // the groups.
    if (!provider || provider->vehicleType != kHttp) {
        co_return;
    }
    auto body = [provider]() -> QCoro::Task<void> {
        auto updating = proxiesCommands().updateProvider(*provider);
        const QString refused = co_await std::move(updating);
        // A non-empty answer is the core's refusal; throwing it sends it the same way through
        // safeRun() as any other failure.
        if (!refused.isEmpty()) {
            throw Error(refused);
        }
    };
    auto guarded = globalState().safeRun(std::move(body), SafeRunOptions{.silence = false});
    co_await std::move(guarded);
    proxiesCommands().updateGroupsSoon();
}

QCoro::Task<void> ProvidersModel::uploadFile(QString name, std::optional<QString> path) {
    const std::optional<ExternalProvider> provider = providerNamed(name);
    // The body captures the container, not the model, so it does not depend on the model living
    // through the awaits.
    ProviderContainer* container = &m_container;
    auto body = [container, provider, path]() -> QCoro::Task<void> {
        // No path means that nothing was picked, and a provider without a path of its own cannot
        // take an upload; both end quietly.
        if (!path || !provider || !provider->path || provider->path->isEmpty()) {
            co_return;
        }
        CoreController* core = container->read(coreControllerProvider);
        if (!core) {
            throw StateError(QStringLiteral("The core is not running"));
        }
        QString text = readProviderFile(*path);
        QString refused;
        try {
            auto sideLoad = core->sideLoadExternalProvider(text, provider->name);
            refused = co_await std::move(sideLoad);
        } catch (...) {
            // The file's text is cleared on this way out as well as on the normal one below,
            // before the error travels on.
            zero(text);
            throw;
        }
        zero(text);
        if (!refused.isEmpty()) {
            throw Error(refused);
        }
        // The provider is read back after the load and put into the shared list, the one this
        // model listens to.
        auto reading = core->getExternalProvider(provider->name);
        const std::optional<ExternalProvider> updated = co_await std::move(reading);
        container->notifier(providersProvider)->setProvider(updated);
    };
    auto guarded = globalState().safeRun(std::move(body), SafeRunOptions{.silence = true});
    co_await std::move(guarded);
    proxiesCommands().updateGroupsSoon();
}

QCoro::Task<std::vector<UpdatingMessage>> ProvidersModel::syncAllNow() {
    const std::vector<ExternalProvider> all = m_container.read(providersProvider);
    auto messages = std::make_shared<std::vector<UpdatingMessage>>();
    // Counts the updates still running; the one that brings it to zero completes the wait. With
    // three providers it goes 3, 2, 1, 0, in whatever order they end.
    auto left = std::make_shared<size_t>(all.size());
    Completer<void> ended;
    // With no providers no update would ever count down, and the wait below would not end.
    if (all.empty()) {
        ended.complete();
    }
    // Every update at once; each refusal is kept in the order the updates end. An update that
    // fails outright is a row too, with its user-facing text.
    auto one = [](ExternalProvider provider, std::shared_ptr<std::vector<UpdatingMessage>> messages,
                  std::shared_ptr<size_t> left, Completer<void> ended) -> QCoro::Task<void> {
        QString refused;
        try {
            auto update = proxiesCommands().updateProvider(provider);
            refused = co_await std::move(update);
        } catch (const std::exception& error) {
            refused = userFacingErrorMessage(error);
        }
        if (!refused.isEmpty()) {
            messages->push_back({provider.name, refused});
        }
        // Reached after success, refusal and caught failure alike; an update that skipped it would
        // leave syncAllNow() waiting.
        if (--*left == 0) {
            ended.complete();
        }
    };
    for (const ExternalProvider& provider : all) {
        runUnawaited(one(provider, messages, left, ended));
    }
    co_await ended;
    proxiesCommands().updateGroupsSoon();
    co_return *messages;
}

void ProvidersModel::sync(const QString& name) {
    runUnawaited(syncNow(name));
}

namespace {
// The model can be destroyed while the dialog is open, hence the guarded pointer and the check
// after the await. If picking fails, the error is shown and the path stays empty, so uploadFile()
// uploads nothing.
QCoro::Task<void> pickAndUpload(QPointer<ProvidersModel> model, QString name) {
    std::optional<QString> path;
    try {
        auto picking = kit::fileDialogs().pickFile();
        path = co_await std::move(picking);
    } catch (const std::exception& error) {
        globalState().showNotifier(userFacingErrorMessage(error));
    }
    if (model) {
        auto uploading = model->uploadFile(name, path);
        co_await std::move(uploading);
    }
}

QCoro::Task<void> syncAllAndShow(QPointer<ProvidersModel> model) {
    if (!model) {
        co_return;
    }
    auto syncing = model->syncAllNow();
    std::vector<UpdatingMessage> messages = co_await std::move(syncing);
    // The dialog opens only when at least one update was refused or failed. The model is not used
    // after the wait, so it need not be checked again.
    if (!messages.empty()) {
        auto shown = globalState().showAllUpdatingMessagesDialog(std::move(messages));
        co_await std::move(shown);
    }
}
} // namespace

void ProvidersModel::upload(const QString& name) {
    // The same test as canUpload(), repeated because QML can call this whatever that property
    // says.
    if (kit::hasFileDialogs()) {
        runUnawaited(pickAndUpload(this, name));
    }
}

void ProvidersModel::syncAll() {
    runUnawaited(syncAllAndShow(this));
}

} // namespace app::proxies
