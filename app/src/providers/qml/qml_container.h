#pragma once

// How the QML singletons reach the provider container: start-up names the one container of the
// process before the first screen loads; tests name their own.

#include "providers/container.h"

namespace app {

void setQmlContainer(ProviderContainer* container);
// The named container; StateError when there is none yet.
ProviderContainer& qmlContainer();

// Registers the singletons and list models under the QML module "Lumeri.State" 1.0.
void registerStateTypes();

} // namespace app
