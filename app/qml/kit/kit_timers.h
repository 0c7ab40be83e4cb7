#pragma once

// The timers the kit's elements wait on (long presses, hover delays): the clock of the screens'
// provider container, so that tests move it by hand instead of sleeping.

#include "common/async/timer_source.h"

namespace app::kit {

TimerSource& kitTimers();

} // namespace app::kit
