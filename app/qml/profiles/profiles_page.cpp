/*
 * Answers the profiles page from the provider container. Reads go to the providers at call time,
 * and listeners set up in the constructor turn a provider's change into a property signal, so no
 * second copy of the list has to be kept in step. Commands go the other way: an id arrives as
 * text, is parsed, and the longer jobs start as unawaited coroutines that reach the profiles
 * commands. Such a coroutine carries its own copy of the profile or id, and where it uses the page
 * again after an await it first checks that the page still exists.
 */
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

#include <algorithm>

namespace app::profiles {

namespace {

// Parses the decimal text an id travels as: "42" gives 42, while "", "42x" and a number past 64
// bits give none, so callers need a single test.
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
    // Only the lost key has a text of its own; any other cause is told as an unreadable profile.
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
    m_subscriptions.push_back(
        m_container.listen(profilesProvider, [this](const std::vector<Profile>&,
                                                    const std::vector<Profile>&) { changed(); }));
    // Every card's run from one set: a listener per profile would cost a hundred thousand
    // profiles as many subscriptions. A card reads its mark when it is shown.
    m_subscriptions.push_back(m_container.listen(
        updatingKeysProvider, [this](const QSet<QString>&, const QSet<QString>&) { changed(); }));
    // The current id has its own signal and leaves m_revision alone, so choosing another profile
    // does not make the cards read themselves again.
    m_subscriptions.push_back(
        m_container.listen(currentProfileIdProvider,
                           [this](const std::optional<int64_t>&, const std::optional<int64_t>&) {
                               emit currentIdChanged();
                           }));
    // The causes feed each card's problem text, so a new cause has to refresh the cards although
    // the profiles themselves are unchanged.
    m_subscriptions.push_back(m_container.listen(
        unreadableProfilesProvider, [this](const std::map<int64_t, QString>&,
                                           const std::map<int64_t, QString>&) { changed(); }));
    // A card's problem is a text of the chosen language.
    connect(&LocaleNotifier::instance(), &LocaleNotifier::localeChanged, this,
            [this] { changed(); });
    // The tag must be the one loading() reads, or the signal would announce a change of some other
    // value; updateOne() runs under the same tag.
    m_subscriptions.push_back(
        m_container.listen(loadingProvider(LoadingTag::profiles),
                           [this](const bool&, const bool&) { emit loadingChanged(); }));
}

// The bool is shared with a runUpdateAll() that may still be suspended. That coroutine keeps it
// allocated after the page is gone, reads false and leaves the page's members alone.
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

void ProfilesPageState::changed() {
    // The cards in view read their profile again; nothing is copied for the others.
    ++m_revision;
    // Sent after the count is raised: this signal makes QML read revision again, and a binding
    // that saw the old number would not ask for its card anew.
    emit profilesChanged();
}

int ProfilesPageState::count() const {
    return int(m_container.read(profilesProvider).size());
}

// Joins the profile with two more providers: the running updates, looked up by updatingKey(), and
// the read failures, looked up by id. A change in any of the three sources ends in changed(), so a
// new source added here needs a listener in the constructor too.
QVariantMap ProfilesPageState::cardMap(const Profile& profile) const {
    // Without subscription info the four figures come from a default SubscriptionInfo; hasInfo
    // tells the card whether they mean anything.
    const SubscriptionInfo info = profile.subscriptionInfo.value_or(SubscriptionInfo{});
    const std::map<int64_t, QString>& unreadable = m_container.read(unreadableProfilesProvider);
    const auto cause = unreadable.find(profile.id);
    // The four figures go out as double, the type of a JavaScript number, which is exact for whole
    // numbers up to 2 to the power of 53.
    return {{QStringLiteral("id"), QString::number(profile.id)},
            {QStringLiteral("label"), profile.realLabel()},
            {QStringLiteral("url"), profile.url},
            {QStringLiteral("isUrl"), !profile.url.isEmpty()},
            {QStringLiteral("lastUpdate"),
             profile.lastUpdateDate ? QVariant(*profile.lastUpdateDate) : QVariant()},
            {QStringLiteral("hasInfo"), profile.subscriptionInfo.has_value()},
            {QStringLiteral("upload"), double(info.upload)},
            {QStringLiteral("download"), double(info.download)},
            {QStringLiteral("total"), double(info.total)},
            {QStringLiteral("expire"), double(info.expire)},
            {QStringLiteral("updating"),
             m_container.read(updatingKeysProvider).contains(profile.updatingKey())},
            {QStringLiteral("problem"),
             problemOf(cause == unreadable.end() ? std::nullopt
                                                 : std::optional<QString>(cause->second))}};
}

QVariantList ProfilesPageState::profiles() const {
    const std::vector<Profile>& profiles = m_container.read(profilesProvider);
    QVariantList out;
    out.reserve(qsizetype(profiles.size()));
    for (const Profile& profile : profiles) {
        out.push_back(cardMap(profile));
    }
    return out;
}

QVariant ProfilesPageState::card(int row) const {
    const std::vector<Profile>& profiles = m_container.read(profilesProvider);
    // The sign is tested before the cast, because a negative row would turn into a huge size_t.
    // With three profiles, rows 0 to 2 give a card, and -1 and 3 give an invalid QVariant.
    return row >= 0 && size_t(row) < profiles.size() ? QVariant(cardMap(profiles[size_t(row)]))
                                                     : QVariant();
}

// Returns a copy instead of the pointer into the provider's list, so a coroutine can hold the
// profile across an await while the list is replaced.
std::optional<Profile> ProfilesPageState::profileOf(const QString& id) const {
    const auto key = idOf(id);
    const auto& profiles = m_container.read(profilesProvider);
    const Profile* found = getProfile(profiles, key);
    return found ? std::optional<Profile>(*found) : std::nullopt;
}

void ProfilesPageState::setCurrent(const QString& id) {
    // Text that is no number leaves the current profile as it is; a number is passed on without
    // being looked up in the list.
    if (const auto key = idOf(id)) {
        m_container.notifier(currentProfileIdProvider)->setState(*key);
    }
}

void ProfilesPageState::updateAll() {
    runUnawaited(runUpdateAll());
}

// Starts an update for each profile with a URL, waits for them all and then shows the gathered
// failures. The flag is set before the first await, so a second call made meanwhile returns at
// once.
QCoro::Task<void> ProfilesPageState::runUpdateAll() {
    if (m_updatingAll) {
        co_return;
    }
    m_updatingAll = true;
    emit updatingAllChanged();
    const std::shared_ptr<bool> alive = m_alive;
    // A copy, since the provider's list may be replaced while this coroutine is suspended, which
    // would break a reference held by the loop.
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
            // The failure is caught inside its own run and kept as a message with the profile's
            // label. Left to escape, it would be thrown from the awaiting loop below, skipping the
            // other waits and the reset of the flag.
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
        // Waiting in turn costs only as much as the slowest run: updates of 2, 5 and 3 seconds are
        // over after about 5, not 10.
        co_await std::move(run);
    }
    if (!messages->empty()) {
        // The dialog runs on its own, so updatingAll falls without waiting for the user to close
        // it. The messages are handed over as a copy in the new coroutine's frame.
        runUnawaited([](std::vector<UpdatingMessage> shownMessages) -> QCoro::Task<void> {
            auto dialog = globalState().showAllUpdatingMessagesDialog(std::move(shownMessages));
            co_await std::move(dialog);
        }(*messages));
    }
    // Reads the local copy of the pointer, because the page and its m_alive may have been
    // destroyed during the awaits.
    if (*alive) {
        m_updatingAll = false;
        emit updatingAllChanged();
    }
}

