/*
 * Keeps the selected section in step with the home's page label, turns the session into the facts
 * behind the account and plan cards, and runs sign-out, the website and the support tiles. When
 * live, label and session changes arrive through the listeners that follow() sets up; otherwise
 * the label, account and site name are held here and set by hand. A pick in the rail goes from
 * section to label and an outside change from label to section, with a flag that keeps the first
 * from echoing back. Account changes from either source pass through setAccount, and the cards'
 * maps are built afresh on each read.
 */
#include "shell/desktop_shell.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/base/saturating.h"
#include "common/log/log.h"
#include "config/config_manager.h"
#include "controller/global_state.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "l10n/l10n.h"
#include "l10n/locale_notifier.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/qml/page_table.h"
#include "providers/qml/qml_container.h"
#include "providers/state/proxies_state.h"
#include "shell/shell_commands.h"

#include <QHash>
#include <QPointer>
#include <QVariantMap>

namespace app::shell {

// The callables are taken by value so that they live in the coroutine frame across the waits. An
// empty stop is skipped and counts as success, while an empty later step throws inside its own try
// and counts as failed. With no stop, a throwing disableCapture and a working logout, the logout
// still runs and the result is false.
QCoro::Task<bool> runSignOutSteps(std::function<QCoro::Task<void>()> stop,
                                  std::function<QCoro::Task<void>()> disableCapture,
                                  std::function<QCoro::Task<void>()> logout) {
    bool ok = true;
    // Each step runs whatever became of the ones before: a stopped proxy must not keep the
    // capture on, and a failed cleanup must not keep the user signed in.
    const std::function<QCoro::Task<void>()>* steps[] = {&stop, &disableCapture, &logout};
    // Runs parallel to the steps array: the same index names the step in the log.
    const char* names[] = {"stop", "capture cleanup", "session sign-out"};
    for (int i = 0; i < 3; ++i) {
        const auto& step = *steps[i];
        if (i == 0 && !step) {
            continue; // the proxy was not running
        }
        try {
            if (!step) {
                throw StateError(
                    QStringLiteral("%1 is not available").arg(QLatin1String(names[i])));
            }
            auto running = step();
            co_await running;
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("Hosted sign-out %1 failed (%2)")
                           .arg(QLatin1String(names[i]), errorTypeName(e)));
            ok = false;
        } catch (...) {
            // Something thrown that is not a std::exception has no type name to log, but must not
            // end the loop either.
            logWarning(QStringLiteral("Hosted sign-out %1 failed").arg(QLatin1String(names[i])));
            ok = false;
        }
    }
    co_return ok;
}

namespace {

// Holds member function pointers rather than strings, so that one constant table gives the text of
// whichever language is current at the call. Rows are indexed by the section's enum value and must
// keep the enum's order.
struct SectionText {
    const char* icon;
    QString (AppLocalizations::*label)() const;
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*subtitle)() const;
};

// The routes section is titled by its rail label: the node list inside carries its own
// "Node list" heading, and the same title twice over reads as a fault.
const SectionText kSectionTexts[kHostedDesktopSectionCount] = {
    {"space_dashboard", &AppLocalizations::hostedDesktopOverview,
     &AppLocalizations::hostedDesktopOverview, &AppLocalizations::hostedDesktopOverviewDesc},
    {"route", &AppLocalizations::hostedDesktopRoutes, &AppLocalizations::hostedDesktopRoutes,
     &AppLocalizations::hostedDesktopNodesDesc},
    {"shopping_bag", &AppLocalizations::hostedOnlineStore, &AppLocalizations::hostedOnlineStore,
     &AppLocalizations::hostedDesktopStoreDesc},
    {"receipt_long", &AppLocalizations::hostedDesktopOrdersAccount,
     &AppLocalizations::hostedDesktopOrdersAccount, &AppLocalizations::hostedDesktopAccountDesc},
    {"group_add", &AppLocalizations::hostedInviteFriends, &AppLocalizations::hostedInviteFriends,
     &AppLocalizations::hostedDesktopInviteDesc},
    {"support_agent", &AppLocalizations::hostedDesktopSupport,
     &AppLocalizations::hostedDesktopSupport, &AppLocalizations::hostedDesktopSupportDesc},
    {"tune", &AppLocalizations::hostedPreferences, &AppLocalizations::hostedPreferences,
     &AppLocalizations::hostedDesktopPreferencesDesc},
};

