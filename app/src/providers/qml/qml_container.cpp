#include "providers/qml/qml_container.h"

#include "common/base/errors.h"
#include "common/base/service_slot.h"

void qml_register_types_Lumeri_State();

namespace app {

namespace {
ServiceSlot<ProviderContainer*> qmlContainerSlot("screens' provider container");
} // namespace

void setQmlContainer(ProviderContainer* container) {
    qmlContainerSlot.install(container);
}

ProviderContainer& qmlContainer() {
    ProviderContainer* container = qmlContainerSlot.get();
    if (!container) {
        throw StateError(QStringLiteral("No provider container for the screens yet"));
    }
    return *container;
}

void registerStateTypes() {
    // The generated registration lives in a static library: calling it keeps it linked.
    qml_register_types_Lumeri_State();
}

} // namespace app
