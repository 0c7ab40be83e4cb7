#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>
#include <vector>

class QWindow;

namespace app::platform {

// What the main window reports. Moves and resizes arrive for every step; the caller decides
// when one has ended.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void onWindowMoved() {}
    virtual void onWindowResized() {}
    virtual void onWindowMinimized() {}
    virtual void onWindowRestored() {}
    virtual void onWindowFocused() {}
    // A close request from the system while the close guard is on; the window stays open.
    virtual void onWindowCloseRequested() {}
    // Maximised, always on top or visibility changed, by whatever means.
    virtual void onWindowStateChanged() {}
};

// The main window as the desktop sees it. Geometry is in logical pixels.
class WindowControl {
public:
    virtual ~WindowControl() = default;

    virtual bool isVisible() const = 0;
    // Restores a minimised window, shows it, raises it and gives it the keyboard focus.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void close() = 0;

    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void minimize() = 0;
    virtual bool isAlwaysOnTop() const = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
    // Hands the pointer to the window manager, which moves the window until the button is up.
    virtual void startDrag() = 0;

    virtual QPoint position() const = 0;
    virtual QSize size() const = 0;
    virtual void setSize(QSize size) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void move(QPoint topLeft) = 0;
    virtual void center() = 0;
    // Each screen's visible position with its full size.
    virtual std::vector<QRect> screens() const = 0;

    // While on, the system's close request is refused and reported instead.
    virtual void setCloseGuard(bool on) = 0;

    // Listeners are told in the order they were added.
    virtual void addListener(WindowEvents* listener) = 0;
    virtual void removeListener(WindowEvents* listener) = 0;
};

// The window control over a Qt window: frameless, created hidden. The window must outlive it.
class QtWindowControl final : public WindowControl {
public:
    explicit QtWindowControl(QWindow* window);
    ~QtWindowControl() override;
    QtWindowControl(const QtWindowControl&) = delete;
    QtWindowControl& operator=(const QtWindowControl&) = delete;

    bool isVisible() const override;
    void show() override;
    void hide() override;
    void close() override;
    bool isMaximized() const override;
    void maximize() override;
    void unmaximize() override;
    bool isMinimized() const override;
    void minimize() override;
    bool isAlwaysOnTop() const override;
    void setAlwaysOnTop(bool on) override;
    void startDrag() override;
    QPoint position() const override;
    QSize size() const override;
    void setSize(QSize size) override;
    void setMinimumSize(QSize size) override;
    void move(QPoint topLeft) override;
    void center() override;
    std::vector<QRect> screens() const override;
    void setCloseGuard(bool on) override;
    void addListener(WindowEvents* listener) override;
    void removeListener(WindowEvents* listener) override;

private:
    class Filter;
    template <class F>
    void tell(F&& f);

    QWindow* m_window;
    std::unique_ptr<Filter> m_filter;
    std::vector<WindowEvents*> m_listeners;
    bool m_closeGuard = false;
    bool m_wasMinimized = false;
};

} // namespace app::platform
