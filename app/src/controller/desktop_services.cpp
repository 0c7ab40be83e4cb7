/*
 * Settles at process start whether this client runs or gives its link to one that already does,
 * then builds the services around the main window. LinkChannel tries to send first and listens
 * only when nobody answered; the link a new primary keeps for itself enters the same LinkManager
 * as those of later starts. DesktopServices fills in the platform pieces its caller left null,
 * builds its managers on them in the constructor, and starts following live events only in
 * start(). Its destructor takes back the colour-scheme handler and, where installed, the
 * diagnostics exporter, since both hold raw pointers to its members.
 */
#include "controller/desktop_services.h"

#include "common/base/brand.h"
#include "common/base/constant.h"
#include "common/base/errors.h"
#include "common/log/common_print.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "controller/global_state.h"
#include "core/core_digest.h"
#include "core/helper_hub_client.h"
#include "desktop/app_state_manager.h"
#include "desktop/connectivity_manager.h"
#include "desktop/desktop_links.h"
#include "desktop/diagnostics_export.h"
#include "desktop/helper_service.h"
#include "desktop/picker.h"
#include "hosted/gateway/diagnostic_crypto.h"
#include "l10n/l10n.h"
#include "platform/color_scheme.h"
#include "platform/desktop_entries.h"
#include "platform/os_info.h"
#include "platform/service_control.h"
#include "platform/single_instance.h"
#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace app {

QString startLink(const QStringList& arguments) {
    // Index 0 is skipped because by convention it holds the program's own path, not an argument.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments[i]);
        if (url.isValid() && urlSchemes().contains(url.scheme(), Qt::CaseInsensitive)) {
            return arguments[i];
        }
    }
    return {};
}

std::vector<HostedLinkKind>
hostedLinkKinds(const std::vector<platform::ConnectivityResult>& kinds) {
    // Order and duplicates are kept, so {wifi, vpn} stays {wifi, vpn}. An empty input gives an
    // empty list, which is not the same as a list holding none.
    std::vector<HostedLinkKind> links;
    for (platform::ConnectivityResult kind : kinds) {
        switch (kind) {
        case platform::ConnectivityResult::wifi:
            links.push_back(HostedLinkKind::wifi);
            break;
        case platform::ConnectivityResult::ethernet:
            links.push_back(HostedLinkKind::ethernet);
            break;
        case platform::ConnectivityResult::vpn:
            links.push_back(HostedLinkKind::vpn);
            break;
        case platform::ConnectivityResult::none:
            links.push_back(HostedLinkKind::none);
            break;
        }
    }
    return links;
}

// --- link channel ---

LinkChannel::LinkChannel(QString folder, QString name)
    : m_instance(std::make_unique<platform::SingleInstance>(std::move(folder), std::move(name)))
    , m_links([this] {
        // Looked up when the call comes, so setShowWindow may follow construction; until then a
        // request for the window does nothing.
        if (m_showWindow) {
            m_showWindow();
        }
    }) {
    // m_links is the receiver, so Qt drops this connection when it is destroyed. It is declared
    // after m_instance and therefore goes first, leaving no message to reach a dead object.
    QObject::connect(m_instance.get(), &platform::SingleInstance::messageReceived, &m_links,
                     &LinkManager::receive);
}

LinkChannel::~LinkChannel() = default;

bool LinkChannel::handOverOrListen(const QStringList& arguments) {
    const QString link = startLink(arguments);
    // Sent even when the link is empty, because the running client must still hear of this start.
    // Listening first would be wrong: only a failed send suggests that the role may be free.
    if (m_instance->sendToPrimary(link)) {
        logInfo(QStringLiteral("The running client took this start's arguments"));
        return true;
    }
    switch (m_instance->listen()) {
    case platform::SingleInstance::Role::primary:
        break;
    case platform::SingleInstance::Role::secondary: {
        // Another start holds the lock: it won a race with this one and is about to listen.
        // This start ends either way; two clients never run over one data folder.
        QElapsedTimer waited;
        waited.start();
        // The time is checked only after a failed try, so at least one try is made and the total
        // can pass the 5000 ms limit by the length of the last one. A failure at 4990 ms still
        // sleeps 50 ms and tries once more; a failure at 5040 ms gives up.
        while (!m_instance->sendToPrimary(link, 500)) {
            if (waited.elapsed() >= kHandOverWait.count()) {
                logWarning(QStringLiteral("Another start of the client runs but did not take "
                                          "this start's arguments; ending"));
                return true;
            }
            // The pause keeps the loop from spinning when a send fails at once. It blocks the
            // thread, so no events are handled meanwhile.
            QThread::msleep(50);
        }
        logInfo(QStringLiteral("The running client took this start's arguments"));
        return true;
    }
    case platform::SingleInstance::Role::unavailable:
        logWarning(QStringLiteral("Links of later starts cannot reach this client: the socket in "
                                  "the private run-time folder is unavailable"));
        break;
    }
    // Reached only when this process becomes the running client, with or without a working socket.
    // Its own link is queued the way a later start's would be.
    if (!link.isEmpty()) {
        m_links.receive(link);
    }
    return false;
}

