#pragma once

// A screen module's Qt Quick test program: the shared run (quick_test_run.h) over the screens'
// provider container.

#include "providers/container.h"
#include "providers/qml/qml_container.h"
#include "support/quick_test_run.h"

namespace app::test {

// Runs the tests under dir with the setup's slots, over container when one is given.
inline int runQuickTests(int argc, char** argv, const char* name, const char* dir, QObject* setup,
                         ProviderContainer* container) {
    if (container) {
        setQmlContainer(container);
    }
    const int failed = runQuickTests(argc, argv, name, dir, setup);
    if (container) {
        setQmlContainer(nullptr);
    }
    return failed;
}

} // namespace app::test
