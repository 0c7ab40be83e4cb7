#include "client_application.h"

#include "account/access_prompt.h"
#include "account/support_chat.h"

#include "app_host.h"
#include "client_services.h"
#include "common/async/future.h"
#include "common/base/service_slot.h"
#include "common/log/fatal_error.h"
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
#include "controller/root_services.h"
#include "controller/settings_owner.h"
#include "controller/setup_action.h"
#include "controller/system_action.h"
#include "core/core_controller.h"
#include "core/core_service.h"
#include "core/runtime_config/landing_proxy.h"
#include "desktop/desktop_links.h"
#include "desktop/hot_key_manager.h"
#include "desktop/locale_binding.h"
#include "desktop/picker.h"
#include "desktop/render.h"
#include "desktop/sidebar_state.h"
#include "desktop/status_manager.h"
#include "desktop/text_scale.h"
#include "desktop/tray.h"
#include "desktop/window.h"
#include "desktop/window_header.h"
#include "frame/desktop_host.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/node_visibility.h"
#include "hosted/transport/request.h"
#include "kit/frame_pause.h"
#include "kit/theme.h"
#include "l10n/l10n.h"
#include "platform/portal_file_picker.h"
#include "platform/secret_store.h"
#include "platform/termination_signals.h"
#include "platform/web_view.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/qml/page_table.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/view_theme_state.h"
#include "providers/state/proxies_state.h"
#include "qml_dialog_host.h"
#include "screen_services.h"
#include "support/crisp_support_controller.h"
#include "support/hosted_web_view_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace app {

namespace {

const QUrl kMainQml(QStringLiteral("qrc:/qt/qml/Lumeri/App/Main.qml"));

// The loader of the first page once it holds the page: the sign-in gate's screen, or the home
// page without the gate; null before.
const QQuickItem* loadedFirstPage(const QQuickItem* item) {
    const QString name = item->objectName();
    if ((name == QLatin1String("gatePage") || name == QLatin1String("homePageLoader")) &&
        item->property("status").toInt() == 1 /* Loader.Ready */ &&
        item->property("item").value<QObject*>()) {
        return item;
    }
    for (const QQuickItem* child : item->childItems()) {
        if (const QQuickItem* found = loadedFirstPage(child)) {
            return found;
        }
    }
    return nullptr;
}

// Off unless APP_START_PROBE is set (the start benchmark, bench/client_start.cpp, sets it): the
// client prints "start-probe frame <ns> <W>x<H>" once the window's first frame is on the screen
// and "start-probe page <ns> <file>" once a frame holding its first page (that page's QML file)
// is, in nanoseconds of the monotonic clock; with APP_START_PROBE=exit it then quits.
void installStartProbe(QQuickWindow* window, std::function<void()> quit) {
    const QByteArray mode = qgetenv("APP_START_PROBE");
    if (mode.isEmpty()) {
        return;
    }
    struct Probe {
        QByteArray page;                  // the page's file, once the GUI thread has seen it
        std::atomic<bool> inFrame{false}; // in the frame the render thread draws
        std::atomic<bool> framed{false};
        std::atomic<bool> paged{false};
    };
    auto probe = std::make_shared<Probe>();
    const auto nanos = [] {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    };
    // The scene is synchronised right after afterAnimating, the GUI thread waiting until it is:
    // what is loaded then is in that frame.
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [probe, window] {
        if (!probe->page.isEmpty() || !window->contentItem()) {
            return;
        }
        if (const QQuickItem* loader = loadedFirstPage(window->contentItem())) {
            const QString file = loader->property("source").toUrl().fileName();
            probe->page = file.isEmpty() ? QByteArrayLiteral("-") : file.toUtf8();
        }
    });
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [probe] {
            if (!probe->page.isEmpty()) {
                probe->inFrame = true;
            }
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [probe, nanos, quit = std::move(quit), exit = mode == "exit", window] {
            if (!probe->framed.exchange(true)) {
                std::printf("start-probe frame %lld %dx%d\n", nanos(), window->width(),
                            window->height());
                std::fflush(stdout);
            }
            if (probe->inFrame && !probe->paged.exchange(true)) {
                std::printf("start-probe page %lld %s\n", nanos(), probe->page.constData());
                std::fflush(stdout);
                if (exit) {
                    QMetaObject::invokeMethod(window, quit, Qt::QueuedConnection);
                }
            }
        },
        Qt::DirectConnection);
}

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

// This client's life as the screens' services see it.
class ClientApplication::ScreensWindow final : public ClientWindow {
public:
    explicit ScreensWindow(ClientApplication& client)
        : m_client(client) {}
    void quit() override { runUnawaited(m_client.quit()); }

private:
    ClientApplication& m_client;
};

