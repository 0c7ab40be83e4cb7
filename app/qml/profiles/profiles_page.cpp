#include "profiles/profiles_page.h"

#include "common/async/future.h"
#include "common/storage/secure_file.h"
#include "controller/global_state.h"
#include "core/user_error_message.h"
#include "kit/file_dialogs.h"
#include "l10n/l10n.h"
#include "l10n/locale_notifier.h"
#include "l10n/time_ago.h"
#include "models/services.h"
#include "profiles/profiles_commands.h"
#include "profiles/profiles_support.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace app::profiles {

namespace {

std::optional<int64_t> idOf(const QString& text) {
    bool ok = false;
    const int64_t id = text.toLongLong(&ok);
    return ok ? std::optional<int64_t>(id) : std::nullopt;
}

// Why the profile's file cannot be read, in the user's words; empty when it can.
QString problemOf(const std::optional<QString>& cause) {
    if (!cause) {
        return {};
    }
    const AppLocalizations& l = currentAppLocalizations();
    return *cause == QLatin1String(secure_file::kKeyLost) ? l.secretKeyLost()
                                                          : l.profileUnreadable();
}

} // namespace

ProfilesPageState::ProfilesPageState(QObject* parent)
    : ProfilesPageState(qmlContainer(), parent) {}

ProfilesPageState::ProfilesPageState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    // The profiles and the current one, each as its own provider holds it: the page state that
    // joins them would copy every profile at each change, and compare them all once more.
    m_subscriptions.push_back(m_container.listen(
        profilesProvider, [this](const std::vector<Profile>&, const std::vector<Profile>&) {
            watchUpdating();
            rebuild();
        }));
    m_subscriptions.push_back(
        m_container.listen(currentProfileIdProvider,
                           [this](const std::optional<int64_t>&, const std::optional<int64_t>&) {
                               emit currentIdChanged();
                           }));
    m_subscriptions.push_back(m_container.listen(
        unreadableProfilesProvider, [this](const std::map<int64_t, QString>&,
                                           const std::map<int64_t, QString>&) { rebuild(); }));
    // A card's problem is a text of the chosen language.
    connect(&LocaleNotifier::instance(), &LocaleNotifier::localeChanged, this, [this] {
        ++m_revision;
        emit profilesChanged();
    });
    m_subscriptions.push_back(
        m_container.listen(loadingProvider(LoadingTag::profiles),
                           [this](const bool&, const bool&) { emit loadingChanged(); }));
    watchUpdating();
    rebuild();
}

ProfilesPageState::~ProfilesPageState() {
    *m_alive = false;
}

QString ProfilesPageState::currentId() const {
    const auto id = m_container.read(currentProfileIdProvider);
    return id ? QString::number(*id) : QString();
}

bool ProfilesPageState::loading() const {
    return m_container.read(loadingProvider(LoadingTag::profiles));
}

void ProfilesPageState::watchUpdating() {
    const std::vector<Profile>& profiles = m_container.read(profilesProvider);
    std::vector<std::pair<int64_t, QString>> watched;
    watched.reserve(profiles.size());
    for (const Profile& profile : profiles) {
        watched.emplace_back(profile.id, profile.updatingKey());
    }
    // A profile's new content or place keeps its key: the subscriptions stay.
    if (watched == m_watched) {
        return;
    }
    m_updatingSubscriptions.clear();
    m_updatingSubscriptions.reserve(watched.size());
    m_watched = std::move(watched);
    ++m_watchRound;
    // The cards are made next, from the flags read here.
    watchMore(0, false);
}

void ProfilesPageState::watchMore(size_t from, bool announce) {
    // A few thousand at a time, the rest on the next turns of the event loop: a hundred thousand
    // profiles would otherwise hold the window for the time of their subscriptions. Each reads
    // its flag as it starts, so a run begun in between is not missed.
    constexpr size_t kAtOnce = 2000;
    const size_t end = std::min(m_watched.size(), from + kAtOnce);
    bool changed = false;
    for (size_t i = from; i < end; ++i) {
        const int64_t id = m_watched[i].first;
        m_updatingSubscriptions.push_back(
            m_container.listen(isUpdatingProvider(m_watched[i].second),
                               [this, id](const bool&, const bool& now) { setUpdating(id, now); }));
        changed =
            setUpdating(id, m_container.read(isUpdatingProvider(m_watched[i].second)), false) ||
            changed;
    }
    if (changed && announce) {
        ++m_revision;
        emit profilesChanged();
    }
    if (end < m_watched.size()) {
        QTimer::singleShot(0, this, [this, round = m_watchRound, end] {
            if (round == m_watchRound) {
                watchMore(end, true);
            }
        });
    }
}

