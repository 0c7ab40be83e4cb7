/*
 * Turns window events into settings updates, rendering changes and application commands. Moves and
 * resizes go through m_debouncer, and the window's geometry is written to windowSettingProvider
 * once kGeometryQuiet has passed. A change of the launch-at-login setting takes the same debouncer
 * on its way to m_commands. The object listens to the window from construction to destruction, so
 * the window has to outlive it.
 */
#include "desktop/window_manager.h"

#include "common/log/log.h"
#include "providers/config/settings.h"

namespace app {

namespace {
const QString kMoveTag = QStringLiteral("windowMoved");
const QString kResizeTag = QStringLiteral("windowResized");
const QString kAutoLaunchTag = QStringLiteral("autoLaunch");
} // namespace

WindowManager::WindowManager(ProviderContainer& container, Window& window,
                             DesktopCommands& commands, TimerSource& timers)
    : m_container(container)
    , m_window(window)
    , m_commands(commands)
    , m_debouncer(timers) {
    m_autoLaunch = m_container.listen(
        appSettingProvider, [this](const AppSettingProps& previous, const AppSettingProps& next) {
            // The listener gets whole setting records, so a change to some other setting is
            // dropped here.
            if (previous.autoLaunch == next.autoLaunch) {
                return;
            }
            // The flag is captured by value because the call runs later, when the reference to
            // next may no longer be valid.
            m_debouncer.call(kAutoLaunchTag, [this, enabled = next.autoLaunch] {
                m_commands.applyAutoLaunch(enabled);
            });
        });
    m_window.control().addListener(this);
}

WindowManager::~WindowManager() {
    m_window.control().removeListener(this);
}

void WindowManager::onShouldTerminate() {
    m_commands.handleExit();
}

void WindowManager::onWindowMoved() {
    m_debouncer.call(
        kMoveTag,
        [this] {
            // Read when the delayed call runs, not when the event arrives, so the stored position
            // is the one the window came to rest at.
            const QPoint position = m_window.control().position();
            m_container.notifier(windowSettingProvider)->update([&](WindowProps props) {
                props.top = position.y();
                props.left = position.x();
                return props;
            });
        },
        kGeometryQuiet);
}

void WindowManager::onWindowResized() {
    m_debouncer.call(
        kResizeTag,
        [this] {
            const QSize size = m_window.control().size();
            m_container.notifier(windowSettingProvider)->update([&](WindowProps props) {
                props.width = size.width();
                props.height = size.height();
                return props;
            });
        },
        kGeometryQuiet);
}

void WindowManager::onWindowMinimized() {
    m_commands.saveSettingsSoon();
    logInfo(QStringLiteral("minimize"));
    m_window.render().pause();
}

void WindowManager::onWindowRestored() {
    logInfo(QStringLiteral("restore"));
    m_window.render().resume();
}

void WindowManager::onWindowFocused() {
    logInfo(QStringLiteral("focus"));
    // Focus resumes rendering just as a restore does, so resume() can run twice after one
    // minimise, or with no pause before it.
    m_window.render().resume();
}

void WindowManager::onWindowCloseRequested() {
    m_commands.handleClose(true);
}

} // namespace app
