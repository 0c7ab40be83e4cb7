#include "common/log/log.h"
#include "common/storage/secure_file.h"
#include "core/runtime_config/landing_proxy.h"

#include <QString>
#include <cstdio>
#include <exception>

namespace {

// Hands the lower layers what they cannot reach themselves, before anything uses them.
void installStartupHooks() {
    try {
        // The landing proxy keeps its record in the same secret store as the secure-file key.
        app::setHostedLandingProxyStorage(app::secureFileStore().secretStorage());
    } catch (const std::exception& error) {
        app::logError(QStringLiteral("The secret store is not available: ") +
                      QString::fromUtf8(error.what()));
    }
}

} // namespace

int main() {
    installStartupHooks();
    std::puts("The client's start-up is not built yet.");
    return 0;
}
