/*
 * Drives one borrowed QWindow and turns its signals and events into WindowEvents calls. Commands
 * go straight to the window, and the resulting changes come back through Qt signals or the event
 * filter, from where tell() passes them to the listeners. A change made by the desktop therefore
 * takes the same path as one made here. The window is used up to the destructor, so it must still
 * exist then.
 */
#include "platform/window_control.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace app::platform {

// Sees the window's events before the window does. It is also the context object of the signal
// connections, so they end when it is destroyed with its owner.
class QtWindowControl::Filter final : public QObject {
public:
    explicit Filter(QtWindowControl& owner)
        : m_owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_owner.m_window) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Close:
            if (m_owner.m_closeGuard) {
                // ignore() marks the request as refused, and returning true keeps the event from
                // the window's own handler. With the guard off the event passes through.
                event->ignore();
                m_owner.tell([](WindowEvents& l) { l.onWindowCloseRequested(); });
                return true;
            }
            break;
        case QEvent::FocusIn:
            m_owner.tell([](WindowEvents& l) { l.onWindowFocused(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    QtWindowControl& m_owner;
};

QtWindowControl::QtWindowControl(QWindow* window)
    : m_window(window)
    , m_filter(std::make_unique<Filter>(*this)) {
    m_window->setFlag(Qt::FramelessWindowHint, true);
    m_window->installEventFilter(m_filter.get());
    const auto moved = [this] { tell([](WindowEvents& l) { l.onWindowMoved(); }); };
    const auto resized = [this] { tell([](WindowEvents& l) { l.onWindowResized(); }); };
    // Qt signals x and y separately, so a diagonal move from 10,10 to 20,30 tells the listeners
    // twice. Width and height do the same.
    QObject::connect(m_window, &QWindow::xChanged, m_filter.get(), moved);
    QObject::connect(m_window, &QWindow::yChanged, m_filter.get(), moved);
    QObject::connect(m_window, &QWindow::widthChanged, m_filter.get(), resized);
    QObject::connect(m_window, &QWindow::heightChanged, m_filter.get(), resized);
    QObject::connect(m_window, &QWindow::visibleChanged, m_filter.get(),
                     [this] { tell([](WindowEvents& l) { l.onWindowStateChanged(); }); });
    QObject::connect(m_window, &QWindow::windowStateChanged, m_filter.get(),
                     [this](Qt::WindowState state) {
                         // The signal carries only the new state, so m_wasMinimized supplies the
                         // old one: minimized to maximized tells restored, while normal to
                         // maximized tells just the state change below.
                         const bool minimized = state == Qt::WindowMinimized;
                         if (minimized && !m_wasMinimized) {
                             tell([](WindowEvents& l) { l.onWindowMinimized(); });
                         } else if (!minimized && m_wasMinimized) {
                             tell([](WindowEvents& l) { l.onWindowRestored(); });
                         }
                         m_wasMinimized = minimized;
                         tell([](WindowEvents& l) { l.onWindowStateChanged(); });
                     });
}

QtWindowControl::~QtWindowControl() {
    m_window->removeEventFilter(m_filter.get());
}

template <class F>
void QtWindowControl::tell(F&& f) {
    // A copy: a listener may remove itself while it is told.
    const auto listeners = m_listeners;
    for (WindowEvents* listener : listeners) {
        f(*listener);
    }
}

bool QtWindowControl::isVisible() const {
    return m_window->isVisible();
}

void QtWindowControl::show() {
    if (m_window->windowState() == Qt::WindowMinimized) {
        m_window->showNormal();
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void QtWindowControl::hide() {
    m_window->hide();
}

void QtWindowControl::close() {
    // Closing on purpose passes the guard.
    const bool guard = std::exchange(m_closeGuard, false);
    // The Close event reaches the filter during this call, so a guard that was on must be off
    // until it returns and may come back only afterwards.
    m_window->close();
    m_closeGuard = guard;
}

bool QtWindowControl::isMaximized() const {
    return m_window->windowStates().testFlag(Qt::WindowMaximized);
}

void QtWindowControl::maximize() {
    m_window->showMaximized();
}

void QtWindowControl::unmaximize() {
    m_window->showNormal();
}

bool QtWindowControl::isMinimized() const {
    return m_window->windowStates().testFlag(Qt::WindowMinimized);
}

void QtWindowControl::minimize() {
    m_window->showMinimized();
}

bool QtWindowControl::isAlwaysOnTop() const {
    return m_window->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void QtWindowControl::setAlwaysOnTop(bool on) {
    if (isAlwaysOnTop() == on) {
        return;
    }
    m_window->setFlag(Qt::WindowStaysOnTopHint, on);
    // The signals connected in the constructor do not cover window flags, so this change is told
    // here. The early return keeps an unchanged value silent.
    tell([](WindowEvents& l) { l.onWindowStateChanged(); });
}

void QtWindowControl::startDrag() {
    m_window->startSystemMove();
}

QPoint QtWindowControl::position() const {
    return m_window->position();
}

QSize QtWindowControl::size() const {
    return m_window->size();
}

void QtWindowControl::setSize(QSize size) {
    m_window->resize(size);
}

void QtWindowControl::setMinimumSize(QSize size) {
    m_window->setMinimumSize(size);
}

void QtWindowControl::move(QPoint topLeft) {
    m_window->setPosition(topLeft);
}

void QtWindowControl::center() {
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize size = m_window->size();
    // Adding the area's origin keeps the window on its own screen: 800x600 in a 1920x1040 area at
    // 1920,40 goes to x 1920 + 560 = 2480 and y 40 + 220 = 260.
    m_window->setPosition(area.x() + (area.width() - size.width()) / 2,
                          area.y() + (area.height() - size.height()) / 2);
}

std::vector<QRect> QtWindowControl::screens() const {
    std::vector<QRect> result;
    for (QScreen* screen : QGuiApplication::screens()) {
        // Position and size come from different rectangles: a 1920x1080 screen at 0,0 with a
        // 40-pixel bar on top gives 0,40 with 1920x1080, not 1920x1040.
        result.emplace_back(screen->availableGeometry().topLeft(), screen->geometry().size());
    }
    return result;
}

void QtWindowControl::setCloseGuard(bool on) {
    m_closeGuard = on;
}

void QtWindowControl::addListener(WindowEvents* listener) {
    m_listeners.push_back(listener);
}

void QtWindowControl::removeListener(WindowEvents* listener) {
    // Erases each entry equal to the pointer, so a listener added twice is gone after one call.
    std::erase(m_listeners, listener);
}

} // namespace app::platform
