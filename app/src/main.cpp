#include "common/storage/secure_file.h"
#include "core/runtime_config/landing_proxy.h"
#include "hosted/subscription/node_visibility.h"
#include "platform/secret_store.h"

#include <cstdio>
#include <memory>

namespace {

// The process's secret store, reached at its first use: it lives in the data folder, which is
// known only once the brand is loaded.
class ProcessSecretStore : public app::platform::SecureValueStorage {
public:
    std::optional<QString> read(const QString& entry) override {
        return app::secureFileStore().secretStorage()->read(entry);
    }
    void write(const QString& entry, const QString& value) override {
        app::secureFileStore().secretStorage()->write(entry, value);
    }
    void remove(const QString& entry) override {
        app::secureFileStore().secretStorage()->remove(entry);
    }
};

// Hands the lower layers what they cannot reach themselves, before anything uses them.
void installStartupHooks() {
    // The landing proxy keeps its record in the same secret store as the secure-file key.
    app::setHostedLandingProxyStorage(std::make_shared<ProcessSecretStore>());
    // Groups the IP-pool rewrite made are recognised by the data model from here on.
    app::installHostedIpPoolGroupRule();
}

} // namespace

int main() {
    installStartupHooks();
    std::puts("The client's start-up is not built yet.");
    return 0;
}
