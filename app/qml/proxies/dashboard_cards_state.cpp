/*
 * Gives QML the values behind the dashboard cards and carries the cards' changes back to the
 * settings. Nothing is cached here: a getter reads its provider at the call, and the constructor's
 * subscriptions turn provider changes into the signals that make bindings read again. A setter
 * therefore emits nothing itself; it hands an altered copy of the settings to the notifier. The
 * routing mode takes another way, through the proxies commands.
 */
#include "proxies/dashboard_cards_state.h"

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

DashboardCardsState::DashboardCardsState(QObject* parent)
    : DashboardCardsState(qmlContainer(), parent) {}

DashboardCardsState::DashboardCardsState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    // The whole config arrives on a change, so its fields are compared here. A new stack raises
    // switchesChanged and leaves modeChanged quiet; a change to some other field raises neither.
    m_subscriptions.push_back(m_container.listen(
        patchClashConfigProvider, [this](const PatchClashConfig& a, const PatchClashConfig& b) {
            if (a.mode != b.mode) {
                emit modeChanged();
            }
            if (a.tun.enable != b.tun.enable || a.tun.stack != b.tun.stack) {
                emit switchesChanged();
            }
        }));
    m_subscriptions.push_back(m_container.listen(
        networkSettingProvider, [this](const NetworkProps& a, const NetworkProps& b) {
            if (a.systemProxy != b.systemProxy) {
                emit switchesChanged();
            }
        }));
    m_subscriptions.push_back(m_container.listen(
        trafficsProvider,
        [this](const FixedList<Traffic>&, const FixedList<Traffic>&) { emit trafficChanged(); }));
    m_subscriptions.push_back(m_container.listen(
        totalTrafficProvider, [this](const Traffic&, const Traffic&) { emit totalsChanged(); }));
    m_subscriptions.push_back(
        m_container.listen(networkDetectionProvider,
                           [this](const NetworkDetectionState&, const NetworkDetectionState&) {
                               emit detectionChanged();
                           }));
    m_subscriptions.push_back(m_container.listen(
        localIpProvider, [this](const std::optional<QString>&, const std::optional<QString>&) {
            emit localIpChanged();
        }));
}

int DashboardCardsState::mode() const {
    return int(m_container.read(patchClashConfigProvider).mode);
}

bool DashboardCardsState::tun() const {
    return m_container.read(patchClashConfigProvider).tun.enable;
}

void DashboardCardsState::setTun(bool on) {
    // The lambda alters one field of its copy and returns it, which keeps the rest of the config
    // as it was.
    m_container.notifier(patchClashConfigProvider)->update([on](PatchClashConfig config) {
        config.tun.enable = on;
        return config;
    });
}

bool DashboardCardsState::systemProxy() const {
    return m_container.read(networkSettingProvider).systemProxy;
}

void DashboardCardsState::setSystemProxy(bool on) {
    m_container.notifier(networkSettingProvider)->update([on](NetworkProps props) {
        props.systemProxy = on;
        return props;
    });
}

int DashboardCardsState::tunStack() const {
    return int(m_container.read(patchClashConfigProvider).tun.stack);
}

void DashboardCardsState::setTunStack(int stack) {
    // The number comes from QML and is checked before the cast to the enum. With the three stacks
    // 0 to 2, both -1 and 3 end here and leave the config alone.
    if (stack < 0 || size_t(stack) >= EnumWire<TunStack>::values.size()) {
        return;
    }
    m_container.notifier(patchClashConfigProvider)->update([stack](PatchClashConfig config) {
        config.tun.stack = TunStack(stack);
        return config;
    });
}

void DashboardCardsState::showDetectionTip() {
    const AppLocalizations l;
    runUnawaited(discardResult(
        globalState().showMessage(l.detectionTip(), MessageOptions{.cancelable = false})));
}

QVariantList DashboardCardsState::speedPoints() const {
    // Samples of 5 and 7 give 0, 0, 5, 7. Without samples the list still has two points, so a line
    // can be drawn from the start.
    QVariantList points{0.0, 0.0};
    for (const Traffic& sample : m_container.read(trafficsProvider)) {
        points.append(sample.speed());
    }
    return points;
}

QString DashboardCardsState::speedText() const {
    const FixedList<Traffic>& samples = m_container.read(trafficsProvider);
    // The newest sample stands last. While there is none, a default Traffic supplies the text,
    // which avoids an index of -1.
    return (samples.isEmpty() ? Traffic{} : samples[samples.size() - 1]).speedText();
}

double DashboardCardsState::totalUp() const {
    return m_container.read(totalTrafficProvider).up;
}

double DashboardCardsState::totalDown() const {
    return m_container.read(totalTrafficProvider).down;
}

bool DashboardCardsState::detecting() const {
    return m_container.read(networkDetectionProvider).isLoading;
}

QString DashboardCardsState::publicIp() const {
    const auto& info = m_container.read(networkDetectionProvider).ipInfo;
    return info ? info->ip : QString();
}

QString DashboardCardsState::flag() const {
    const auto& info = m_container.read(networkDetectionProvider).ipInfo;
    return info ? countryFlag(info->countryCode) : QString();
}

QVariant DashboardCardsState::localIp() const {
    const std::optional<QString>& ip = m_container.read(localIpProvider);
    // An invalid QVariant reaches QML as undefined, which keeps the missing value distinct from an
    // empty string.
    return ip ? QVariant(*ip) : QVariant();
}

void DashboardCardsState::changeModeNamed(const QString& name) {
    // The index is a position in the table of mode names and is compared with the enum's own
    // number, so the table must keep the enum's order.
    const std::optional<int> index = outboundModeIndex(name);
    if (index && *index != mode()) {
        changeMode(*index);
    }
}

void DashboardCardsState::changeMode(int mode) {
    if (mode < 0 || size_t(mode) >= EnumWire<Mode>::values.size()) {
        return;
    }
    // An exception thrown by this call is logged and goes no further, so it does not reach the QML
    // caller. The cards keep showing the provider's mode.
    try {
        proxiesCommands().changeMode(Mode(mode));
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("[APP] The outbound mode could not be changed: ") +
                   errorText(error));
    }
}

} // namespace app::proxies
