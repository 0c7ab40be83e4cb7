#include "client_application.h"

#include "app_host.h"
#include "common/async/future.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/preferences.h"
#include "config/config_manager.h"
#include "controller/application_root.h"
#include "controller/attach_steps.h"
#include "controller/core_runtime.h"
#include "controller/desktop_chain.h"
#include "controller/global_state.h"
#include "controller/guarded_context.h"
#include "core/core_controller.h"
#include "core/core_service.h"
#include "desktop/desktop_host.h"
#include "desktop/hot_key_manager.h"
#include "desktop/render.h"
#include "desktop/sidebar_state.h"
#include "desktop/status_manager.h"
#include "desktop/text_scale.h"
#include "desktop/tray.h"
#include "desktop/window.h"
#include "desktop/window_header.h"
#include "hosted/site/hosted_config_runtime.h"
#include "kit/theme.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/view_theme_state.h"
#include "qml_dialog_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

namespace app {

namespace {

const QUrl kMainQml(QStringLiteral("qrc:/qt/qml/Lumeri/App/Main.qml"));
const QUrl kLinkConfirmDialog(QStringLiteral("qrc:/qt/qml/Lumeri/App/LinkConfirmDialog.qml"));

void applyTheme(const ThemeState& state) {
    kit::Theme::instance().setSchemes(state.lightScheme(), state.darkScheme(), state.dark());
}

} // namespace

ClientApplication::ClientApplication() = default;

ClientApplication::~ClientApplication() {
    m_root.reset();
    if (m_view) {
        m_view->hide();
    }
    m_chain.reset();
}

void ClientApplication::loadEngine() {
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    routeQmlWarnings(*m_engine);
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
}

void ClientApplication::showApplication() {
    GlobalState& state = globalState();
    ProviderContainer& container = state.container();
    const AppConfig& brand = configManager().config();
    const bool hosted = hostedConfig().site().enabled;
    setQmlContainer(&container);
    registerStateTypes();

    m_dialogs = std::make_shared<QmlDialogHost>();
    state.setDialogHost(m_dialogs);

    DesktopChain::Options chainOptions;
    chainOptions.trayToolTip = brand.brand.displayName;
    chainOptions.systemProxyGuardPath =
        QDir(appPath().homeDir()).filePath(QStringLiteral("system-proxy.guard.json"));
    chainOptions.core = processCoreController();
    chainOptions.hosted = hosted;
    RootCommandHandlers handlers;
    handlers.exit = [this] { runUnawaited(quit()); };
    m_chain = std::make_unique<DesktopChain>(container, std::move(handlers), chainOptions);
    state.setStatusNotifier(m_chain->notifier());

    loadEngine();
    m_view->setTitle(brand.brand.displayName);
    m_chain->attachWindow(m_view.get());
    DesktopHost::install({m_chain->header(), &m_chain->sidebar(), &m_chain->status(),
                          &m_chain->render(), &m_chain->shortcuts(),
                          QUrl(QStringLiteral("qrc:/") + configManager().logoAssetPath())});

    m_theme = std::make_unique<ThemeState>(container);
    applyTheme(*m_theme);
    QObject::connect(m_theme.get(), &ThemeState::colorsChanged, m_theme.get(),
                     [this] { applyTheme(*m_theme); });
    QObject::connect(m_theme.get(), &ThemeState::darkChanged, m_theme.get(),
                     [this] { applyTheme(*m_theme); });
    m_textScale = std::make_unique<TextScaleBinding>(
        container, [](double scale) { kit::Theme::instance().setTextScale(scale); });

    RootServices services = defaultRootServices();
    services.navigatorReady = [this] {
        return m_view && m_view->rootObject() &&
               m_view->rootObject()->findChild<QObject*>(QStringLiteral("navigator")) != nullptr;
    };
    services.confirmInstallConfig = [](QString url) -> QCoro::Task<bool> {
        auto asked =
            globalState().showCommonDialog(kLinkConfirmDialog, {{QStringLiteral("url"), url}});
        const std::optional<QVariant> answer = co_await asked;
        co_return answer && answer->toBool();
    };
    services.exit = []() -> QCoro::Task<void> {
        QCoreApplication::quit();
        co_return;
    };
    m_root = std::make_unique<ApplicationRoot>(container, std::move(services));
    ApplicationRoot* root = m_root.get();
    AppHost::install({.hosted = hosted,
                      .title = brand.brand.displayName,
                      .dialogs = m_dialogs.get(),
                      .gateScreen = [root] { return int(root->gateScreen()); },
                      .gateSource = root,
                      .authenticated = [root] { runUnawaited(root->handleHostedAuthenticated()); },
                      .checkUpdate = [root] { runUnawaited(root->checkHostedUpdate()); }});
    m_root->initState();

    state.setInitApp([this, &container]() { return runInitApp(container, attachSteps()); });

    m_view->setSource(kMainQml);
    m_chain->window()->init(state.startWindowProps(), hosted);
    // frameSwapped comes from the render thread: several may be queued before the first runs.
    QObject::connect(m_view.get(), &QQuickWindow::frameSwapped, m_view.get(), [this] {
        if (!std::exchange(m_firstFrameSeen, true)) {
            runUnawaited(m_root->initializeAfterFirstFrame());
        }
    });
    m_chain->window()->show();
}

AttachSteps ClientApplication::attachSteps() {
    AttachSteps steps;
    steps.updateTray = [this] {
        if (m_chain && m_chain->tray()) {
            m_chain->tray()->update();
        }
    };
    steps.updateAutoLaunch = [this](bool enabled) { m_chain->commands().applyAutoLaunch(enabled); };
    steps.setWindowVisible = [this](bool show) {
        if (Window* window = m_chain->window()) {
            show ? window->show() : window->hide();
        }
    };
    steps.preferencesAvailable = [] { return preferences().isInit(); };
    steps.deletePreferencesFile = []() -> QCoro::Task<void> {
        const QString path = co_await appPath().sharedPreferencesPath();
        co_await FileSystemEntityExt::safeDelete(path);
    };
    steps.legalPromptsEnabled = [] { return hostedConfig().site().legalPromptsEnabled; };
    steps.exit = [this]() -> QCoro::Task<void> { co_await quit(); };
    steps.connectCore = [] {
        return connectCore(*processCoreService(), globalState().container());
    };
    steps.initCore = []() -> QCoro::Task<void> {
        const int64_t version = globalState().container().read(versionProvider);
        co_await processCoreController()->init(version);
    };
    return steps;
}

void ClientApplication::showStartupError(const FatalErrorReport& report) {
    loadEngine();
    const QUrl shellScreen = modulePageUrl(QStringLiteral("Lumeri/Shell/InitErrorScreen.qml"));
    m_view->setInitialProperties({{QStringLiteral("error"), report.errorText},
                                  {QStringLiteral("stackTrace"), report.stackText},
                                  {QStringLiteral("logPath"), report.logPath.value_or(QString())},
                                  {QStringLiteral("errorId"), report.id}});
    m_view->setSource(shellScreen.isEmpty()
                          ? QUrl(QStringLiteral("qrc:/qt/qml/Lumeri/App/StartupErrorScreen.qml"))
                          : shellScreen);
    m_view->resize(900, 640);
    m_view->show();
}

QCoro::Task<void> ClientApplication::quit() {
    if (m_quitting) {
        co_return;
    }
    m_quitting = true;
    if (m_chain && m_chain->tray()) {
        m_chain->tray()->destroy();
    }
    if (m_root) {
        co_await m_root->dispose();
    } else {
        QCoreApplication::quit();
    }
}

} // namespace app