namespace {

// Runs one of the profiles commands' adds as a guarded run: a failure, the commands' absence
// included, is said.
void runAdd(std::function<QCoro::Task<void>(ProfilesCommands&)> add) {
    // The outer lambda is a temporary, so add is passed as a parameter, which the coroutine's
    // frame keeps; a capture would be gone after the first suspension. The inner lambda may
    // capture, since it lives in that frame until the run ends. The commands are fetched inside it
    // so that an exception from there falls under safeRun too.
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
    // A profile without a URL has no source to update from, so the call does nothing, as
    // runUpdateAll() skips it.
    if (!profile || profile->url.isEmpty()) {
        return;
    }
    runUnawaited([](Profile profile) -> QCoro::Task<void> {
        auto update = [profile]() -> QCoro::Task<void> {
            auto updating = profilesCommands().updateProfile(profile, true);
            co_await std::move(updating);
        };
        // The run is started and awaited while update is still a local of this frame, which keeps
        // the captured profile valid throughout.
        auto run = globalState().loadingRun(update, LoadingTag::profiles);
        co_await std::move(run);
    }(*profile));
}

void ProfilesPageState::deleteProfile(const QString& id) {
    const auto profile = profileOf(id);
    if (!profile) {
        return;
    }
    // Only the id goes into the coroutine: nothing after the question needs the page or the rest
    // of the profile, so the page may close while the dialog is open.
    runUnawaited([](int64_t id) -> QCoro::Task<void> {
        const AppLocalizations& l = currentAppLocalizations();
        auto ask = globalState().showMessage(l.deleteTip(l.profile()));
        const std::optional<bool> answer = co_await std::move(ask);
        // The answer can be none as well as false; comparing with true stops at both.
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
        // The message needs both a saved file and a living page; QPointer turns null by itself
        // when the page is destroyed during the export.
        if (saved && self) {
            globalState().showNotifier(currentAppLocalizations().exportSuccess());
        }
    }(self, *key));
}

// Reads the profile's file through the secure store and offers the bytes to the save dialog under
// the profile's label. The page's container is used only before the first await; from there on the
// work rests on the copied profile and the global services.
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
        // A cancelled dialog gives no path, which counts as not saved but is no failure.
        co_return chosen.has_value();
    };
    auto run = globalState().safeRun(body, {.title = currentAppLocalizations().tip()});
    const std::optional<bool> result = co_await std::move(run);
    // A run that ends without a result counts as not saved, so exportFile() shows no success
    // message for it.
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

// Builds the new order from the provider's present profiles, not from the sheet's copy, so changes
// made while the sheet was open are kept. An id that is not found is left out of the list handed
// on.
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
    // Empty text is tested first, as it would fail the URL check as well and get the wrong
    // message.
    if (text.isEmpty()) {
        return l.emptyTip(QString()).trimmed();
    }
    if (!isProfileUrl(text)) {
        return l.urlTip(QString()).trimmed();
    }
    return {};
}

QString ProfilesPageState::lastUpdateText(const QVariant& date) const {
    // cardMap() gives an empty QVariant for a profile that was never updated, and that value ends
    // here.
    if (!date.isValid() || date.isNull()) {
        return {};
    }
    return getLastUpdateTimeDesc(date.toDateTime(), currentTimeAgoTexts());
}

} // namespace app::profiles
