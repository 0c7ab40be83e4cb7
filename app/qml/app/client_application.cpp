#include "client_application.h"

#include "account/access_prompt.h"
#include "account/account_hooks.h"
#include "account/support_chat.h"

#include "app_host.h"
#include "common/async/future.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/preferences.h"
#include "common/storage/secure_file.h"
#include "config/config_manager.h"
#include "controller/action_commands.h"
#include "controller/application_root.h"
#include "controller/attach_steps.h"
#include "controller/bootstrap.h"
#include "controller/common_action.h"
#include "controller/core_action.h"
#include "controller/core_runtime.h"
#include "controller/desktop_chain.h"
#include "controller/desktop_services.h"
#include "controller/global_state.h"
#include "controller/guarded_context.h"
#include "controller/profiles_action.h"
#include "controller/qml/qml_actions.h"
#include "controller/setup_action.h"
#include "controller/system_action.h"
#include "core/core_controller.h"
#include "core/core_service.h"
#include "core/runtime_config/landing_proxy.h"
#include "desktop/desktop_host.h"
#include "desktop/desktop_links.h"
#include "desktop/hot_key_manager.h"
#include "desktop/picker.h"
#include "desktop/render.h"
#include "desktop/sidebar_state.h"
#include "desktop/status_manager.h"
#include "desktop/text_scale.h"
#include "desktop/tray.h"
#include "desktop/window.h"
#include "desktop/window_header.h"
#include "hosted/discovery/api_discovery.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/node_visibility.h"
#include "hosted/transport/request.h"
#include "kit/editor_commands.h"
#include "kit/theme.h"
#include "platform/secret_store.h"
#include "platform/termination_signals.h"
#include "profiles/profiles_hooks.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/qml/page_table.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/view_theme_state.h"
#include "providers/state/proxies_state.h"
#include "proxies/providers_page.h"
#include "proxies/tracker_pages.h"
#include "qml_dialog_host.h"
#include "settings/backup_state.h"
#include "settings/settings_actions.h"
#include "shell/shell_commands.h"
#include "support/crisp_support_controller.h"
#include "support/hosted_web_view_session.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QThread>
#include <QTimer>
#include <unistd.h>

