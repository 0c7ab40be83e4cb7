/*
 * Keeps a copy of the window's maximised and pinned flags for the header, and passes its actions
 * on to the window or to the close command. Both toggles and the window's own state event end in
 * refresh(), which compares the live flags with the copy and emits changed() only on a difference.
 */
#include "desktop/window_header.h"

namespace app {

WindowHeaderState::WindowHeaderState(platform::WindowControl& window, DesktopCommands& commands,
                                     QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_commands(commands) {
    m_window.addListener(this);
    // The copies start as false, so a window that is already maximised or pinned is picked up
    // here.
    refresh();
}

WindowHeaderState::~WindowHeaderState() {
    m_window.removeListener(this);
}

void WindowHeaderState::refresh() {
    const bool maximized = m_window.isMaximized();
    const bool pinned = m_window.isAlwaysOnTop();
    if (maximized == m_maximized && pinned == m_pinned) {
        return;
    }
    m_maximized = maximized;
    m_pinned = pinned;
    emit changed();
}

void WindowHeaderState::toggleMaximized() {
    // Corners are the window manager's on this system.
    if (m_window.isMaximized()) {
        m_window.unmaximize();
    } else {
        m_window.maximize();
    }
    refresh();
}

void WindowHeaderState::togglePinned() {
    m_window.setAlwaysOnTop(!m_window.isAlwaysOnTop());
    refresh();
}

void WindowHeaderState::minimize() {
    m_window.minimize();
}

void WindowHeaderState::close() {
    m_commands.handleClose(true);
}

void WindowHeaderState::startDrag() {
    m_window.startDrag();
}

} // namespace app