namespace {
// Returns the owning pointer by reference so that reading, creating and resetting work on one
// slot, which is empty until the channel is created.
std::unique_ptr<LinkChannel>& linkChannelSlot() {
    static std::unique_ptr<LinkChannel> channel;
    return channel;
}
} // namespace

LinkChannel* processLinkChannel() {
    return linkChannelSlot().get();
}

LinkChannel& createProcessLinkChannel(QString folder, QString name) {
    // A second creation fails instead of replacing the channel, since that would destroy the
    // object which earlier callers still hold by pointer or reference.
    if (linkChannelSlot()) {
        throw StateError("The link channel has already been created");
    }
    linkChannelSlot() = std::make_unique<LinkChannel>(std::move(folder), std::move(name));
    return *linkChannelSlot();
}

void resetProcessLinkChannelForTesting() {
    linkChannelSlot().reset();
}

// --- services ---

namespace {

platform::DesktopEntryPlace entryPlace(const DesktopServices::Parts& parts) {
    // On Linux without XDG overrides these are ~/.local/share/applications and ~/.config.
    return {.applicationsDir =
                QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                    .filePath(QStringLiteral("applications")),
            .configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
            .applicationId = parts.applicationId,
            .displayName = parts.displayName,
            .executable = parts.executable,
            .arguments = parts.launchArguments};
}

HelperService::Settings helperSettings() {
    const QString tokenFile = QDir(appPath().homeDir()).filePath(QStringLiteral("helper.token"));
    HelperService::Settings settings;
    settings.serviceName = appHelperService();
    settings.port = helperPort();
    settings.helperPath = appPath().helperPath();
    settings.tempDir = QDir::tempPath();
    settings.tokenFile = tokenFile;
    // The token is loaded again for each ping, so a token file that changed since the last one is
    // noticed. If loading fails, the ping still goes out with no token. The capture is read only
    // before the co_await: a coroutine lambda's captures live in the closure, not in the
    // coroutine's frame.
    settings.ping = [tokenFile]() -> QCoro::Task<bool> {
        std::optional<QString> token;
        try {
            token = loadOrCreateHelperToken(tokenFile);
        } catch (const std::exception& e) {
            logWarning(
                QStringLiteral("The helper's token is unavailable (%1)").arg(errorTypeName(e)));
        }
        HelperHubClient hub(
            {.port = helperPort(), .expectedCoreDigest = expectedCoreDigest(), .token = token});
        // The task and the hub are both locals of the coroutine, so they stay alive until the ping
        // has finished.
        auto pinging = hub.ping();
        co_return co_await pinging;
    };
    // Microseconds in scale but milliseconds in resolution: 1700000000123 becomes
    // 1700000000123000, and two calls within one millisecond give the same value.
    settings.nowMicros = [] { return QDateTime::currentMSecsSinceEpoch() * 1000; };
    return settings;
}

// Lets the setup action reach HelperService through the CoreAuthorizer interface. It only borrows
// the helper, which DesktopServices declares earlier and so destroys later.
class HelperAuthorizer final : public CoreAuthorizer {
public:
    explicit HelperAuthorizer(HelperService& helper)
        : m_helper(helper) {}
    QCoro::Task<AuthorizeCode> authorizeCore() override {
        auto authorizing = m_helper.authorizeCore();
        co_return co_await authorizing;
    }

private:
    HelperService& m_helper;
};

// Awaits nothing; it is a coroutine to fit the task-returning function that Picker is given.
QCoro::Task<QString> downloadsFolder() {
    co_return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// The save dialog leaves overwriting to the client, which asks here.
QCoro::Task<bool> confirmReplace(QString path) {
    const AppLocalizations& texts = currentAppLocalizations();
    auto asking = globalState().showMessage(
        texts.replaceFileMessage(QFileInfo(path).fileName()),
        MessageOptions{.title = texts.replaceFileTitle(), .confirmText = texts.replace()});
    const std::optional<bool> answer = co_await std::move(asking);
    // A dialog that ends without an answer counts as a refusal, so replacing a file takes an
    // explicit yes.
    co_return answer.value_or(false);
}

} // namespace

DesktopServices::DesktopServices(Parts parts)
    : m_parts(std::move(parts)) {
    // Built from m_parts because the parameter has already been moved from. Both desktop-entry
    // defaults below share it.
    const platform::DesktopEntryPlace place = entryPlace(m_parts);
    // The defaults must be in place before the managers are made, as some of those are constructed
    // on references to these pieces. m_parts is the first member, so the pieces also outlive the
    // managers.
    if (!m_parts.colorScheme) {
        m_parts.colorScheme = std::make_unique<platform::ColorSchemeWatcher>();
    }
    if (!m_parts.connectivity) {
        m_parts.connectivity = std::make_unique<platform::ConnectivityMonitor>();
    }
    if (!m_parts.urlSchemes) {
        m_parts.urlSchemes = std::make_unique<platform::XdgUrlSchemes>(place);
    }
    if (!m_parts.launchAtLogin) {
        m_parts.launchAtLogin = std::make_unique<platform::XdgLaunchAtLogin>(place);
    }
    if (!m_parts.serviceControl) {
        m_parts.serviceControl = std::make_unique<platform::SystemdServiceControl>();
    }
    // The container, commands and render have no fallback and are dereferenced here, so the caller
    // must set all three.
    m_appState =
        std::make_unique<AppStateManager>(*m_parts.container, *m_parts.commands, *m_parts.render,
                                          AppStateManager::Options{.frames = m_parts.frames});
    m_connectivity = std::make_unique<ConnectivityManager>(
        *m_parts.container,
        [network = m_parts.network](const std::vector<platform::ConnectivityResult>& kinds) {
            // Without a listener the changes are dropped. The pointer is borrowed, so a listener
            // that is given has to outlive the connectivity manager.
            if (network) {
                network->onConnectivityChanged(hostedLinkKinds(kinds));
            }
        });
    m_autoLaunch = std::make_unique<AutoLaunch>(*m_parts.launchAtLogin);
    m_helper = std::make_unique<HelperService>(*m_parts.serviceControl, helperSettings());
    m_authorizer = std::make_unique<HelperAuthorizer>(*m_helper);
    if (m_parts.filePicker) {
        // The picker comes before the diagnostics because diagnosticsSources() takes its raw
        // pointer.
        m_picker = std::make_unique<Picker>(*m_parts.filePicker, downloadsFolder, confirmReplace);
        m_diagnostics = std::make_unique<DiagnosticsExport>(diagnosticsSources());
        // The logs page's export, installed with the services so that the end of start-up finds
        // it.
        setDiagnosticsExporter(
            [diagnostics = m_diagnostics.get()] { return diagnostics->exportLogs(); });
    }
}

DiagnosticsExport::Sources DesktopServices::diagnosticsSources() {
    // The fallback needs the application object to exist already. The same path also selects the
    // crash-report directory below.
    const QString executable =
        m_parts.executable.isEmpty() ? QCoreApplication::applicationFilePath() : m_parts.executable;
    DiagnosticsExport::Sources sources;
    sources.container = m_parts.container;
    sources.picker = m_picker.get();
    sources.print = &commonPrint();
    sources.clientVersion = QCoreApplication::applicationVersion();
    sources.executablePath = executable;
    sources.crashReportDir = crashReportDirectory(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), executable);
    // Passed as functions, so the device details and the temporary path are worked out when asked
    // for, not when the services are built.
    sources.deviceInfo = [] { return platform::deviceInfo(); };
    sources.seal = [](const QString& text) { return DiagnosticLogCrypto::seal(text); };
    sources.tempFilePath = [] { return appPath().tempFilePath(); };
    return sources;
}

