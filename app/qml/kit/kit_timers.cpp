/*
 * Keeps one unowned pointer that kitTimers() reads on each call, null meaning the system's.
 */
#include "kit/kit_timers.h"

namespace app::kit {

namespace {

TimerSource* g_timers = nullptr;

} // namespace

TimerSource& kitTimers() {
    return g_timers ? *g_timers : systemTimerSource();
}

void setKitTimers(TimerSource* timers) {
    g_timers = timers;
}

} // namespace app::kit
