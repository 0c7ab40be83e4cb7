/*
 * Turns application, pointer and provider events into commands and drawing requests. The
 * constructor subscribes to the providers; followApplication and followPointer add the Qt sources
 * and take effect once called. Coming back to the resumed state checks permissions, resumes
 * drawing and, after a frame, tries the network check. Suspend changes pass through a shared
 * debouncer, so the destructor has to withdraw the pending one.
 */
#include "desktop/app_state_manager.h"

#include "common/async/future.h"
#include "common/log/log.h"
#include "providers/app/flags.h"
#include "providers/app/network_detection.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "providers/state/theme_tray.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>

namespace app {

QString lifecycleStateName(LifecycleState state) {
    switch (state) {
    case LifecycleState::resumed:
        return QStringLiteral("resumed");
    case LifecycleState::inactive:
        return QStringLiteral("inactive");
    case LifecycleState::hidden:
        return QStringLiteral("hidden");
    case LifecycleState::paused:
        return QStringLiteral("paused");
    case LifecycleState::detached:
        return QStringLiteral("detached");
    }
    return {};
}

// Qt's four states map to the first four values; detached is never returned. The return after the
// switch covers a value outside Qt's enumeration.
LifecycleState lifecycleStateOf(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive:
        return LifecycleState::resumed;
    case Qt::ApplicationInactive:
        return LifecycleState::inactive;
    case Qt::ApplicationHidden:
        return LifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return LifecycleState::paused;
    }
    return LifecycleState::inactive;
}

AppStateManager::AppStateManager(ProviderContainer& container, DesktopCommands& commands,
                                 Render& render, Options options, Debouncer& debouncer,
                                 QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_commands(commands)
    , m_render(render)
    , m_options(std::move(options))
    , m_debouncer(debouncer) {
    // The default captures the container by pointer, so the container must outlive this manager.
    if (!m_options.startNetworkCheck) {
        m_options.startNetworkCheck = [c = &m_container] {
            c->notifier(networkDetectionProvider)->startCheck();
        };
    }
    m_subscriptions.push_back(m_container.listen(
        checkIpProvider, [this](const auto&, const VM3<bool, int64_t, bool>& next) {
            // Both flags must be true in the new value; the number between them is not tested.
            if (next.a && next.c) {
                m_options.startNetworkCheck();
            }
        }));
    m_subscriptions.push_back(
        m_container.listen(needUpdateGroupsProvider, [this](const auto&, const auto&) {
            m_commands.updateGroupsDebounce();
        }));
    m_subscriptions.push_back(m_container.listen(suspendProvider, [this](bool, bool suspended) {
        // This is tested when the change arrives, not when the delay ends: a change while the
        // proxy is stopped is dropped and schedules nothing.
        if (!m_container.read(isStartProvider)) {
            return;
        }
        // Only the last value of a burst reaches the core.
        m_debouncer.call(
            enumName(FunctionTag::suspend),
            [this, suspended] {
                // The coroutine takes its values as parameters, which are copied into its frame.
                // Captures would live in the temporary lambda, which is gone by the time the task
                // resumes after co_await.
                runUnawaited([](AppStateManager* self, bool stop) -> QCoro::Task<void> {
                    auto call =
                        stop ? self->m_commands.stopListener() : self->m_commands.startListener();
                    co_await std::move(call);
                    // Reached only once the listener command has finished without an exception, so
                    // the counter moves after the switch, not before it.
                    self->m_container.notifier(checkIpNumProvider)->add();
                }(this, suspended));
            },
            kSuspendDelay);
    }));
}

AppStateManager::~AppStateManager() {
    // The delayed call holds a plain pointer to this object, so it must not fire after
    // destruction.
    m_debouncer.cancel(enumName(FunctionTag::suspend));
}

void AppStateManager::followApplication() {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { onLifecycleChanged(lifecycleStateOf(state)); });
}

void AppStateManager::onLifecycleChanged(LifecycleState state) {
    logInfo(QStringLiteral("AppLifecycleState.") + lifecycleStateName(state));
    if (state != LifecycleState::resumed) {
        return;
    }
    m_commands.checkPermissions();
    m_render.resume();
    // Drawing has to be resumed first, since this waits for a frame.
    afterNextFrame([this] { m_commands.tryCheckIp(); });
}

void AppStateManager::afterNextFrame(std::function<void()> run) {
    if (m_options.frames) {
        m_options.frames->afterNextFrame(std::move(run));
    } else {
        // With this object as the context, Qt discards the queued call if the object is destroyed
        // first.
        QMetaObject::invokeMethod(this, std::move(run), Qt::QueuedConnection);
    }
}

void AppStateManager::followPointer(QWindow* window) {
    window->installEventFilter(this);
}

bool AppStateManager::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::MouseMove:
        onPointerHover();
        break;
    default:
        break;
    }
    // The base class returns false, so the event still reaches the window after drawing has
    // resumed.
    return QObject::eventFilter(watched, event);
}

void AppStateManager::onBrightnessChanged() {
    m_commands.updateBrightness();
}

void AppStateManager::onPointerHover() {
    m_render.resume();
}

} // namespace app
