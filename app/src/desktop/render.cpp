/*
 * Stops drawing after a throttled delay and restarts it at once; both paths test m_paused, so
 * pausedChanged reports real changes only.
 */
#include "desktop/render.h"

#include "common/log/log.h"
#include "window_ext/render_pause.h"

#include <QQuickWindow>

namespace app {

Render::Render(Throttler& throttler, QObject* parent)
    : QObject(parent)
    , m_throttler(throttler) {}

Render::~Render() {
    // The pending call captures this and must not run after destruction.
    m_throttler.cancel(kRenderPauseTag);
}

void Render::setWindow(QQuickWindow* window) {
    m_window = window;
}

void Render::pause() {
    m_throttler.call(
        kRenderPauseTag, [this] { pauseNow(); },
        std::chrono::duration_cast<std::chrono::milliseconds>(kPauseDelay));
}

void Render::pauseNow() {
    if (m_paused) {
        return;
    }
    m_paused = true;
    logInfo(QStringLiteral("pause"));
    emit pausedChanged();
}

void Render::resume() {
    // Comes before the test, since a pause can be pending while m_paused is still false.
    cancelRenderPause(m_throttler);
    if (!m_paused) {
        return;
    }
    m_paused = false;
    if (m_window) {
        m_window->update();
    }
    logInfo(QStringLiteral("resume"));
    emit pausedChanged();
}

void Render::active() {
    // Dropping the pending pause first gives the next one its full 5 s.
    resume();
    pause();
}

} // namespace app