ClientApplication::ClientApplication(Options options)
    : m_options(std::move(options))
    , m_window(std::make_unique<ScreensWindow>(*this)) {}

void ClientApplication::installProcessSlots() {
    // Every timer callback that fails reaches the fatal-error report.
    installGuardedContext();
    // The fatal-error dialog and record speak the language the client shows at the time.
    setFatalErrorTexts([] {
        const AppLocalizations& l = currentAppLocalizations();
        const QString arg = QStringLiteral("%1");
        FatalErrorTexts t;
        t.title = l.fatalRuntimeError();
        t.crashed = l.fatalClientCrashed();
        t.errorId = l.hostedErrorNumber(arg);
        t.logPath = l.hostedDiagnosticLog(arg);
        t.logUnwritable = l.fatalLogUnwritable();
        t.advice = l.fatalAdvice();
        t.unreadableText = l.fatalErrorTextUnreadable();
        t.unreadableStack = l.fatalCallStackUnreadable();
        return t;
    });
    // The landing proxy keeps its record in the same secret store as the secure-file key.
    setHostedLandingProxyStorage(std::make_shared<ProcessSecretStore>());
    // Groups the IP-pool rewrite made are recognised by the data model from here on.
    installHostedIpPoolGroupRule();
    // The support chat: drawn inside the window where the build has a web engine, else its page
    // opens in the default browser through the client's URL opener.
    const platform::UrlOpener openExternal = [](const QUrl& url) {
        return globalState().openExternal(url);
    };
    setSupportUrlOpener(openExternal);
    if (m_options.makeWebView) {
        setSupportWebViewFactory(m_options.makeWebView);
    } else {
        setSupportWebViewFactory(
            [openExternal] { return platform::makeBrowserWebView(openExternal); });
    }
    // The window and tray the system action drives (present once the window is).
    setSystemWindowControl(std::make_shared<ChainWindowControl>(m_chain));
}

namespace {

// The process's steps, ending on the client's window or its start-up error screen.
class ClientBootstrapSteps final : public ProcessBootstrapSteps {
public:
    explicit ClientBootstrapSteps(ClientApplication& client)
        : m_client(client) {}
    void showApplication() override { m_client.showApplication(); }
    void showStartupError(const FatalErrorReport& report) override {
        m_client.showStartupError(report);
    }

private:
    ClientApplication& m_client;
};

} // namespace

void ClientApplication::start() {
    installProcessSlots();
    QTimer::singleShot(0, qApp, [this] { runUnawaited(startUp()); });
}

QCoro::Task<void> ClientApplication::startUp() {
    if (m_options.brandFile) {
        configManager().setReader(brandFileReader(*m_options.brandFile));
    }
    std::unique_ptr<BootstrapSteps> steps = std::make_unique<ClientBootstrapSteps>(*this);
    if (m_options.adjustSteps) {
        steps = m_options.adjustSteps(std::move(steps));
    }
    const BootstrapOutcome outcome = co_await bootstrapApplication(*steps);
    if (outcome == BootstrapOutcome::handedOver) {
        QCoreApplication::exit(0);
    }
}