bool ProfilesPageState::setUpdating(int64_t id, bool now, bool announce) {
    if (now == m_updatingIds.contains(id)) {
        return false;
    }
    if (now) {
        m_updatingIds.insert(id);
    } else {
        m_updatingIds.remove(id);
    }
    // Only that profile's card changes.
    for (Card& card : m_cards) {
        if (card.id == id) {
            card.updating = now;
            break;
        }
    }
    if (announce) {
        ++m_revision;
        emit profilesChanged();
    }
    return true;
}

void ProfilesPageState::rebuild() {
    std::vector<Card> cards;
    const std::vector<Profile>& profiles = m_container.read(profilesProvider);
    const std::map<int64_t, QString>& unreadable = m_container.read(unreadableProfilesProvider);
    cards.reserve(profiles.size());
    for (const Profile& profile : profiles) {
        const auto cause = unreadable.find(profile.id);
        cards.push_back(
            {profile.id, profile.realLabel(), profile.url, profile.lastUpdateDate,
             profile.subscriptionInfo, m_updatingIds.contains(profile.id),
             cause == unreadable.end() ? std::nullopt : std::optional<QString>(cause->second)});
    }
    if (cards != m_cards) {
        m_cards = std::move(cards);
        ++m_revision;
        emit profilesChanged();
    }
}

QVariantMap ProfilesPageState::cardMap(const Card& card) {
    const SubscriptionInfo info = card.info.value_or(SubscriptionInfo{});
    return {
        {QStringLiteral("id"), QString::number(card.id)},
        {QStringLiteral("label"), card.label},
        {QStringLiteral("url"), card.url},
        {QStringLiteral("isUrl"), !card.url.isEmpty()},
        {QStringLiteral("lastUpdate"), card.lastUpdate ? QVariant(*card.lastUpdate) : QVariant()},
        {QStringLiteral("hasInfo"), card.info.has_value()},
        {QStringLiteral("upload"), double(info.upload)},
        {QStringLiteral("download"), double(info.download)},
        {QStringLiteral("total"), double(info.total)},
        {QStringLiteral("expire"), double(info.expire)},
        {QStringLiteral("updating"), card.updating},
        {QStringLiteral("problem"), problemOf(card.unreadable)}};
}

QVariantList ProfilesPageState::profiles() const {
    QVariantList out;
    out.reserve(qsizetype(m_cards.size()));
    for (const Card& card : m_cards) {
        out.push_back(cardMap(card));
    }
    return out;
}

QVariant ProfilesPageState::card(int row) const {
    return row >= 0 && size_t(row) < m_cards.size() ? QVariant(cardMap(m_cards[size_t(row)]))
                                                    : QVariant();
}

std::optional<Profile> ProfilesPageState::profileOf(const QString& id) const {
    const auto key = idOf(id);
    const auto& profiles = m_container.read(profilesProvider);
    const Profile* found = getProfile(profiles, key);
    return found ? std::optional<Profile>(*found) : std::nullopt;
}

void ProfilesPageState::setCurrent(const QString& id) {
    if (const auto key = idOf(id)) {
        m_container.notifier(currentProfileIdProvider)->setState(*key);
    }
}

void ProfilesPageState::updateAll() {
    runUnawaited(runUpdateAll());
}

QCoro::Task<void> ProfilesPageState::runUpdateAll() {
    if (m_updatingAll) {
        co_return;
    }
    m_updatingAll = true;
    emit updatingAllChanged();
    const std::shared_ptr<bool> alive = m_alive;
    std::vector<Profile> shown = m_container.read(profilesProvider);
    auto messages = std::make_shared<std::vector<UpdatingMessage>>();
    std::vector<QCoro::Task<void>> runs;
    for (const Profile& profile : shown) {
        if (profile.url.isEmpty()) {
            continue;
        }
        // Parameters, not captures: the coroutine outlives this loop's lambda object.
        auto one = [](Profile profile,
                      std::shared_ptr<std::vector<UpdatingMessage>> messages) -> QCoro::Task<void> {
            try {
                auto updating = profilesCommands().updateProfile(profile, true);
                co_await std::move(updating);
            } catch (const std::exception& error) {
                messages->push_back({profile.realLabel(), userFacingErrorMessage(error)});
            }
        };
        runs.push_back(one(profile, messages));
    }
    // All start before any is awaited, so the downloads run together.
    for (auto& run : runs) {
        co_await std::move(run);
    }
    if (!messages->empty()) {
        runUnawaited([](std::vector<UpdatingMessage> shownMessages) -> QCoro::Task<void> {
            auto dialog = globalState().showAllUpdatingMessagesDialog(std::move(shownMessages));
            co_await std::move(dialog);
        }(*messages));
    }
    if (*alive) {
        m_updatingAll = false;
        emit updatingAllChanged();
    }
}