// The screen of a desktop section, from the page table; the account, support and preferences
// sections are the shell's own screens.
QUrl sectionPage(const QString& section) {
    // Section names and page keys are separate: "dashboard" leads to "desktopDashboard", while
    // "store" keeps its name. An empty url from the table is what the shell's default rule reads
    // as a section that is not offered.
    static const QHash<QString, QString> keys{
        {QStringLiteral("dashboard"), QStringLiteral("desktopDashboard")},
        {QStringLiteral("nodes"), QStringLiteral("desktopNodes")},
        {QStringLiteral("store"), QStringLiteral("store")},
        {QStringLiteral("account"), QStringLiteral("desktopAccount")},
        {QStringLiteral("invite"), QStringLiteral("invite")},
        {QStringLiteral("support"), QStringLiteral("desktopSupport")},
        {QStringLiteral("preferences"), QStringLiteral("desktopPreferences")},
    };
    return PageTable::url(keys.value(section));
}

// The account module's store and invite screens are drawn inside the shell in their embedded
// form: the body alone, under the shell's own header.
bool embedsAccountScreen(HostedDesktopSection section) {
    return section == HostedDesktopSection::store || section == HostedDesktopSection::invite;
}

} // namespace

// Titles and section texts are looked up on each read, so emitting the signals is enough to
// refresh them after a language change. Having this object as the connection's context ends the
// connection along with it.
DesktopShell::DesktopShell(QObject* parent)
    : QObject(parent)
    , m_offered([](const QString& section) { return !sectionPage(section).isEmpty(); }) {
    // The titles, the plan card and the sections are texts of the language in use.
    connect(&LocaleNotifier::instance(), &LocaleNotifier::localeChanged, this, [this] {
        emit selectedChanged();
        emit sectionsChanged();
        emit accountChanged();
    });
}

// The callable must not be empty, as isOffered calls it unchecked. Only the list is refreshed; the
// selection stays where it is even if the new rule leaves that section out.
void DesktopShell::setOffered(std::function<bool(const QString&)> offered) {
    m_offered = std::move(offered);
    emit sectionsChanged();
}

bool DesktopShell::isOffered(HostedDesktopSection section) const {
    return m_offered(sectionName(section));
}

DesktopShell::~DesktopShell() = default;

void DesktopShell::setLive(bool live) {
    if (live == m_live) {
        return;
    }
    m_live = live;
    // While QML is still assigning properties the value is only recorded, and componentComplete
    // subscribes once with the final one. A declaration with live: false therefore never
    // subscribes to the running client.
    if (!m_declaring) {
        follow();
    }
    emit liveChanged();
}

void DesktopShell::componentComplete() {
    m_declaring = false;
    follow();
}

// The container subscriptions are cleared before new ones are added, so a repeated call cannot
// leave two listeners on the same provider.
void DesktopShell::follow() {
    m_subscriptions.clear();
    if (m_live) {
        ProviderContainer& container = qmlContainer();
        m_subscriptions.push_back(container.listen(currentPageLabelProvider,
                                                   [this](const PageLabel&, const PageLabel& next) {
                                                       emit pageLabelChanged();
                                                       pageLabelChangedTo(next);
                                                   }));
        // TUN taking over the traffic makes the system proxy setting pointless: it goes off.
        m_subscriptions.push_back(
            container.listen(realTunEnableProvider, [](const bool& was, const bool& now) {
                // Acts only on the step from off to on, and only writes when the system proxy is
                // on. Switching the system proxy on later, with TUN still running, is left alone
                // by this listener.
                if (now && !was && qmlContainer().read(networkSettingProvider).systemProxy) {
                    qmlContainer().notifier(networkSettingProvider)->update([](NetworkProps p) {
                        p.systemProxy = false;
                        return p;
                    });
                }
            }));
        // The present state is taken over here without waiting for a change. The page label is
        // announced too, because currentLabel() now reads the provider instead of m_ownLabel.
        m_session.start([this] { readSession(); });
        readSession();
        emit pageLabelChanged();
    }
}

