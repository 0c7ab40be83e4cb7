/*
 * Turns a page key or a desktop section name into the qrc URL of its QML file. Both lookups go
 * through a fixed table and then through urlOf, which checks that the file is really among the
 * program's resources. An unknown name and an absent file both end as an empty URL, so callers
 * need a single test. The tables are built on first use and are not changed afterwards.
 */
#include "shell/shell_pages.h"

#include <QFile>
#include <QHash>

namespace app::shell {

namespace {

// Module folder (its URI with slashes) and file of each page.
const QHash<QString, QString>& pageTable() {
    // Keys are matched exactly, case included. Some files are listed here and in sectionTable as
    // well, such as the store's and the invite page's, so a moved file has to be changed in both.
    static const QHash<QString, QString> table{
        // The navigation items' pages.
        {QStringLiteral("dashboard"), QStringLiteral("Lumeri/Proxies/DashboardView.qml")},
        {QStringLiteral("proxies"), QStringLiteral("Lumeri/Proxies/ProxiesView.qml")},
        {QStringLiteral("requests"), QStringLiteral("Lumeri/Proxies/RequestsView.qml")},
        {QStringLiteral("connections"), QStringLiteral("Lumeri/Proxies/ConnectionsView.qml")},
        {QStringLiteral("logs"), QStringLiteral("Lumeri/Proxies/LogsView.qml")},
        {QStringLiteral("profiles"), QStringLiteral("Lumeri/Profiles/ProfilesView.qml")},
        {QStringLiteral("resources"), QStringLiteral("Lumeri/Settings/ResourcesView.qml")},
        {QStringLiteral("tools"), QStringLiteral("Lumeri/Settings/ToolsView.qml")},
        {QStringLiteral("account"), QStringLiteral("Lumeri/Account/AccountView.qml")},
        // Pages and embedded views of the hosted account screens.
        {QStringLiteral("store"), QStringLiteral("Lumeri/Account/HostedShopView.qml")},
        {QStringLiteral("invite"), QStringLiteral("Lumeri/Account/HostedInviteView.qml")},
        {QStringLiteral("orders"), QStringLiteral("Lumeri/Account/HostedOrdersView.qml")},
        {QStringLiteral("notices"), QStringLiteral("Lumeri/Account/HostedNoticesView.qml")},
        {QStringLiteral("tickets"), QStringLiteral("Lumeri/Account/HostedTicketsView.qml")},
        {QStringLiteral("preferences"), QStringLiteral("Lumeri/Account/HostedPreferencesView.qml")},
        {QStringLiteral("supportChat"), QStringLiteral("Lumeri/Account/CrispSupportView.qml")},
        {QStringLiteral("supportLauncher"),
         QStringLiteral("Lumeri/Account/CrispFloatingSupport.qml")},
        {QStringLiteral("landingProxy"), QStringLiteral("Lumeri/Settings/LandingProxyView.qml")},
        // The settings pages that other screens open (the dashboard's quick options among them).
        {QStringLiteral("basicConfig"), QStringLiteral("Lumeri/Settings/ConfigView.qml")},
        {QStringLiteral("advancedConfig"),
         QStringLiteral("Lumeri/Settings/AdvancedConfigView.qml")},
        {QStringLiteral("network"), QStringLiteral("Lumeri/Settings/NetworkView.qml")},
        {QStringLiteral("dns"), QStringLiteral("Lumeri/Settings/DnsView.qml")},
        {QStringLiteral("application"),
         QStringLiteral("Lumeri/Settings/ApplicationSettingView.qml")},
        {QStringLiteral("theme"), QStringLiteral("Lumeri/Settings/ThemeView.qml")},
        {QStringLiteral("hotkeys"), QStringLiteral("Lumeri/Settings/HotKeyView.qml")},
        // This module's own pages, which other modules show.
        {QStringLiteral("mobileDashboard"), QStringLiteral("Lumeri/Shell/MobileDashboardView.qml")},
        {QStringLiteral("mobileProxies"), QStringLiteral("Lumeri/Shell/MobileProxiesView.qml")},
    };
    return table;
}

// The desktop sections' screens; the account, support and preferences screens are the shell's.
const QHash<QString, QString>& sectionTable() {
    // The same key can mean another screen here: "dashboard" gives DesktopDashboard.qml, while
    // pageTable gives DashboardView.qml.
    static const QHash<QString, QString> table{
        {QStringLiteral("dashboard"), QStringLiteral("Lumeri/Shell/DesktopDashboard.qml")},
        {QStringLiteral("nodes"), QStringLiteral("Lumeri/Shell/HostedDesktopNodesView.qml")},
        {QStringLiteral("store"), QStringLiteral("Lumeri/Account/HostedShopView.qml")},
        {QStringLiteral("account"), QStringLiteral("Lumeri/Shell/DesktopAccountPage.qml")},
        {QStringLiteral("invite"), QStringLiteral("Lumeri/Account/HostedInviteView.qml")},
        {QStringLiteral("support"), QStringLiteral("Lumeri/Shell/DesktopSupportPage.qml")},
        {QStringLiteral("preferences"), QStringLiteral("Lumeri/Shell/DesktopPreferencesPage.qml")},
    };
    return table;
}

// QFile addresses resources with the ":/" prefix and QUrl with "qrc:/", so the path is joined
// twice. For example "Lumeri/Settings/DnsView.qml" is looked up as
// ":/qt/qml/Lumeri/Settings/DnsView.qml" and returned as
// "qrc:/qt/qml/Lumeri/Settings/DnsView.qml".
QUrl urlOf(const QString& path) {
    // Every module's QML files are compiled into the program's resources under /qt/qml.
    if (path.isEmpty() || !QFile::exists(QStringLiteral(":/qt/qml/") + path)) {
        return {};
    }
    return QUrl(QStringLiteral("qrc:/qt/qml/") + path);
}

} // namespace

QUrl ShellPages::page(const QString& key) {
    // For an unknown key value() gives an empty string, which urlOf turns into an empty URL; has()
    // relies on this.
    return urlOf(pageTable().value(key));
}

QUrl ShellPages::sectionPage(const QString& section) {
    return urlOf(sectionTable().value(section));
}

} // namespace app::shell
