#pragma once

#include "common/async/debouncer.h"
#include "desktop/desktop_commands.h"
#include "desktop/render.h"
#include "providers/container.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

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

    struct Hooks {
        // Starts the network check (debounced by the check itself).
        std::function<void()> startNetworkCheck;
        // Runs a function after the next frame is drawn; by default on the next turn of the
        // event loop.
        std::function<void(std::function<void()>)> afterNextFrame;
    };

    AppStateManager(ProviderContainer& container, DesktopCommands& commands, Render& render,
                    Hooks hooks, Debouncer& debouncer = app::debouncer(),
                    QObject* parent = nullptr);
    ~AppStateManager() override;

    // Follows the application's state changes from now on.
    void followApplication();

    void onLifecycleChanged(LifecycleState state);
    // The system switched between light and dark.
    void onBrightnessChanged();
    // The pointer moved over the window.
    Q_INVOKABLE void onPointerHover();

private:
    ProviderContainer& m_container;
    DesktopCommands& m_commands;
    Render& m_render;
    Hooks m_hooks;
    Debouncer& m_debouncer;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app
