#pragma once

#include "desktop/render.h"
#include "models/config.h"
#include "platform/window_control.h"

#include <functional>
#include <optional>

namespace app {

// Where the window opens: centred (none) when no position is stored or it is exactly (0, 0);
// the stored place when a screen (visible position, full size; right and bottom edges
// excluded) holds its top-left or bottom-right corner; else left where the system put it.
struct StartPlacement {
    bool centre = false;
    std::optional<QPoint> moveTo;
    bool operator==(const StartPlacement&) const = default;
};
StartPlacement startPlacement(const WindowProps& props, const std::vector<QRect>& screens);

// The main window's facade: start-up geometry, show, hide, close.
class Window {
public:
    Window(platform::WindowControl& control, Render& render);

    // Size (680 x 580 when none is stored), minimum size (900 x 640 hosted, else 380 x 400) and
    // position; then the close guard turns the system's close request into an event. The
    // window stays hidden.
    void init(const WindowProps& props, bool hosted);
    void show();
    void hide();
    void close();
    bool isVisible();

    platform::WindowControl& control() { return m_control; }
    Render& render() { return m_render; }

private:
    platform::WindowControl& m_control;
    Render& m_render;
};

// The window at start: shown, and started runs after its first frame (on the next turn without a
// frame source); with a silent launch it is never shown (attach keeps it hidden) and started runs
// on the next turn, since no frame will come.
void showWindowAtStart(Window& window, bool silentLaunch, QQuickWindow* frames,
                       std::function<void()> started);

} // namespace app
