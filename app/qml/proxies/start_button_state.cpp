/*
 * Turns provider values into the properties of a QML start button and carries out its tap.
 * Property reads go straight to the container, so nothing is cached here, and the subscriptions
 * only announce that a value should be read again. A tap runs as a coroutine that may outlive the
 * object: it reports its outcome through a global notice, then calls back to end the busy state if
 * the object still exists.
 */
#include "proxies/start_button_state.h"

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

StartButtonState::StartButtonState(QObject* parent)
    : StartButtonState(qmlContainer(), parent) {}

StartButtonState::StartButtonState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    // Each provider feeds one property; the container tells only of changed values.
    m_subscriptions.push_back(m_container.listen(
        isStartProvider, [this](const auto&, const auto&) { emit startedChanged(); }));
    m_subscriptions.push_back(m_container.listen(
        suspendProvider, [this](const auto&, const auto&) { emit suspendedChanged(); }));
    m_subscriptions.push_back(m_container.listen(
        runTimeProvider, [this](const auto&, const auto&) { emit timeTextChanged(); }));
    m_subscriptions.push_back(
        m_container.listen(profilesProvider, [this](const auto& was, const auto& now) {
            // Only the step between no profiles and some matters: going from 3 profiles to 2 emits
            // nothing, from 1 to 0 does.
            if (was.empty() != now.empty()) {
                emit shownChanged();
            }
        }));
}

StartButtonState::~StartButtonState() {
    *m_alive = false;
}

bool StartButtonState::shown() const {
    return !m_container.read(profilesProvider).empty();
}

bool StartButtonState::started() const {
    return m_container.read(isStartProvider);
}

bool StartButtonState::suspended() const {
    return m_container.read(suspendProvider);
}

QString StartButtonState::timeText() const {
    return runTimeText(m_container.read(runTimeProvider));
}

namespace {
QCoro::Task<void> runToggle(bool start, std::weak_ptr<bool> alive, std::function<void()> done) {
    const AppLocalizations l;
    std::exception_ptr failure;
    try {
        if (start) {
            auto verifying = proxiesCommands().connectAndVerify();
            co_await std::move(verifying);
        } else {
            auto stopping = proxiesCommands().stop();
            co_await std::move(stopping);
        }
    } catch (...) {
        // Kept for use after the handler, where both the log line and the notice need it; catching
        // every type lets the code below still reach done() and end the busy state.
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("Connection button toggle failed: ") +
                       errorTextAndType(error));
        } catch (...) {
            logWarning(QStringLiteral("Connection button toggle failed: unknown error"));
        }
        // A failed stop is a plain connection failure.
        globalState().showNotifier(start ? connectionFailureMessage(failure, l)
                                         : l.hostedNodeConnectFailed());
    } else if (start) {
        globalState().showNotifier(l.hostedConnectionVerified());
    }
    // The notices above appear even when the button is gone; only the callback, which holds a raw
    // this, depends on the object being alive.
    if (!alive.expired()) {
        done();
    }
}
} // namespace

void StartButtonState::toggle() {
    if (m_busy) {
        return;
    }
    // The direction is fixed at the tap, so a runtime change during the wait does not turn a start
    // into a stop.
    const bool start = !m_container.read(isStartProvider);
    // Set before the coroutine starts, so a second tap meets the check above even while the first
    // has yet to suspend.
    m_busy = true;
    emit busyChanged();
    runUnawaited(runToggle(start, m_alive, [this] {
        m_busy = false;
        emit busyChanged();
        emit toggled();
    }));
}

} // namespace app::proxies