namespace app {

namespace {

const QUrl kMainQml(QStringLiteral("qrc:/qt/qml/Lumeri/App/Main.qml"));
const QUrl kLinkConfirmDialog(QStringLiteral("qrc:/qt/qml/Lumeri/App/LinkConfirmDialog.qml"));

void applyTheme(const ThemeState& state) {
    kit::Theme::instance().setSchemes(state.lightScheme(), state.darkScheme(), state.dark());
}

} // namespace

namespace {

// The process's secret store, reached at its first use: it lives in the data folder, which is
// known only once the brand is loaded.
class ProcessSecretStore : public platform::SecureValueStorage {
public:
    std::optional<QString> read(const QString& entry) override {
        return secureFileStore().secretStorage()->read(entry);
    }
    void write(const QString& entry, const QString& value) override {
        secureFileStore().secretStorage()->write(entry, value);
    }
    void remove(const QString& entry) override { secureFileStore().secretStorage()->remove(entry); }
};

} // namespace

ClientApplication::ClientApplication(Options options)
    : m_options(std::move(options)) {}

void ClientApplication::start() {
    // The landing proxy keeps its record in the same secret store as the secure-file key.
    setHostedLandingProxyStorage(std::make_shared<ProcessSecretStore>());
    // Groups the IP-pool rewrite made are recognised by the data model from here on.
    installHostedIpPoolGroupRule();
    if (m_options.makeWebView) {
        setSupportWebViewFactory(m_options.makeWebView);
    }
    QTimer::singleShot(0, qApp, [this] { runUnawaited(startUp()); });
}

QCoro::Task<void> ClientApplication::startUp() {
    if (m_options.brandFile) {
        configManager().setReader(brandFileReader(*m_options.brandFile));
    }
    auto steps = BootstrapSteps::process(
        [this] { showApplication(); },
        [this](const FatalErrorReport& report) { showStartupError(report); });
    if (m_options.adjustSteps) {
        m_options.adjustSteps(steps);
    }
    const BootstrapOutcome outcome = co_await bootstrapApplication(std::move(steps));
    if (outcome == BootstrapOutcome::handedOver) {
        QCoreApplication::exit(0);
    }
}

ClientApplication::~ClientApplication() {
    m_termination.reset();
    // The screens go first, while everything they read still exists: no binding is evaluated
    // over a manager or a singleton's part that has already gone. The window itself stays
    // until the desktop pieces that hold it have gone.
    m_root.reset();
    if (m_view) {
        m_view->hide();
        m_view->setSource(QUrl());
    }
    if (m_engine) {
        m_engine->collectGarbage();
    }
    shell::setShellCommands({});
    proxies::setLogsExporter({});
    kit::setEditorCommands({});
    account::resetAccountHooks();
    settings::settingsHooks() = {};
    settings::backupHooks() = {};
    setHostedImagePathPicker({});
    m_services.reset();
    m_chain.reset();
    m_textScale.reset();
    m_theme.reset();
    m_view.reset();
    m_engine.reset();
    // What the window and the engine handed to deleteLater goes now: the event loop has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The code editor's downloads and messages; its file picker comes with the desktop's pickers.
void ClientApplication::installEditorCommands() {
    kit::EditorCommands commands;
    commands.fetchText = [](QString url) -> QCoro::Task<QString> {
        auto fetching = request().getTextResponseForUrl(url);
        const HostedHttpResponse response = co_await std::move(fetching);
        const QString* text = std::get_if<QString>(&response.data);
        co_return text ? *text : QString();
    };
    commands.notify = [](QString text) { globalState().showNotifier(text); };
    // The desktop services come up after the editor's commands: the picker is looked up on use.
    commands.pickFile = [this]() -> QCoro::Task<std::optional<QString>> {
        Picker* picker = m_services ? m_services->picker() : nullptr;
        if (!picker) {
            co_return std::nullopt;
        }
        auto picking = picker->pickerFile();
        co_return co_await std::move(picking);
    };
    kit::setEditorCommands(std::move(commands));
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
    registerActionTypes();

    m_dialogs = std::make_shared<QmlDialogHost>();
    state.setDialogHost(m_dialogs);

    DesktopChain::Options chainOptions;
    chainOptions.trayToolTip = brand.brand.displayName;
    chainOptions.systemProxyGuardPath =
        QDir(appPath().homeDir()).filePath(QStringLiteral("system-proxy.guard.json"));
    chainOptions.core = processCoreController();
    chainOptions.hosted = hosted;
    RootCommandHandlers handlers = actionCommandHandlers(
        container,
        {.exit = [this] { runUnawaited(quit()); },
         .applyAutoLaunch =
             [this](bool enabled) { m_services->autoLaunch().updateStatus(enabled); },
         .platformDark = [this] { return m_services->prefersDark(); },
         .afterNextFrame = [this](std::function<void()> run) { afterNextFrame(std::move(run)); }});
    m_chain = std::make_unique<DesktopChain>(container, std::move(handlers), chainOptions);
    // The first request quits as the tray does, which hands the system proxy back to the user;
    // a second one while that runs ends the event loop at once.
    m_termination = std::make_unique<platform::TerminationSignals>([this](int) {
        if (m_quitting) {
            QCoreApplication::exit(1);
            return;
        }
        runUnawaited(quit());
    });
    state.setStatusNotifier(m_chain->notifier());
    installEditorCommands();

    loadEngine();
    m_view->setTitle(brand.brand.displayName);
    m_chain->attachWindow(m_view.get());
    DesktopHost::install({m_chain->header(), &m_chain->sidebar(), &m_chain->status(),
                          &m_chain->render(), &m_chain->shortcuts(),
                          QUrl(QStringLiteral("qrc:/") + configManager().logoAssetPath())});

    DesktopServices::Parts serviceParts;
    serviceParts.container = &container;
    serviceParts.commands = &m_chain->commands();
    serviceParts.render = &m_chain->render();
    serviceParts.onConnectivityChanged = [this](const std::vector<HostedLinkKind>& links) {
        if (m_root) {
            m_root->onConnectivityChanged(links);
        }
    };
    serviceParts.afterNextFrame = [this](std::function<void()> run) {
        afterNextFrame(std::move(run));
    };
    // The pickers' open and save dialogs are the root's, shown by Main.qml.
    serviceParts.filePicker = m_dialogs.get();
    serviceParts.applicationId = brand.platforms.applicationId;
    serviceParts.displayName = brand.brand.displayName;
    serviceParts.executable = QCoreApplication::applicationFilePath();
    m_services = std::make_unique<DesktopServices>(std::move(serviceParts));
    // The platform's light or dark as it is now; its changes follow through the app state.
    updateBrightness(container, m_services->prefersDark());
    bindActions();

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
    // The system action's exit: the proxy, the tray, the window and the core, behind its watchdog.
    services.exit = [&container]() -> QCoro::Task<void> {
        auto exiting = container.read(systemActionProvider)->handleExit();
        co_await exiting;
    };
    bindActionServices(services, container);
    services.showAccessPrompt = account::presentServiceAccessPrompt;
    // The support chat: the signed-in user's data for its page, and its one web session closed at
    // shutdown (only when something opened the chat).
    services.syncSupportChatUser = [] {
        if (std::shared_ptr<HostedSessionController> session = hostedSession()) {
            runUnawaited(crispSupportController().syncHostedUser(*session));
        }
    };
    services.closeSupportChat = []() -> QCoro::Task<void> {
        if (crispSupportControllerMade()) {
            auto closing = crispSupportController().close();
            co_await closing;
        }
    };
    services.listenLinks = [](std::function<void(QString)> callback) {
        if (LinkChannel* channel = processLinkChannel()) {
            channel->links().initAppLinksListen(
                [callback = std::move(callback)](const QString& url) { callback(url); });
        }
    };
    services.stopLinks = [] {
        if (LinkChannel* channel = processLinkChannel()) {
            channel->links().destroy();
        }
    };
    m_root = std::make_unique<ApplicationRoot>(container, std::move(services));
    ApplicationRoot* root = m_root.get();
    AppHost::install({.hosted = hosted,
                      .title = brand.brand.displayName,
                      .dialogs = m_dialogs.get(),
                      .gateScreen = [root] { return int(root->gateScreen()); },
                      .gateSource = root,
                      .authenticated = [root] { runUnawaited(root->handleHostedAuthenticated()); },
                      .checkUpdate = [root] { runUnawaited(root->checkHostedUpdate()); },
                      .activateService =
                          [root] {
                              if (const auto& profile = orlestIdentifierController().profile()) {
                                  runUnawaited(root->activateOrlestService(*profile));
                              }
                          }});
    m_root->initState();
    // Back in the foreground: the hosted session renews its lease and retries its restore.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, m_root.get(),
                     [root](Qt::ApplicationState stateNow) {
                         if (stateNow == Qt::ApplicationActive) {
                             root->onResumed();
                         }
                     });

    state.setInitApp([this, &container]() { return runInitApp(container, attachSteps()); });

    // Every lower layer's slot is filled by now: one that is not is a start-up error, not a
    // control that silently does nothing.
    if (const QStringList missing = ServiceSlotBase::missing(); !missing.isEmpty()) {
        throw StateError(QStringLiteral("The client started without: ") +
                         missing.join(QStringLiteral(", ")));
    }
    m_view->setSource(kMainQml);
    m_chain->window()->init(state.startWindowProps(), hosted);
    // frameSwapped comes from the render thread: several may be queued before the first runs.
    QObject::connect(m_view.get(), &QQuickWindow::frameSwapped, m_view.get(), [this] {
        if (!std::exchange(m_firstFrameSeen, true)) {
            runUnawaited(m_root->initializeAfterFirstFrame());
        }
    });
    m_chain->window()->show();
    if (LinkChannel* channel = processLinkChannel()) {
        channel->setShowWindow([this] {
            if (m_chain && m_chain->window()) {
                m_chain->window()->show();
            }
        });
    }
    m_services->start();
}

void ClientApplication::afterNextFrame(std::function<void()> run) {
    if (!m_view || !m_view->isExposed()) {
        QTimer::singleShot(0, std::move(run));
        return;
    }
    QObject::connect(m_view.get(), &QQuickWindow::frameSwapped, m_view.get(), std::move(run),
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_view->update();
}

void ClientApplication::bindActions() {
    ProviderContainer& container = globalState().container();
    ProviderContainer* c = &container;

    SystemActionHooks system;
    system.destroyTray = [this] {
        if (m_chain && m_chain->tray()) {
            m_chain->tray()->destroy();
        }
    };
    system.updateTray = [this] {
        if (m_chain && m_chain->tray()) {
            m_chain->tray()->update();
        }
    };
    const auto hide = [this] {
        if (m_chain && m_chain->window()) {
            m_chain->window()->hide();
        }
    };
    system.closeWindow = [hide]() -> QCoro::Task<void> {
        hide();
        co_return;
    };
    system.showWindow = [this] {
        if (m_chain && m_chain->window()) {
            m_chain->window()->show();
        }
    };
    system.hideWindow = hide;
    system.back = hide;
    system.isWindowVisible = [this]() -> std::optional<bool> {
        if (m_chain && m_chain->window()) {
            return m_chain->window()->isVisible();
        }
        return std::nullopt;
    };
    // On the UI thread the event loop ends and everything is torn down in order; the watchdog's
    // thread ends the process at once, since the UI thread is stuck.
    system.exitProcess = [] {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            QCoreApplication::exit(0);
        } else {
            ::_exit(0);
        }
    };
    container.read(systemActionProvider)->setHooks(std::move(system));
    container.read(setupActionProvider)->setAuthorizer(&m_services->authorizer());

    ProfilePickers pickers;
    if (Picker* picker = m_services->picker()) {
        pickers.pickFile = [picker] { return picker->pickerFile(); };
        pickers.pickQrCode = [picker] { return picker->pickerConfigQRCode(); };
    }
    container.read(profilesActionProvider)->setPickers(std::move(pickers));
    // The profile screens' file dialogs and clipboard.
    profiles::ProfilesHooks& profileHooks = profiles::profilesHooks();
    if (Picker* picker = m_services->picker()) {
        profileHooks.pickFile = [picker] { return picker->pickerFile(); };
        profileHooks.saveFile = [picker](QString name, QByteArray bytes) {
            return picker->saveFile(std::move(name), std::move(bytes));
        };
        proxies::setProviderFilePicker([picker] { return picker->pickerFile(); });
    }
    profileHooks.copyText = [](QString text) { QGuiApplication::clipboard()->setText(text); };

    // The screens' commands.
    shell::ShellCommands commands;
    commands.attach = [] { return globalState().attach(); };
    commands.connectAndVerify = [c]() -> QCoro::Task<void> {
        auto connecting = c->read(setupActionProvider)->connectAndVerify();
        co_await connecting;
    };
    commands.restartCoreAndStart = [c]() -> QCoro::Task<void> {
        auto restarting = c->read(coreActionProvider)->restartCore(true);
        co_await restarting;
    };
    commands.updateStatus = [c](bool start, bool isInit) -> QCoro::Task<void> {
        auto updating = c->read(setupActionProvider)->updateStatus(start, isInit);
        co_await updating;
    };
    commands.changeMode = [c](Mode mode) -> QCoro::Task<void> {
        c->read(setupActionProvider)->changeMode(mode);
        co_return;
    };
    commands.changeDesktopRoutingMode = [c](Mode mode) -> QCoro::Task<void> {
        auto changing = c->read(setupActionProvider)->changeDesktopRoutingMode(mode);
        co_await changing;
    };
    commands.updateMixedPort = [c](int port) {
        return c->read(setupActionProvider)->updateMixedPort(port);
    };
    commands.toggleBrightness = [c] { toggleBrightness(*c); };
    commands.disableCapture = [c] { return disableCapture(*c); };
    commands.logout = []() -> QCoro::Task<void> {
        if (std::shared_ptr<HostedSessionController> session = hostedSession()) {
            auto leaving = session->logout();
            co_await leaving;
        }
    };
    commands.handleClose = [c]() -> QCoro::Task<void> {
        auto closing = c->read(systemActionProvider)->handleClose();
        co_await closing;
    };
    commands.openWebsite = []() -> QCoro::Task<void> {
        std::optional<QString> appUrl;
        if (std::shared_ptr<HostedSessionController> session = hostedSession()) {
            if (session->guestConfig()) {
                appUrl = session->guestConfig()->appUrl;
            }
        }
        auto opening = openWebsite(appUrl);
        co_await opening;
    };
    commands.openSupportChat = [] { return account::SupportChat::instance()->openFlow(false); };
    // The preferences' and the logs page's export is the desktop services' diagnostics file,
    // offered only where the save dialog exists.
    if (DiagnosticsExport* diagnostics = m_services->diagnostics()) {
        commands.exportDiagnostics = [diagnostics] { return diagnostics->exportLogs(); };
        proxies::setLogsExporter([diagnostics] { return diagnostics->exportLogs(); });
    }
    shell::setShellCommands(std::move(commands));
    // Without a web engine the chat's page opens in the default browser through the client's URL
    // opener; with one, its picture uploads pick a file with the desktop's dialog.
    setSupportUrlOpener([](const QUrl& url) { return globalState().openExternal(url); });
    if (Picker* picker = m_services->picker()) {
        setHostedImagePathPicker([picker] { return picker->pickImage(); });
    }

    // The settings pages' links to the rest of the client.
    settings::SettingsHooks& settingsLinks = settings::settingsHooks();
    settingsLinks.openSupportChat = [] {
        runUnawaited([]() -> QCoro::Task<void> {
            auto opening = account::SupportChat::instance()->openFlow(false);
            co_await opening;
        }());
    };
    settingsLinks.openWebsite = [](const QString& siteAddress) {
        runUnawaited(openWebsite(siteAddress.isEmpty() ? std::nullopt
                                                       : std::optional<QString>(siteAddress)));
    };
    settingsLinks.exitApplication = [this] { runUnawaited(quit()); };
    if (Picker* picker = m_services->picker()) {
        settings::BackupHooks& backupLinks = settings::backupHooks();
        backupLinks.pickFile = [picker] { return picker->pickerFile(); };
        backupLinks.saveFileWithPath = [picker](QString name, QString path) {
            return picker->saveFileWithPath(std::move(name), std::move(path));
        };
    }

    // The account screens' links to the rest of the client.
    account::AccountHooks& hooks = account::accountHooks();
    hooks.syncHostedProfile = [c](QString url) {
        return syncHostedProfileFromUrl(*c, std::move(url));
    };
    hooks.refreshDiscovery = refreshHostedDiscovery;
    hooks.stopProxy = [c]() -> QCoro::Task<void> {
        if (c->read(isStartProvider)) {
            auto stopping = c->read(setupActionProvider)->updateStatus(false, false);
            co_await stopping;
        }
    };
    hooks.switchOffTunAndSystemProxy = [c] { return disableCapture(*c); };
    hooks.openOfficialWebsite = openWebsite;
    // The sign-in form's headset button: the extended route.
    hooks.openSupportChat = []() -> QCoro::Task<void> {
        auto opening = account::SupportChat::instance()->openFlow(true);
        co_await opening;
    };
}

QCoro::Task<void> ClientApplication::refreshHostedDiscovery() {
    HostedApiDiscovery discovery;
    auto refreshing = discovery.refreshRuntime();
    co_await refreshing;
}

QCoro::Task<void> ClientApplication::openWebsite(std::optional<QString> appUrl) {
    HostedWebsiteOpener opener{
        .refreshDiscovery = refreshHostedDiscovery, .openUrl = [](const QUrl& url) {
            const bool web = url.scheme() == u"https" || url.scheme() == u"http";
            return web && QDesktopServices::openUrl(url);
        }};
    auto opening = openHostedOfficialWebsite(std::move(appUrl), std::move(opener));
    co_await opening;
}

AttachSteps ClientApplication::attachSteps() {
    AttachSteps steps;
    steps.updateTray = [this] {
        if (m_chain && m_chain->tray()) {
            m_chain->tray()->update();
        }
    };
    steps.autoUpdateProfiles = [] {
        return globalState().container().read(profilesActionProvider)->autoUpdateProfiles();
    };
    steps.autoCheckUpdate = [] {
        return globalState().container().read(commonActionProvider)->autoCheckUpdate();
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
    steps.initStatus = []() -> QCoro::Task<void> {
        auto starting = globalState().container().read(setupActionProvider)->initStatus();
        co_await starting;
    };
    steps.checkPermissions = [] { checkPermissions(globalState().container()); };
    return steps;
}

void ClientApplication::showStartupError(const FatalErrorReport& report) {
    loadEngine();
    const QUrl shellScreen = PageTable::url(QStringLiteral("initError"));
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
