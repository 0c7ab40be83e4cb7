#pragma once

#include "desktop/desktop_commands.h"
#include "platform/window_control.h"

#include <QObject>

namespace app {

// What the window header shows and does. It follows the window's real state, so a maximise by
// the window manager's own shortcut shows too.
class WindowHeaderState : public QObject, public platform::WindowEvents {
    Q_OBJECT
    Q_PROPERTY(bool maximized READ maximized NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned NOTIFY changed)

public:
    WindowHeaderState(platform::WindowControl& window, DesktopCommands& commands,
                      QObject* parent = nullptr);
    ~WindowHeaderState() override;

    bool maximized() const { return m_maximized; }
    bool pinned() const { return m_pinned; }

    Q_INVOKABLE void toggleMaximized();
    Q_INVOKABLE void togglePinned();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void close();
    Q_INVOKABLE void startDrag();

    void onWindowStateChanged() override { refresh(); }

signals:
    void changed();

private:
    void refresh();

    platform::WindowControl& m_window;
    DesktopCommands& m_commands;
    bool m_maximized = false;
    bool m_pinned = false;
};

} // namespace app