// Starts from fresh facts, so whatever the session does not give falls back to its default instead
// of keeping an old value. A StateError ends the reading but not the method: the facts gathered by
// then are still published, and if the very first call throws, the card is emptied.
void DesktopShell::readSession() {
    AccountFacts facts;
    try {
        const auto session = hostedSession();
        if (const auto& account = session->account()) {
            facts.hasAccount = true;
            facts.email = account->email;
            facts.balance = account->balance;
        }
        facts.currencySymbol = session->userConfig().currencySymbol;
        const HostedServiceAccessStatus status = session->serviceAccessStatus();
        // Unavailable service counts as unreachable only with a signed-in session or a stored
        // credential; without either there is no account to reach.
        facts.unreachable = status == HostedServiceAccessStatus::unavailable &&
                            (session->isAuthenticated() || session->hasSealedCredential());
        // Offline, the plan is the one this device last saw.
        const auto& subscription = session->subscription() ? session->subscription()
                                   : facts.unreachable     ? session->lastKnownSubscription()
                                                           : session->subscription();
        // The current plan wins, and the last known one stands in only while the service is
        // unreachable. A reachable session without a plan shows none, even if an older plan is
        // remembered.
        if (subscription) {
            facts.hasSubscription = true;
            facts.planName = subscription->planName;
            facts.upload = subscription->upload;
            facts.download = subscription->download;
            facts.total = subscription->transferEnable;
            facts.expiredAt = subscription->expiredAt;
        }
        facts.active = status == HostedServiceAccessStatus::active;
    } catch (const StateError&) {
    }
    setAccount(facts);
    // The site name does not depend on the session, so it is set even when reading the session
    // failed.
    setSiteName(hostedConfig().site().enabled ? hostedConfig().siteName()
                                              : configManager().config().brand.displayName);
}

void DesktopShell::setAccount(const AccountFacts& facts) {
    // The signal is tied to a reported difference, so a session notification that changes none of
    // these facts does not make the bindings evaluate again.
    if (assignChanged(m_account, facts)) {
        emit accountChanged();
    }
}

// Numbers go out as double, the number type of QML; integers beyond 2^53 lose their lowest digits
// on the way.
QVariantMap DesktopShell::accountMap() const {
    const AccountFacts& f = m_account;
    return {{QStringLiteral("email"), f.email},
            {QStringLiteral("hasAccount"), f.hasAccount},
            {QStringLiteral("balance"), double(f.balance)},
            {QStringLiteral("currencySymbol"), f.currencySymbol},
            {QStringLiteral("hasSubscription"), f.hasSubscription},
            {QStringLiteral("planName"), f.planName},
            {QStringLiteral("upload"), double(f.upload)},
            {QStringLiteral("download"), double(f.download)},
            {QStringLiteral("total"), double(f.total)},
            {QStringLiteral("expiredAt"), double(f.expiredAt)},
            {QStringLiteral("active"), f.active},
            {QStringLiteral("unreachable"), f.unreachable}};
}