ClientApplication::~ClientApplication() {
    m_termination.reset();
    // The exit closed the core channel; an end that skipped it (a second termination request
    // ends the event loop at once) closes it here, while the state its waiters read still
    // exists: the channel itself goes after main.
    closeProcessCore();
    setSystemWindowControl({});
    setCoreAuthorizer(nullptr);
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
    uninstallScreenServices();
    AppHost::uninstall();
    DesktopHost::uninstall();
    setHostedImagePathPicker({});
    m_services.reset();
    m_chain.reset();
    m_textScale.reset();
    m_locale.reset();
    m_theme.reset();
    m_view.reset();
    m_engine.reset();
    // What the window and the engine handed to deleteLater goes now: the event loop has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The orderly end is complete: the exit's watchdog has nothing left to end.
    if (globalState().hasContainer()) {
        globalState().container().read(systemActionProvider)->exitCompleted();
    }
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
    m_chain = std::make_unique<DesktopChain>(container, *this, chainOptions);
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

    loadEngine();
    m_view->setTitle(brand.brand.displayName);
    m_chain->attachWindow(m_view.get());
    // The kit's endless animations and tickers stop while the window's frames are paused.
    QObject::connect(
        &m_chain->render(), &Render::pausedChanged, &m_chain->render(),
        [render = &m_chain->render()] { kit::FramePause::instance().setPaused(render->paused()); });
    DesktopHost::install({m_chain->header(), &m_chain->sidebar(), &m_chain->status(),
                          &m_chain->render(), &m_chain->shortcuts(),
                          QUrl(QStringLiteral("qrc:/") + configManager().logoAssetPath())});

    DesktopServices::Parts serviceParts;
    serviceParts.container = &container;
    serviceParts.commands = &m_chain->commands();
    serviceParts.render = &m_chain->render();
    serviceParts.network = this;
    serviceParts.window = m_view.get();
    serviceParts.frames = this;
    // The pickers' open and save dialogs are the desktop's, through its portal; where none
    // answers, the root's, shown by Main.qml in the client's colours and words.
    m_filePicker = std::make_unique<platform::PortalFilePicker>(
        *m_dialogs,
        [] {
            return platform::PortalFilePicker::Texts{currentAppLocalizations().chooseFile(),
                                                     currentAppLocalizations().save()};
        },
        [view = m_view.get()] {
            return platform::portalParentWindow(QGuiApplication::platformName(), view->winId());
        });
    serviceParts.filePicker = m_filePicker.get();
    serviceParts.applicationId = brand.platforms.applicationId;
    serviceParts.displayName = brand.brand.displayName;
    serviceParts.executable = QCoreApplication::applicationFilePath();
    // The edition started with a brand file starts with it again from a link or at login.
    if (m_options.brandFile) {
        serviceParts.launchArguments = {QStringLiteral("--brand"),
                                        QFileInfo(*m_options.brandFile).absoluteFilePath()};
    }
    m_services = std::make_unique<DesktopServices>(std::move(serviceParts));
    // From here on every settings change reaches the settings document through its one owner.
    container.read(settingsOwnerProvider)->follow();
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
    m_locale = std::make_unique<LocaleBinding>(container);

    m_rootSession = std::make_unique<ProcessRootSession>();
    m_orlest = std::make_unique<ProcessOrlestServices>();
    m_rootActions = std::make_unique<ContainerRootActions>(container);
    m_rootScreens = std::make_unique<ClientRootScreens>(m_view);
    m_rootShutdown = std::make_unique<ProcessRootShutdown>(container);
    RootServices services{.sessions = *m_rootSession,
                          .orlest = *m_orlest,
                          .actions = *m_rootActions,
                          .screens = *m_rootScreens,
                          .shutdown = *m_rootShutdown};
    m_root = std::make_unique<ApplicationRoot>(container, std::move(services));
    ApplicationRoot* root = m_root.get();
    AppHost::install({.hosted = hosted,
                      .title = brand.brand.displayName,
                      .dialogs = m_dialogs.get(),
                      .gate = makeSignInGate(*root),
                      .gateSource = root});
    m_root->initState();
    // Back in the foreground: the hosted session renews its lease and retries its restore.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, m_root.get(),
                     [root](Qt::ApplicationState stateNow) {
                         if (stateNow == Qt::ApplicationActive) {
                             root->onResumed();
                         }
                     });

    m_attachSteps = std::make_unique<ClientAttachSteps>(container, *this);
    state.setInitApp(
        [steps = m_attachSteps.get(), &container]() { return runInitApp(container, *steps); });

    // Every lower layer's slot and the global state's services are filled by now: one that is
    // not is a start-up error, not a control that silently does nothing.
    QStringList missing = ServiceSlotBase::missing() + state.missingServices();
    if (!missing.isEmpty()) {
        missing.sort();
        throw StateError(QStringLiteral("The client started without: ") +
                         missing.join(QStringLiteral(", ")));
    }
    installStartProbe(m_view.get(), [this] { runUnawaited(quit()); });
    m_view->setSource(kMainQml);
    m_chain->window()->init(state.startWindowProps(), hosted);
    m_chain->showAtStart([this] { runUnawaited(m_root->initializeAfterFirstFrame()); });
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

    setCoreAuthorizer(&m_services->authorizer());

    // With a web engine, the chat's picture uploads pick a file with the desktop's dialog.
    if (Picker* picker = m_services->picker()) {
        setHostedImagePathPicker([picker] { return picker->pickImage(); });
    }

    // The screens' services: the controller's actions, the desktop's dialogs and this window.
    installScreenServices(
        {.container = &container,
         .window = m_window.get(),
         .picker = m_services->picker(),
         .diagnostics = m_services->diagnostics(),
         .iconCacheDir = QDir(appPath().cacheDir()).filePath(QStringLiteral("icons"))});
}

void ClientApplication::exit() {
    runUnawaited(quit());
}

void ClientApplication::applyAutoLaunch(bool enabled) {
    if (m_services) {
        m_services->autoLaunch().updateStatus(enabled);
    }
}

bool ClientApplication::platformDark() {
    return m_services && m_services->prefersDark();
}

void ClientApplication::onConnectivityChanged(const std::vector<HostedLinkKind>& links) {
    if (m_root) {
        m_root->onConnectivityChanged(links);
    }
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