DesktopServices::~DesktopServices() {
    // Cleared only if this object installed it, which it does only with a file picker; the
    // exporter's lambda points at m_diagnostics.
    if (m_diagnostics) {
        setDiagnosticsExporter({});
    }
    m_connectivity.reset();
    if (m_parts.colorScheme) {
        // m_appState is destroyed before m_parts, which owns the watcher, so a colour change in
        // between would call a dead manager through the handler's raw pointer.
        m_parts.colorScheme->setHandler({});
    }
}

void DesktopServices::start() {
    m_appState->followApplication();
    if (m_parts.window) {
        m_appState->followPointer(m_parts.window);
    }
    AppStateManager* appState = m_appState.get();
    // The new value is ignored: the manager is told only that brightness changed. The constructor
    // has made sure that the watcher exists.
    m_parts.colorScheme->setHandler([appState](bool) { appState->onBrightnessChanged(); });
    m_followingNetwork = m_connectivity->follow(*m_parts.connectivity);
    // Not fatal: start-up goes on, and followingNetwork() reports the outcome.
    if (!m_followingNetwork) {
        logWarning(QStringLiteral("Network changes cannot be followed on this system"));
    }
    registerUrlSchemes(*m_parts.urlSchemes);
}

bool DesktopServices::prefersDark() const {
    return m_parts.colorScheme->prefersDark();
}

} // namespace app
