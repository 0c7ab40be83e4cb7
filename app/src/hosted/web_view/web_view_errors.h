#pragma once

#include "common/log/fatal_error.h"

namespace app {

// The known screen-capture surface failures of the embedded web view, which the fatal-error
// handling treats as recoverable.
bool isRecoverableWindowsWebViewSurfaceError(const CaughtError& error);

} // namespace app
