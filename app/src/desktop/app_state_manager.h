#pragma once

#include "common/async/debouncer.h"
#include "desktop/desktop_commands.h"
#include "desktop/frame_scheduler.h"
#include "desktop/render.h"
#include "providers/container.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QWindow;

namespace app {

// The application's lifecycle as the screens know it: resumed is the active, focused client.
enum class LifecycleState { resumed, inactive, hidden, paused, detached };
QString lifecycleStateName(LifecycleState state);
LifecycleState lifecycleStateOf(Qt::ApplicationState state);

// The application's standing reactions: to its lifecycle, to the system's light or dark, to the
// pointer (drawing resumes), and to four state changes (the network check, the settings save,
// the proxy groups' reload and the core listener's suspend switch). None reacts to the values
// current when it starts, only to later changes.
class AppStateManager : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSuspendDelay{600};

    struct Options {
        // After the next frame is drawn; on the next turn of the event loop when null.
        FrameScheduler* frames = nullptr;
        // Starts the network check; the container's network detection when empty (tests count).
        std::function<void()> startNetworkCheck;
    };

    AppStateManager(ProviderContainer& container, DesktopCommands& commands, Render& render,
                    Options options, Debouncer& debouncer = app::debouncer(),
                    QObject* parent = nullptr);
    ~AppStateManager() override;

    // Follows the application's state changes from now on.
    void followApplication();
    // Resumes drawing whenever the pointer enters or moves over window.
    void followPointer(QWindow* window);

    void onLifecycleChanged(LifecycleState state);
    // The system switched between light and dark.
    void onBrightnessChanged();
    // The pointer moved over the window.
    Q_INVOKABLE void onPointerHover();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void afterNextFrame(std::function<void()> run);

    ProviderContainer& m_container;
    DesktopCommands& m_commands;
    Render& m_render;
    Options m_options;
    Debouncer& m_debouncer;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app
