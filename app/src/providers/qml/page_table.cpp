/*
 * Turns a page key into the resource URL of the QML file that draws it, and lists the keys of one
 * kind. Both queries read one constant hash that is filled on first use. url() also asks the
 * compiled resources whether the file is there, while keys() trusts the table alone, so a listed
 * key can still give an empty URL. A new page needs an entry here whose path matches its module's
 * folder, or it is treated as not built.
 */
#include "providers/qml/page_table.h"

#include <QFile>
#include <QHash>

namespace app {

namespace {

// Module folder (its URI with slashes) and file of each entry, and what it is.
struct PageEntry {
    // Relative to the QML resource root and without a leading slash, since the prefixes in url()
    // end in one. It is empty only in the default entry that a lookup of an unknown key returns,
    // which is how url() recognises that case.
    QString file;
    // Each table entry names its kind, so this default shows only in the entry made for an unknown
    // key, and url() ignores the kind there.
    PageTable::Kind kind = PageTable::Page;
};

// The static local is built once, on the first call, and every caller gets a reference to that
// same hash. Keys must be unique, because a later duplicate would replace the earlier entry. Files
// may repeat: "signIn" and "account" open the same view, one as Root and one as Page, so the kind
// belongs to the key and not to the file.
const QHash<QString, PageEntry>& pageEntries() {
    static const QHash<QString, PageEntry> table{
        // The application root's: the home, the sign-in gate's screens, the start-up error.
        {QStringLiteral("home"), {QStringLiteral("Lumeri/Shell/HomePage.qml"), PageTable::Root}},
        {QStringLiteral("signIn"),
         {QStringLiteral("Lumeri/Account/AccountView.qml"), PageTable::Root}},
        {QStringLiteral("identifier"),
         {QStringLiteral("Lumeri/Account/OrlestIdentifierView.qml"), PageTable::Root}},
        {QStringLiteral("initError"),
         {QStringLiteral("Lumeri/Shell/InitErrorScreen.qml"), PageTable::Root}},
        // The navigation items' pages.
        {QStringLiteral("dashboard"),
         {QStringLiteral("Lumeri/Proxies/DashboardView.qml"), PageTable::Page}},
        {QStringLiteral("proxies"),
         {QStringLiteral("Lumeri/Proxies/ProxiesView.qml"), PageTable::Page}},
        {QStringLiteral("requests"),
         {QStringLiteral("Lumeri/Proxies/RequestsView.qml"), PageTable::Page}},
        {QStringLiteral("connections"),
         {QStringLiteral("Lumeri/Proxies/ConnectionsView.qml"), PageTable::Page}},
        {QStringLiteral("logs"), {QStringLiteral("Lumeri/Proxies/LogsView.qml"), PageTable::Page}},
        {QStringLiteral("profiles"),
         {QStringLiteral("Lumeri/Profiles/ProfilesView.qml"), PageTable::Page}},
        {QStringLiteral("resources"),
         {QStringLiteral("Lumeri/Settings/ResourcesView.qml"), PageTable::Page}},
        {QStringLiteral("tools"),
         {QStringLiteral("Lumeri/Settings/ToolsView.qml"), PageTable::Page}},
        {QStringLiteral("account"),
         {QStringLiteral("Lumeri/Account/AccountView.qml"), PageTable::Page}},
        // The hosted account screens.
        {QStringLiteral("store"),
         {QStringLiteral("Lumeri/Account/HostedShopView.qml"), PageTable::Page}},
        {QStringLiteral("invite"),
         {QStringLiteral("Lumeri/Account/HostedInviteView.qml"), PageTable::Page}},
        {QStringLiteral("orders"),
         {QStringLiteral("Lumeri/Account/HostedOrdersView.qml"), PageTable::Page}},
        {QStringLiteral("notices"),
         {QStringLiteral("Lumeri/Account/HostedNoticesView.qml"), PageTable::Page}},
        {QStringLiteral("tickets"),
         {QStringLiteral("Lumeri/Account/HostedTicketsView.qml"), PageTable::Page}},
        {QStringLiteral("preferences"),
         {QStringLiteral("Lumeri/Account/HostedPreferencesView.qml"), PageTable::Page}},
        {QStringLiteral("supportChat"),
         {QStringLiteral("Lumeri/Account/CrispSupportView.qml"), PageTable::Page}},
        // The Orlest edition's data-collection notice, from the identifier and sign-in screens.
        {QStringLiteral("consent"),
         {QStringLiteral("Lumeri/Account/OrlestConsentView.qml"), PageTable::Page}},
        // The settings and tools pages.
        {QStringLiteral("basicConfig"),
         {QStringLiteral("Lumeri/Settings/ConfigView.qml"), PageTable::Page}},
        {QStringLiteral("advancedConfig"),
         {QStringLiteral("Lumeri/Settings/AdvancedConfigView.qml"), PageTable::Page}},
        {QStringLiteral("application"),
         {QStringLiteral("Lumeri/Settings/ApplicationSettingView.qml"), PageTable::Page}},
        {QStringLiteral("network"),
         {QStringLiteral("Lumeri/Settings/NetworkView.qml"), PageTable::Page}},
        {QStringLiteral("dns"), {QStringLiteral("Lumeri/Settings/DnsView.qml"), PageTable::Page}},
        {QStringLiteral("onDemand"),
         {QStringLiteral("Lumeri/Settings/OnDemandView.qml"), PageTable::Page}},
        {QStringLiteral("theme"),
         {QStringLiteral("Lumeri/Settings/ThemeView.qml"), PageTable::Page}},
        {QStringLiteral("hotkeys"),
         {QStringLiteral("Lumeri/Settings/HotKeyView.qml"), PageTable::Page}},
        {QStringLiteral("developer"),
         {QStringLiteral("Lumeri/Settings/DeveloperView.qml"), PageTable::Page}},
        {QStringLiteral("backup"),
         {QStringLiteral("Lumeri/Settings/BackupAndRestore.qml"), PageTable::Page}},
        {QStringLiteral("about"),
         {QStringLiteral("Lumeri/Settings/AboutView.qml"), PageTable::Page}},
        {QStringLiteral("landingProxy"),
         {QStringLiteral("Lumeri/Settings/LandingProxyView.qml"), PageTable::Page}},
        {QStringLiteral("addedRules"),
         {QStringLiteral("Lumeri/Settings/AddedRulesView.qml"), PageTable::Page}},
        {QStringLiteral("scripts"),
         {QStringLiteral("Lumeri/Settings/ScriptsView.qml"), PageTable::Page}},
        // The hosted home: the compact pages and the desktop shell's sections.
        {QStringLiteral("mobileDashboard"),
         {QStringLiteral("Lumeri/Shell/MobileDashboardView.qml"), PageTable::Page}},
        {QStringLiteral("mobileProxies"),
         {QStringLiteral("Lumeri/Shell/MobileProxiesView.qml"), PageTable::Page}},
        {QStringLiteral("desktopDashboard"),
         {QStringLiteral("Lumeri/Shell/DesktopDashboard.qml"), PageTable::Part}},
        {QStringLiteral("desktopNodes"),
         {QStringLiteral("Lumeri/Shell/HostedDesktopNodesView.qml"), PageTable::Part}},
        {QStringLiteral("desktopAccount"),
         {QStringLiteral("Lumeri/Shell/DesktopAccountPage.qml"), PageTable::Part}},
        {QStringLiteral("desktopSupport"),
         {QStringLiteral("Lumeri/Shell/DesktopSupportPage.qml"), PageTable::Part}},
        {QStringLiteral("desktopPreferences"),
         {QStringLiteral("Lumeri/Shell/DesktopPreferencesPage.qml"), PageTable::Part}},
        // The support chat's floating launcher over the desktop dashboard.
        {QStringLiteral("supportLauncher"),
         {QStringLiteral("Lumeri/Account/CrispFloatingSupport.qml"), PageTable::Part}},
    };
    return table;
}

} // namespace

// For "dns" the table gives Lumeri/Settings/DnsView.qml; the existence test looks at
// :/qt/qml/Lumeri/Settings/DnsView.qml and the result is qrc:/qt/qml/Lumeri/Settings/DnsView.qml.
QUrl PageTable::url(const QString& key) {
    // value() returns a default entry for a missing key and leaves the hash unchanged, unlike a
    // non-const operator[].
    const QString path = pageEntries().value(key).file;
    // Every module's QML files are compiled into the program's resources under /qt/qml.
    if (path.isEmpty() || !QFile::exists(QStringLiteral(":/qt/qml/") + path)) {
        // The empty path is ruled out before the existence test, which would otherwise ask about
        // the resource root itself. has() relies on this empty URL as its "no".
        return {};
    }
    // Qt spells the same resource in two ways: file classes take ":/", a QUrl takes the "qrc"
    // scheme. Change both prefixes together, or the test no longer speaks for the URL returned.
    return QUrl(QStringLiteral("qrc:/qt/qml/") + path);
}

QStringList PageTable::keys(Kind kind) {
    QStringList all;
    // The two iterators come from separate calls, which is valid only because pageEntries()
    // returns the same static hash each time.
    for (auto it = pageEntries().cbegin(); it != pageEntries().cend(); ++it) {
        if (it->kind == kind) {
            all.append(it.key());
        }
    }
    // QHash keeps no useful order, and it can differ between runs, so sorting makes the result
    // stable. Root, for example, gives home, identifier, initError, signIn.
    all.sort();
    return all;
}

} // namespace app