// Replaces all the facts: a missing key gives the default, not the previous value. Unless stated,
// hasAccount follows from a non-empty email and hasSubscription from the mere presence of "total",
// so a map with an email and a total of 0 gives both as true.
void DesktopShell::setAccountMap(const QVariantMap& map) {
    AccountFacts f;
    f.email = map.value(QStringLiteral("email")).toString();
    f.hasAccount = map.value(QStringLiteral("hasAccount"), !f.email.isEmpty()).toBool();
    // Casting a double outside the 64-bit range directly would be undefined behaviour, hence the
    // saturating conversion for this and the other numbers.
    f.balance = saturatingInt64(map.value(QStringLiteral("balance")).toDouble());
    f.currencySymbol = map.value(QStringLiteral("currencySymbol")).toString();
    f.planName = map.value(QStringLiteral("planName")).toString();
    f.hasSubscription =
        map.value(QStringLiteral("hasSubscription"), map.contains(QStringLiteral("total")))
            .toBool();
    f.upload = saturatingInt64(map.value(QStringLiteral("upload")).toDouble());
    f.download = saturatingInt64(map.value(QStringLiteral("download")).toDouble());
    f.total = saturatingInt64(map.value(QStringLiteral("total")).toDouble());
    f.expiredAt = saturatingInt64(map.value(QStringLiteral("expiredAt")).toDouble());
    f.active = map.value(QStringLiteral("active")).toBool();
    f.unreachable = map.value(QStringLiteral("unreachable")).toBool();
    setAccount(f);
}

// The wording and progress come from planView, while active and unreachable are passed on directly
// from the facts.
QVariantMap DesktopShell::plan() const {
    const PlanView v = planView(m_account);
    return {{QStringLiteral("planName"), v.planName},
            {QStringLiteral("status"), v.status},
            {QStringLiteral("used"), v.used},
            {QStringLiteral("remaining"), v.remaining},
            {QStringLiteral("progress"), v.progress},
            {QStringLiteral("totalLine"), v.totalLine},
            {QStringLiteral("storeAction"), v.storeAction},
            {QStringLiteral("email"), v.email},
            {QStringLiteral("balance"), v.balance},
            {QStringLiteral("accountCaption"), v.accountCaption},
            {QStringLiteral("active"), m_account.active},
            {QStringLiteral("unreachable"), m_account.unreachable}};
}

// The one place that decides where the label comes from, so the comparisons in setPageLabel and
// selectSection hold with and without live.
PageLabel DesktopShell::currentLabel() const {
    return m_live ? qmlContainer().read(currentPageLabelProvider) : m_ownLabel;
}

QString DesktopShell::pageLabel() const {
    return enumName(currentLabel());
}

// Unknown names and the present label are ignored. Live, only the provider is written and
// m_ownLabel keeps its old value; otherwise this does by hand the two things the listener would
// do, the signal first and then the section.
void DesktopShell::setPageLabel(const QString& label) {
    const auto parsed = enumFromName<PageLabel>(label.toStdString());
    if (!parsed || *parsed == currentLabel()) {
        return;
    }
    if (m_live) {
        qmlContainer().notifier(currentPageLabelProvider)->setState(*parsed);
        return; // the listener reports the change
    }
    m_ownLabel = *parsed;
    emit pageLabelChanged();
    pageLabelChangedTo(*parsed);
}

// Moves the selection without writing a label back, so an outside change cannot start a loop.
// While m_syncing is set the section has just been picked by selectSection, and a label that maps
// to a different section must not override that pick.
void DesktopShell::pageLabelChangedTo(PageLabel label) {
    const auto section = sectionForPageLabel(label);
    if (m_syncing || !section || *section == m_selected || !isOffered(*section)) {
        return;
    }
    m_selected = *section;
    emit selectedChanged();
}

// The flag covers the notifications delivered during the setPageLabel call. It is also reset when
// that call throws, since a flag left set would make the shell ignore later label changes.
void DesktopShell::writePageLabel(PageLabel label) {
    m_syncing = true;
    try {
        setPageLabel(enumName(label));
    } catch (...) {
        m_syncing = false;
        throw;
    }
    m_syncing = false;
}

void DesktopShell::selectSection(const QString& name) {
    const auto section = sectionFromName(name);
    if (!section || !isOffered(*section)) {
        return;
    }
    if (*section != m_selected) {
        // The selection is set before the label is written, so listeners of the label already find
        // the new section in place.
        m_selected = *section;
        emit selectedChanged();
    }
    // The label is compared even when the section was already selected. If the home has moved to a
    // label without a section, the selection stays, and picking the same section again brings its
    // label back.
    const PageLabel label = sectionPageLabel(*section);
    if (label != currentLabel()) {
        writePageLabel(label);
    }
}

