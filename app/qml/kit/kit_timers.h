#pragma once

// The timers the kit's elements wait on (long presses, hover delays): the event loop's, unless a
// test sets timers it moves by hand instead of sleeping.

#include "common/async/timer_source.h"

namespace app::kit {

TimerSource& kitTimers();
// Null for the event loop's again.
void setKitTimers(TimerSource* timers);

} // namespace app::kit
