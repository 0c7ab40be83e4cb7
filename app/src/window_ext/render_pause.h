#pragma once

#include "common/async/debouncer.h"

#include <QString>

namespace app {

// The throttle window that pauses rendering after the window is hidden; closed when rendering
// resumes.
inline const QString kRenderPauseTag = QStringLiteral("renderPause");

inline void cancelRenderPause(Throttler& throttler = app::throttler()) {
    throttler.cancel(kRenderPauseTag);
}

} // namespace app
