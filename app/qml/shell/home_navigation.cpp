/*
 * Keeps the navigation items, the pages built from them, and the current and previous page labels,
 * and answers the views' questions about indexes, the compact bar and going back. While live,
 * readLive copies the navigation state from the providers, and a page change is written to the
 * provider and comes back through the subscription. Otherwise the setters change the same fields
 * directly. In both cases rebuildPages turns items into pages and moveTo records the step between
 * two labels.
 */
#include "shell/home_navigation.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "hosted/site/hosted_config_runtime.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/qml/page_table.h"
#include "providers/qml/qml_container.h"
#include "providers/state/layout.h"
#include "providers/state/navigation_state.h"
#include "providers/state/proxies_state.h"
#include "shell/session_listener.h"
#include "shell/shell_commands.h"
#include "shell/shell_rules.h"

#include <QVariantMap>

namespace app::shell {

HomeNavigation::HomeNavigation(QObject* parent)
    : QObject(parent) {}

void HomeNavigation::setLive(bool live) {
    if (live == m_live) {
        return;
    }
    m_live = live;
    // While the QML declaration is still being read, following is left to componentComplete, which
    // sees the final value of live.
    if (!m_declaring) {
        follow();
    }
    emit liveChanged();
}

void HomeNavigation::componentComplete() {
    m_declaring = false;
    follow();
}

void HomeNavigation::follow() {
    m_subscriptions.clear();
    if (m_live) {
        ProviderContainer& container = qmlContainer();
        m_subscriptions.push_back(container.listen(
            navigationStateProvider,
            [this](const NavigationState&, const NavigationState&) { readLive(); }));
        // The hosted mode is read with a plain call in readLive, so a change of the config needs
        // its own subscription.
        m_subscriptions.push_back(container.listen(
            hostedResolvedConfigChangesProvider, [this](const auto&, const auto&) { readLive(); }));
        m_subscriptions.push_back(container.listen(
            appSettingProvider, [this](const AppSettingProps&, const AppSettingProps& next) {
                setAnimatePages(next.isAnimateToPage);
            }));
        setAnimatePages(container.read(appSettingProvider).isAnimateToPage);
        readLive();
    }
}

void HomeNavigation::readLive() {
    const NavigationState& state = qmlContainer().read(navigationStateProvider);
    QVariantList items;
    for (const NavigationItem& item : state.navigationItems) {
        items.push_back(QVariantMap{{QStringLiteral("label"), enumName(item.label)},
                                    {QStringLiteral("icon"), item.icon},
                                    {QStringLiteral("keep"), item.keep}});
    }
    m_hostedMode = hostedConfig().site().enabled;
    const bool mobile = state.viewMode == ViewMode::mobile;
    // Must come before the rebuild. rebuildPages sets the previous label to the current one, so
    // with new pages no step from the old page remains; moving afterwards would bring that step
    // back.
    moveTo(enumName(state.pageLabel));
    // Unchanged items skip the rebuild, which would otherwise wipe the previous label on a plain
    // page change.
    if (items != m_items || mobile != m_mobile) {
        m_mobile = mobile;
        m_items = items;
        rebuildPages();
    }
    m_notify.update();
}

void HomeNavigation::setHostedMode(bool on) {
    if (assignChanged(m_hostedMode, on)) {
        m_notify.update();
    }
}

void HomeNavigation::setMobile(bool on) {
    if (assignChanged(m_mobile, on)) {
        rebuildPages();
        m_notify.update();
    }
}

void HomeNavigation::setPageLabel(const QString& label) {
    if (m_live) {
        // A label that names no PageLabel is ignored. The own label is not set here; it follows
        // when the navigation state reports the new page.
        if (const auto page = enumFromName<PageLabel>(label.toStdString())) {
            qmlContainer().notifier(currentPageLabelProvider)->setState(*page);
        }
        return;
    }
    if (label != m_pageLabel) {
        moveTo(label);
        m_notify.update();
    }
}

// Moving to the current label changes nothing, so the previous one survives repeated calls:
// "dashboard" to "proxies" leaves "dashboard" as previous, and a second "proxies" keeps it.
void HomeNavigation::moveTo(const QString& label) {
    if (label != m_pageLabel) {
        m_previousLabel = m_pageLabel;
        m_pageLabel = label;
    }
}

void HomeNavigation::setAnimatePages(bool on) {
    if (assignChanged(m_animatePages, on)) {
        emit animatePagesChanged();
    }
}

// Rebuilds even for an equal list, which also resets the previous label.
void HomeNavigation::setNavigationItems(const QVariantList& items) {
    m_items = items;
    rebuildPages();
    m_notify.update();
}

void HomeNavigation::rebuildPages() {
    QVariantList pages;
    for (const QVariant& v : std::as_const(m_items)) {
        QVariantMap item = v.toMap();
        const QString label = item.value(QStringLiteral("label")).toString();
        // In the mobile view the dashboard is the compact home and the proxies page the compact
        // node page.
        QString key = label;
        // Just the key for the page lookup changes; the item keeps its label. In the mobile view
        // "proxies" loads the page of "mobileProxies" but is still found as "proxies" by indexOf
        // and back.
        if (m_mobile && label == QStringLiteral("dashboard")) {
            key = QStringLiteral("mobileDashboard");
        } else if (m_mobile && label == QStringLiteral("proxies")) {
            key = QStringLiteral("mobileProxies");
        }
        const QUrl url = PageTable::url(key);
        // An item without a page is left out, so m_pages can be shorter than m_items and indexes
        // must be taken from m_pages.
        if (!url.isEmpty()) {
            item.insert(QStringLiteral("url"), url);
            pages.push_back(item);
        }
    }
    m_pages = pages;
    // Other pages: the view jumps to the current one.
    m_previousLabel = m_pageLabel;
}

// The target is chosen from the labels that have a page, not from all navigation items.
void HomeNavigation::openFromHome(const QString& label) {
    QStringList labels;
    for (const QVariant& v : std::as_const(m_pages)) {
        labels.push_back(v.toMap().value(QStringLiteral("label")).toString());
    }
    setPageLabel(homeButtonTarget(labels, label));
}

int HomeNavigation::indexOf(const QString& label) const {
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].toMap().value(QStringLiteral("label")).toString() == label) {
            return int(i);
        }
    }
    return -1;
}