QVariantList DesktopShell::sections() const {
    const AppLocalizations& l = currentAppLocalizations();
    QVariantList out;
    for (int i = 0; i < kHostedDesktopSectionCount; ++i) {
        // The loop index serves both as enum value and as table row. Sections that are not offered
        // are left out, so a position in the resulting list is not a section's number; use the
        // name to select one.
        const auto section = HostedDesktopSection(i);
        if (!isOffered(section)) {
            continue; // its screen is not part of this build
        }
        const QUrl url = sectionPage(sectionName(section));
        const SectionText& t = kSectionTexts[i];
        out.push_back(QVariantMap{{QStringLiteral("name"), sectionName(section)},
                                  {QStringLiteral("icon"), QLatin1String(t.icon)},
                                  {QStringLiteral("label"), (l.*t.label)()},
                                  {QStringLiteral("title"), (l.*t.title)()},
                                  {QStringLiteral("subtitle"), (l.*t.subtitle)()},
                                  {QStringLiteral("url"), url},
                                  {QStringLiteral("embedded"), embedsAccountScreen(section)}});
    }
    return out;
}

QString DesktopShell::title() const {
    return (currentAppLocalizations().*kSectionTexts[int(m_selected)].title)();
}

QString DesktopShell::subtitle() const {
    return (currentAppLocalizations().*kSectionTexts[int(m_selected)].subtitle)();
}

void DesktopShell::setEmail(const QString& email) {
    // Works on a copy of the present facts, so the other fields survive. An empty email also takes
    // hasAccount back to false.
    AccountFacts f = m_account;
    f.email = email;
    f.hasAccount = !email.isEmpty();
    setAccount(f);
}

void DesktopShell::setPlanName(const QString& name) {
    AccountFacts f = m_account;
    f.planName = name;
    // A name switches the subscription on, but an empty name does not switch it off again;
    // setAccount or setAccountMap can do that.
    f.hasSubscription = f.hasSubscription || !name.isEmpty();
    setAccount(f);
}

// The name is not part of the account facts but shares their signal, which is the notifier of the
// siteName property.
void DesktopShell::setSiteName(const QString& name) {
    if (assignChanged(m_siteName, name)) {
        emit accountChanged();
    }
}

QString DesktopShell::accountName() const {
    // An email of nothing but spaces counts as missing and gives way to the brand's name.
    const QString trimmed = m_account.email.trimmed();
    return trimmed.isEmpty() ? configManager().config().brand.displayName : trimmed;
}

QString DesktopShell::planText() const {
    return planView(m_account).planName;
}

void DesktopShell::signOut() {
    runUnawaited(runSignOut());
}

// Once the question is answered with yes, sign-out runs to its end even if the shell is destroyed
// meanwhile. The later steps use no member, and the weak pointer is checked again only to decide
// on the closing notice.
QCoro::Task<void> DesktopShell::runSignOut() {
    QPointer<DesktopShell> self(this);
    const AppLocalizations& l = currentAppLocalizations();
    MessageOptions options;
    options.title = l.hostedSignOutTitle();
    options.confirmText = l.hostedLogout();
    options.cancelText = l.cancel();
    std::optional<bool> answer;
    try {
        auto asked = globalState().showMessage(l.hostedSignOutQuestion(), options);
        answer = co_await asked;
    } catch (const std::exception& e) {
        logWarning(
            QStringLiteral("Hosted sign-out confirmation failed (%1)").arg(errorTypeName(e)));
        co_return;
    }
    // An empty answer also differs from true, so a dialog closed without a choice ends here just
    // like a cancel.
    if (!self || answer != true) {
        co_return;
    }
    // Read while the object is known to exist; after the next wait it may be gone.
    const bool live = m_live;
    try {
        auto changed = shellCommands().changeMode(Mode::rule);
        co_await changed;
    } catch (const std::exception& e) {
        // A failed mode change is only logged. It neither stops the sign-out nor counts towards
        // the failure notice.
        logWarning(QStringLiteral("Hosted sign-out mode change failed (%1)").arg(errorTypeName(e)));
    }
    // Read after the mode change, so it reflects the proxy's state at the moment the steps begin.
    // Without live or a running proxy, stop stays empty and runSignOutSteps skips that step.
    const bool started = live && qmlContainer().read(isStartProvider);
    std::function<QCoro::Task<void>()> stop;
    if (started) {
        stop = [] { return shellCommands().updateStatus(false, true); };
    }
    auto steps = runSignOutSteps(
        stop, [] { return shellCommands().disableCapture(); },
        [] { return shellCommands().logout(); });
    const bool ok = co_await steps;
    if (!ok && self) {
        globalState().showNotifier(currentAppLocalizations().hostedSignOutCleanupFailedDesktop());
    }
}

