/*
 * Resolves one C entry point from a library at run time and wraps the raw view it returns in an
 * owning pointer. The resolved pointer is kept for the whole process. The graphics setup must run
 * before the first Qt Quick window builds its scene graph.
 */
#include "web_engine_loader.h"

#include "common/log/log.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QQuickWindow>

namespace app {

namespace {

using MakeView = platform::WebView* (*)(const QString*);

// The first call's dir decides for the process: a later dir is ignored, and a null from a failed
// load is kept, not retried.
MakeView loadModule(const QString& dir) {
    // Once per process, and never unloaded: the views it made live on in the client.
    static const MakeView make = [&dir] {
        QLibrary module((dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir) +
                        QStringLiteral("/" APP_WEB_ENGINE_MODULE));
        module.setLoadHints(QLibrary::PreventUnloadHint);
        // The cast is unchecked, so MakeView has to match the signature of the module's exported
        // function.
        const auto found = reinterpret_cast<MakeView>(module.resolve("appMakeWebEngineView"));
        if (!found) {
            logWarning(QStringLiteral("The web engine module cannot be loaded (%1); pages open in "
                                      "the browser")
                           .arg(module.errorString()));
        }
        return found;
    }();
    return make;
}

} // namespace

void prepareWebEngineModule() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
}

std::unique_ptr<platform::WebView> makeModuleWebView(const QString& storagePath,
                                                     const QString& moduleDir) {
    if (const MakeView make = loadModule(moduleDir)) {
        return std::unique_ptr<platform::WebView>(make(&storagePath));
    }
    return platform::makeBrowserWebView();
}

} // namespace app
