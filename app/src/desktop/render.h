#pragma once

#include "common/async/debouncer.h"

#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace app {

// Drawing stops a while after the window is hidden or minimised: animations bind their running
// flag to !paused, and the window draws no frame while paused. Anything that brings the window
// back resumes at once.
class Render : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)

public:
    static constexpr std::chrono::seconds kPauseDelay{5};

    explicit Render(Throttler& throttler = app::throttler(), QObject* parent = nullptr);
    // A pause still pending is dropped with it.
    ~Render() override;

    // The window whose frames stop; none in tests.
    void setWindow(QQuickWindow* window);

    bool paused() const { return m_paused; }
    // Pauses 5 s from the first call; further calls in those 5 s change nothing.
    Q_INVOKABLE void pause();
    // Drops a pending pause and draws again when paused.
    Q_INVOKABLE void resume();
    // Draws now and pauses again 5 s later unless something resumes first.
    Q_INVOKABLE void active();

signals:
    void pausedChanged();

private:
    void pauseNow();

    Throttler& m_throttler;
    QPointer<QQuickWindow> m_window;
    bool m_paused = false;
};

} // namespace app
