/*
 * Turns the stored card list and the core's status into names and numbers that QML can bind to,
 * and writes the user's edits back. The getters keep no copy but read their provider at each call,
 * so the listeners set up in the constructor only have to emit the matching signal. An edit goes
 * into the app settings, and the settings listener then announces the new list. A restart runs as
 * a separate coroutine that first waits for the user's answer.
 */
#include "proxies/dashboard_page_state.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/core_action.h"
#include "controller/global_state.h"
#include "core/core_controller.h"
#include "hosted/transport/connection_verification.h"
#include "l10n/app_localizations.h"
#include "providers/app/clock.h"
#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "proxies/proxies_commands.h"

#include <QFile>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace app::proxies {

namespace {

// An unknown name gives none, so span() and rows() can fall back to a size and save() can leave
// the entry out.
std::optional<DashboardWidget> widgetNamed(const QString& name) {
    return enumFromName<DashboardWidget>(name.toStdString());
}

// The core, or none while start-up has not set it.
QStringList namesOf(const std::vector<DashboardWidget>& widgets) {
    QStringList names;
    for (DashboardWidget widget : widgets) {
        names << enumName(widget);
    }
    return names;
}

} // namespace

DashboardPageState::DashboardPageState(QObject* parent)
    : DashboardPageState(qmlContainer(), parent) {}

DashboardPageState::DashboardPageState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    // The settings record holds more than the cards, so the two lists are compared first;
    // otherwise any unrelated setting would make QML read the cards again.
    m_subscriptions.push_back(m_container.listen(
        appSettingProvider, [this](const AppSettingProps& before, const AppSettingProps& after) {
            if (before.dashboardWidgets != after.dashboardWidgets) {
                emit widgetsChanged();
            }
        }));
    m_subscriptions.push_back(
        m_container.listen(coreStatusProvider, [this](const CoreStatus&, const CoreStatus&) {
            emit coreStatusChanged();
        }));
}

QStringList DashboardPageState::widgets() const {
    return namesOf(shownWidgets(m_container.read(appSettingProvider).dashboardWidgets));
}

QStringList DashboardPageState::addable() const {
    return namesOf(
        addableWidgets(shownWidgets(m_container.read(appSettingProvider).dashboardWidgets)));
}

int DashboardPageState::coreStatus() const {
    return int(m_container.read(coreStatusProvider));
}

int DashboardPageState::span(const QString& widget) const {
    const std::optional<DashboardWidget> w = widgetNamed(widget);
    // A name that matches no card is laid out as 4 columns by 1 row, the same size widgetSpan()
    // and widgetRows() give an ordinary card.
    return w ? widgetSpan(*w) : 4;
}

int DashboardPageState::rows(const QString& widget) const {
    const std::optional<DashboardWidget> w = widgetNamed(widget);
    return w ? widgetRows(*w) : 1;
}

void DashboardPageState::save(const QStringList& widgets) {
    std::vector<DashboardWidget> list;
    for (const QString& name : widgets) {
        if (const std::optional<DashboardWidget> w = widgetNamed(name)) {
            list.push_back(*w);
        }
    }
    // A list made up of unknown names alone also ends up empty here, and the stored cards stay as
    // they were.
    if (list.empty()) {
        return;
    }
    m_container.notifier(appSettingProvider)->update([&](AppSettingProps props) {
        props.dashboardWidgets = list;
        return props;
    });
}

namespace {
// A free function that takes its flag by value: the coroutine holds no pointer to the page, so the
// page may go while the question is still open.
QCoro::Task<void> confirmAndRestart(bool connected) {
    const AppLocalizations l;
    auto asking =
        globalState().showMessage(connected ? l.forceRestartCoreTip() : l.restartCoreTip());
    const std::optional<bool> confirmed = co_await std::move(asking);
    // A missing answer counts as a refusal.
    if (confirmed.value_or(false)) {
        auto restarting = proxiesCommands().restartCore();
        co_await std::move(restarting);
    }
}
} // namespace

void DashboardPageState::restartCore() {
    const CoreStatus status = m_container.read(coreStatusProvider);
    if (status == CoreStatus::connecting) {
        return;
    }
    // The status read at the tap picks the wording of the question; it is not read again once the
    // user has answered.
    runUnawaited(confirmAndRestart(status == CoreStatus::connected));
}

} // namespace app::proxies