// A label without a page gives 0, and so does an empty list, so 0 does not prove that the current
// page was found.
int HomeNavigation::pageIndex() const {
    return std::max(0, indexOf(m_pageLabel));
}

// Gives -1 when there is no previous label or its page is gone. After a rebuild it is the index of
// the current page, if that has one.
int HomeNavigation::previousPageIndex() const {
    return m_previousLabel.isEmpty() ? -1 : indexOf(m_previousLabel);
}

QVariantList HomeNavigation::compactDestinations() const {
    QStringList labels;
    for (const QVariant& v : m_pages) {
        labels.push_back(v.toMap().value(QStringLiteral("label")).toString());
    }
    const QStringList offered = compactBarLabels(labels, m_hostedMode);
    // An empty list means no bar: the current page is not one of the bar's own destinations.
    if (!offered.contains(m_pageLabel)) {
        return {};
    }
    const AppLocalizations& l = currentAppLocalizations();
    QVariantList out;
    for (const QString& label : offered) {
        QString icon, text;
        if (label == QStringLiteral("dashboard")) {
            icon = QStringLiteral("power_settings_new");
            text = dashboardNavigationLabel(l, m_hostedMode);
        } else if (label == QStringLiteral("account")) {
            icon = QStringLiteral("all_inclusive");
            text = l.account();
        } else if (label == QStringLiteral("profiles")) {
            icon = QStringLiteral("all_inclusive");
            text = l.profiles();
        } else {
            // Any label not named above is shown as the "more" entry.
            icon = QStringLiteral("more_horiz");
            text = l.more();
        }
        out.push_back(QVariantMap{{QStringLiteral("label"), label},
                                  {QStringLiteral("icon"), icon},
                                  {QStringLiteral("text"), text}});
    }
    return out;
}

// Also 0 when the list is empty, so check compactDestinations before using the index.
int HomeNavigation::compactIndex() const {
    const QVariantList destinations = compactDestinations();
    for (qsizetype i = 0; i < destinations.size(); ++i) {
        if (destinations[i].toMap().value(QStringLiteral("label")).toString() == m_pageLabel) {
            return int(i);
        }
    }
    return 0;
}

// The result names the step taken. The proxies page returns to the dashboard even when canPop is
// true; "pop" leaves the popping to the caller; "close" says that closing was requested, which may
// still be running on return.
QString HomeNavigation::back(bool canPop) {
    if (m_pageLabel == QStringLiteral("proxies")) {
        setPageLabel(QStringLiteral("dashboard"));
        return QStringLiteral("dashboard");
    }
    if (canPop) {
        return QStringLiteral("pop");
    }
    runUnawaited([]() -> QCoro::Task<void> {
        try {
            auto closing = shellCommands().handleClose();
            co_await closing;
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("Closing the window failed (%1)").arg(errorTypeName(e)));
        }
    }());
    return QStringLiteral("close");
}

// A std::exception from the command is logged here and does not reach the caller.
void HomeNavigation::toggleTheme() {
    try {
        shellCommands().toggleBrightness();
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("The theme toggle failed (%1)").arg(errorTypeName(e)));
    }
}

} // namespace app::shell
