/*
 * Places, shows and hides the main window, and runs a callback once start-up is through. init()
 * sets the geometry and leaves the window hidden; showWindowAtStart() then shows it unless the
 * launch is silent. show() and hide() also drive Render, which ties drawing to visibility.
 */
#include "desktop/window.h"

#include "common/log/log.h"

#include <QQuickWindow>
#include <QTimer>
#include <memory>
#include <utility>

namespace app {

namespace {

bool containsHalfOpen(const QRect& r, double x, double y) {
    // A screen at 0 with a width of 1920 holds x = 1919.5 but not 1920, which belongs to a
    // neighbour on the right.
    return x >= r.x() && y >= r.y() && x < r.x() + r.width() && y < r.y() + r.height();
}

} // namespace

StartPlacement startPlacement(const WindowProps& props, const std::vector<QRect>& screens) {
    const double left = props.left.value_or(0);
    const double top = props.top.value_or(0);
    // A missing coordinate counts as 0, so a stored top of 50 without a left is still a position:
    // (0, 50).
    if (left == 0 && top == 0) {
        return {true, std::nullopt};
    }
    for (const QRect& screen : screens) {
        // On a 1920 x 1080 screen at the origin, a 680 x 580 window at (-100, -50) keeps its
        // place, as its bottom-right corner (580, 530) is inside.
        if (containsHalfOpen(screen, left, top) ||
            containsHalfOpen(screen, left + props.width, top + props.height)) {
            return {false, QPoint(qRound(left), qRound(top))};
        }
    }
    return {false, std::nullopt};
}

Window::Window(platform::WindowControl& control, Render& render)
    : m_control(control)
    , m_render(render) {}

void Window::init(const WindowProps& props, bool hosted) {
    const QSizeF size = props.size();
    m_control.setMinimumSize(hosted ? QSize(900, 640) : QSize(380, 400));
    m_control.setSize(size.toSize());
    const StartPlacement placement = startPlacement(props, m_control.screens());
    if (placement.centre) {
        m_control.center();
    } else if (placement.moveTo) {
        m_control.move(*placement.moveTo);
    }
    m_control.setCloseGuard(true);
}

void Window::show() {
    // Resuming first lets animations run again by the time the window appears.
    m_render.resume();
    m_control.show();
}

void Window::hide() {
    // Only schedules the pause; a show() within the delay drops it.
    m_render.pause();
    m_control.hide();
}

void Window::close() {
    m_control.close();
}

bool Window::isVisible() {
    const bool visible = m_control.isVisible();
    logInfo(QStringLiteral("window visible check: ") +
            (visible ? QStringLiteral("true") : QStringLiteral("false")));
    return visible;
}

void showWindowAtStart(Window& window, bool silentLaunch, QQuickWindow* frames,
                       std::function<void()> started) {
    // run is copied into the connection; the shared holder lets every copy see whether started has
    // been used.
    auto once = std::make_shared<std::function<void()>>(std::move(started));
    const auto run = [once] {
        if (*once) {
            // The holder is emptied before the call, so a repeated or nested run finds nothing.
            std::exchange(*once, {})();
        }
    };
    if (silentLaunch || !frames) {
        QTimer::singleShot(0, run);
    } else {
        // frameSwapped comes from the render thread: several may be queued before the first runs.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection =
            QObject::connect(frames, &QQuickWindow::frameSwapped, frames, [run, connection] {
                QObject::disconnect(*connection);
                run();
            });
    }
    // Shown after the connection is made, so the first frame cannot be missed.
    if (!silentLaunch) {
        window.show();
    }
}

} // namespace app
