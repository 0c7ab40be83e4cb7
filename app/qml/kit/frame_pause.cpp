#include "kit/frame_pause.h"

#include <QQmlEngine>

namespace app::kit {

FramePause& FramePause::instance() {
    // One for the process, shared by every engine; never deleted by one.
    static auto* pause = new FramePause();
    return *pause;
}

FramePause* FramePause::create(QQmlEngine*, QJSEngine*) {
    FramePause* pause = &instance();
    QQmlEngine::setObjectOwnership(pause, QQmlEngine::CppOwnership);
    return pause;
}

void FramePause::setPaused(bool paused) {
    if (paused != m_paused) {
        m_paused = paused;
        emit pausedChanged();
    }
}

} // namespace app::kit