void DesktopShell::openWebsite() {
    runUnawaited(runOpenWebsite());
}

// Touches no member at all, so it can outlive the shell without needing a weak pointer.
QCoro::Task<void> DesktopShell::runOpenWebsite() {
    const AppLocalizations& l = currentAppLocalizations();
    MessageOptions options;
    options.title = l.hostedOfficialWebsite();
    options.confirmText = l.hostedOpen();
    options.cancelText = l.cancel();
    // A failure to ask or to open is logged: the page shows no outcome of its own.
    try {
        auto asked = globalState().showMessage(l.hostedDesktopOpenWebsiteHint(), options);
        const std::optional<bool> answer = co_await asked;
        if (answer != true) {
            co_return;
        }
        auto opened = shellCommands().openWebsite();
        co_await opened;
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Opening the website failed (%1)").arg(errorTypeName(e)));
    }
}

} // namespace app::shell

namespace app::shell {

bool DesktopShell::supportChat() const {
    return hasShellCommands();
}

void DesktopShell::openSupportChat() {
    // QML can call this directly, without going through a tile, so the presence of the shell
    // commands is checked again before they are used.
    if (!supportChat()) {
        return;
    }
    // The lambda captures nothing on purpose: the closure is a temporary that is gone once this
    // statement ends, while its coroutine may still be waiting, and captures would be left
    // dangling.
    runUnawaited([]() -> QCoro::Task<void> {
        try {
            auto opened = shellCommands().openSupportChat();
            co_await opened;
        } catch (const std::exception& e) {
            logWarning(
                QStringLiteral("Opening the support chat failed (%1)").arg(errorTypeName(e)));
        }
    }());
}

QVariantList DesktopShell::supportTiles() const {
    QVariantList list;
    // The shell:: qualifier is needed because the member of the same name hides the free function
    // that builds the tiles.
    for (const SupportTile& tile : shell::supportTiles(
             supportChat(), PageTable::has(QStringLiteral("tickets")),
             PageTable::has(QStringLiteral("notices")), currentAppLocalizations())) {
        list.append(QVariantMap{{QStringLiteral("key"), tile.key},
                                {QStringLiteral("title"), tile.title},
                                {QStringLiteral("subtitle"), tile.subtitle},
                                {QStringLiteral("icon"), tile.icon}});
    }
    return list;
}

// For tickets and notices the tile's key is also the page's name, so it is passed on unchanged.
// Unknown keys do nothing.
void DesktopShell::openSupportTile(const QString& key) {
    if (key == QLatin1String("chat")) {
        openSupportChat();
    } else if (key == QLatin1String("tickets") || key == QLatin1String("notices")) {
        // The key is passed as a parameter because parameters are copied into the coroutine frame;
        // a captured key would vanish with the temporary closure at the first wait.
        runUnawaited([](QString key) -> QCoro::Task<void> {
            auto shown = globalState().showPage({key});
            co_await std::move(shown);
        }(key));
    } else if (key == QLatin1String("website")) {
        openWebsite();
    }
}

} // namespace app::shell
