#include "kit/kit_timers.h"

#include "providers/app/clock.h"
#include "providers/qml/qml_container.h"

namespace app::kit {

TimerSource& kitTimers() {
    return *qmlContainer().read(clockProvider).timers;
}

} // namespace app::kit