namespace {

// Runs one of the profiles commands' adds as a guarded run: a failure, the commands' absence
// included, is said.
void runAdd(std::function<QCoro::Task<void>(ProfilesCommands&)> add) {
    runUnawaited([](std::function<QCoro::Task<void>(ProfilesCommands&)> add) -> QCoro::Task<void> {
        auto adding = [add]() -> QCoro::Task<void> {
            auto running = add(profilesCommands());
            co_await std::move(running);
        };
        auto run = globalState().safeRun(adding);
        co_await std::move(run);
    }(std::move(add)));
}

} // namespace

void ProfilesPageState::addFromUrl(const QString& url) {
    runAdd([url](ProfilesCommands& commands) { return commands.addFromUrl(url); });
}

void ProfilesPageState::addFromFile() {
    runAdd([](ProfilesCommands& commands) { return commands.addFromFile(); });
}

void ProfilesPageState::addFromQrCode() {
    runAdd([](ProfilesCommands& commands) { return commands.addFromQrCode(); });
}

void ProfilesPageState::updateOne(const QString& id) {
    const auto profile = profileOf(id);
    if (!profile || profile->url.isEmpty()) {
        return;
    }
    runUnawaited([](Profile profile) -> QCoro::Task<void> {
        auto update = [profile]() -> QCoro::Task<void> {
            auto updating = profilesCommands().updateProfile(profile, true);
            co_await std::move(updating);
        };
        auto run = globalState().loadingRun(update, LoadingTag::profiles);
        co_await std::move(run);
    }(*profile));
}

void ProfilesPageState::deleteProfile(const QString& id) {
    const auto profile = profileOf(id);
    if (!profile) {
        return;
    }
    runUnawaited([](int64_t id) -> QCoro::Task<void> {
        const AppLocalizations& l = currentAppLocalizations();
        auto ask = globalState().showMessage(l.deleteTip(l.profile()));
        const std::optional<bool> answer = co_await std::move(ask);
        if (answer != true) {
            co_return;
        }
        auto deleting = [id]() -> QCoro::Task<void> {
            auto running = profilesCommands().deleteProfile(id);
            co_await std::move(running);
        };
        auto run = globalState().safeRun(deleting);
        co_await std::move(run);
    }(profile->id));
}

void ProfilesPageState::exportFile(const QString& id) {
    const auto key = idOf(id);
    if (!key) {
        return;
    }
    QPointer<ProfilesPageState> self(this);
    runUnawaited([](QPointer<ProfilesPageState> self, int64_t id) -> QCoro::Task<void> {
        auto exporting = self->runExport(id);
        const bool saved = co_await std::move(exporting);
        if (saved && self) {
            globalState().showNotifier(currentAppLocalizations().exportSuccess());
        }
    }(self, *key));
}

QCoro::Task<bool> ProfilesPageState::runExport(int64_t id) {
    const Profile* found = getProfile(m_container.read(profilesProvider), id);
    if (!found) {
        co_return false;
    }
    const Profile profile = *found;
    auto body = [profile]() -> QCoro::Task<bool> {
        auto path = profile.file();
        const QString file = co_await std::move(path);
        auto reading = modelServices().secureFileStore().readPath(file);
        QByteArray bytes = co_await std::move(reading);
        auto saving = kit::fileDialogs().saveFile(profile.realLabel(), std::move(bytes));
        const std::optional<QString> chosen = co_await std::move(saving);
        co_return chosen.has_value();
    };
    auto run = globalState().safeRun(body, {.title = currentAppLocalizations().tip()});
    const std::optional<bool> result = co_await std::move(run);
    co_return result.value_or(false);
}

void ProfilesPageState::copyLink(const QString& id) {
    const auto profile = profileOf(id);
    if (!profile || profile->url.isEmpty()) {
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(profile->url);
    }
    globalState().showNotifier(currentAppLocalizations().copySuccess());
}

void ProfilesPageState::reorder(const QStringList& ids) {
    const auto& profiles = m_container.read(profilesProvider);
    std::vector<Profile> ordered;
    for (const QString& id : ids) {
        if (const Profile* found = getProfile(profiles, idOf(id))) {
            ordered.push_back(*found);
        }
    }
    m_container.notifier(profilesProvider)->reorder(ordered);
}

QString ProfilesPageState::urlError(const QString& text) const {
    const AppLocalizations& l = currentAppLocalizations();
    if (text.isEmpty()) {
        return l.emptyTip(QString()).trimmed();
    }
    if (!isProfileUrl(text)) {
        return l.urlTip(QString()).trimmed();
    }
    return {};
}

QString ProfilesPageState::lastUpdateText(const QVariant& date) const {
    if (!date.isValid() || date.isNull()) {
        return {};
    }
    return getLastUpdateTimeDesc(date.toDateTime(), currentTimeAgoTexts());
}

} // namespace app::profiles
