#include "app/client_application.h"
#include "common/async/background.h"
#include "common/log/common_print.h"
#include "config/config_manager.h"
#include "controller/guarded_context.h"
#include "e2e_endpoints.h"
#include "kit/font_setup.h"
#ifdef APP_HAVE_WEBENGINE
#include "common/storage/app_path.h"
#include "web_engine_loader.h"
#endif

#include <QQuickStyle>

int main(int argc, char** argv) {
    app::kit::preferPlainIconFont();
#ifdef APP_HAVE_WEBENGINE
    app::prepareWebEngineModule();
#endif
    // Every event handler and every unawaited task runs guarded from here on.
    app::GuardedApplication application(argc, argv);
    // Until the brand names the edition, lines wait for its own log.
    app::commonPrint().holdUntilEdition();
    QCoreApplication::setApplicationName(QStringLiteral("app"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    app::configureWorkerPools();
    app::ClientApplication::Options options;
    options.adjustSteps = app::applyE2eEndpoints;
    // "--brand FILE" starts the edition that brand file describes (the standard one ships as
    // app/assets/brand/standard.json).
    options.brandFile = app::brandFileArgument(QCoreApplication::arguments());
#ifdef APP_HAVE_WEBENGINE
    // The support chat is drawn inside the client, its web profile kept in the data folder.
    options.makeWebView = [] {
        return app::makeModuleWebView(app::appPath().homeDir() + QStringLiteral("/webview"));
    };
#endif
    int status = 0;
    {
        app::ClientApplication client(std::move(options));
        client.start();
        status = application.exec();
    }
    return status;
}
