#include "controller/action_support.h"

#include "common/base/errors.h"
#include "hosted/hosted_config_runtime.h"
#include "providers/app/clock.h"

namespace app {

const Provider<RuntimeLifecycle*>
    runtimeLifecycleProvider("runtimeLifecycleProvider", [](Ref&) -> RuntimeLifecycle* {
        throw StateError(QStringLiteral("The runtime lifecycle is not set"));
    });

const Provider<std::shared_ptr<Debouncer>>
    actionDebouncerProvider("actionDebouncerProvider", [](Ref& ref) {
        TimerSource* timers = ref.read(clockProvider).timers;
        return std::make_shared<Debouncer>(timers ? *timers : systemTimerSource());
    });

bool hostedModeEnabled() {
    return hostedConfig().site().enabled;
}

QString errorLogText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace app
