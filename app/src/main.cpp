#include "app/client_application.h"
#include "common/async/future.h"
#include "common/storage/secure_file.h"
#include "controller/bootstrap.h"
#include "controller/guarded_context.h"
#include "core/runtime_config/landing_proxy.h"
#include "e2e_endpoints.h"
#include "hosted/subscription/node_visibility.h"
#include "kit/font_setup.h"
#include "platform/secret_store.h"
#include "support/crisp_support_controller.h"
#ifdef APP_HAVE_WEBENGINE
#include "common/storage/app_path.h"
#include "web_engine/web_engine_view.h"
#endif

#include <QQuickStyle>
#include <QTimer>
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
#ifdef APP_HAVE_WEBENGINE
    // The support chat is drawn inside the client, its web profile kept in the data folder.
    app::setSupportWebViewFactory([] {
        return app::web_engine::makeWebEngineView(app::appPath().homeDir() +
                                                  QStringLiteral("/webview"));
    });
#endif
}

// Start-up runs inside the event loop, so that every step can wait for its answers; a second
// start that handed its arguments over ends with 0.
QCoro::Task<void> startUp(app::ClientApplication& client) {
    auto steps = app::BootstrapSteps::process(
        [&client] { client.showApplication(); },
        [&client](const app::FatalErrorReport& report) { client.showStartupError(report); });
    app::applyE2eEndpoints(steps);
    const app::BootstrapOutcome outcome = co_await app::bootstrapApplication(std::move(steps));
    if (outcome == app::BootstrapOutcome::handedOver) {
        QCoreApplication::exit(0);
    }
}

} // namespace

int main(int argc, char** argv) {
    app::kit::preferPlainIconFont();
#ifdef APP_HAVE_WEBENGINE
    app::web_engine::prepareWebEngine();
#endif
    // Every event handler and every unawaited task runs guarded from here on.
    app::GuardedApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("app"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    app::installGuardedContext();
    installStartupHooks();
    int status = 0;
    {
        app::ClientApplication client;
        QTimer::singleShot(0, &application, [&client] { app::runUnawaited(startUp(client)); });
        status = application.exec();
    }
    return status;
}
