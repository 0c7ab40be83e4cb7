#include "controller/bootstrap.h"

#include "common/log/common_print.h"
#include "common/log/log.h"
#include "common/storage/preferences.h"
#include "config/config_manager.h"
#include "controller/action_support.h"
#include "controller/core_runtime.h"
#include "controller/desktop_services.h"
#include "controller/global_state.h"
#include "controller/hosted_session_inputs.h"
#include "core/backup/backup_archive.h"
#include "core/ipc_host/ipc_host.h"
#include "desktop/locale_binding.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/session/client_update_discovery.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/transport/http_proxy_rule.h"
#include "hosted/transport/request.h"
#include "l10n/l10n.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>

namespace app {

int64_t systemMajorVersion(const QString& kernelVersion) {
    bool ok = false;
    const int64_t major = kernelVersion.section(u'.', 0, 0).toLongLong(&ok);
    if (ok && major > 0) {
        return major;
    }
    logWarning(QStringLiteral("Windows version metadata is unavailable (FormatException); using "
                              "the compatibility fallback"));
    return 10;
}

std::optional<uint32_t> kdeAccentColor(const QString& kdeglobalsPath) {
    QFile file(kdeglobalsPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    QTextStream in(&file);
    bool general = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            general = line == u"[General]";
            continue;
        }
        if (!general || !line.startsWith(u"AccentColor=")) {
            continue;
        }
        const QStringList parts = line.mid(12).split(u',');
        if (parts.size() != 3) {
            return std::nullopt;
        }
        uint32_t argb = 0xFF000000u;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const int channel = parts[i].trimmed().toInt(&ok);
            if (!ok || channel < 0 || channel > 255) {
                return std::nullopt;
            }
            argb |= uint32_t(channel) << (16 - 8 * i);
        }
        return argb;
    }
    return std::nullopt;
}

namespace {

// What the process-wide HTTP rule reads at each decision: the container's current state.
HttpProxyInputs currentHttpProxyInputs() {
    GlobalState& state = globalState();
    if (!state.hasContainer()) {
        return {};
    }
    ProviderContainer& container = state.container();
    return HttpProxyInputs{.started = container.read(isStartProvider),
                           .suspended = container.read(suspendProvider),
                           .mixedPort = int(container.read(patchClashConfigProvider).mixedPort)};
}

QString kdeglobalsPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kdeglobals"));
}

} // namespace

QCoro::Task<AppConfig> ProcessBootstrapSteps::loadBrand() {
    auto loading = configManager().load();
    std::optional<AppConfig> loaded;
    try {
        loaded = co_await std::move(loading);
    } catch (...) {
        // No edition to name: the lines of the failed start go where the log is.
        commonPrint().releaseHeldLines();
        throw;
    }
    AppConfig config = std::move(*loaded);
    // Each edition keeps its own diagnostics log, as it keeps its own data.
    commonPrint().useEditionFolder(config.platforms.applicationId);
    co_return config;
}

QCoro::Task<bool> ProcessBootstrapSteps::handOverToRunningInstance() {
    // One running client per user and brand, its socket in the private run-time folder.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                               .filePath(configManager().config().brand.id);
    LinkChannel& channel = createProcessLinkChannel(folder, QStringLiteral("instance"));
    co_return channel.handOverOrListen(QCoreApplication::arguments());
}

void ProcessBootstrapSteps::configureOrlest(const AppConfig& config) {
    orlestIdentifierController().configure(config);
}

QCoro::Task<void> ProcessBootstrapSteps::initIpcHost() {
    return IpcHost::instance().init();
}

void ProcessBootstrapSteps::createCore() {
    createProcessCore();
    // The profile road downloads through the client's request helper and saves only what the
    // process's core accepts as a configuration it can run.
    modelServices().downloader = requestProfileDownloader();
    modelServices().validateConfig = [](QString text) {
        return processCoreController()->validateConfigData(std::move(text));
    };
}

QCoro::Task<void> ProcessBootstrapSteps::recoverInterruptedRestore() {
    return recoverInterruptedRestoreTask();
}

int64_t ProcessBootstrapSteps::osMajorVersion() {
    return systemMajorVersion(QSysInfo::kernelVersion());
}

QCoro::Task<void> ProcessBootstrapSteps::initGlobalState(int64_t version) {
    GlobalStateInitOptions options;
    options.platformAccentColor = [] { return kdeAccentColor(kdeglobalsPath()); };
    options.overrides.push_back(coreControllerProvider.overrideWithValue(processCoreController()));
    return globalState().init(version, std::move(options));
}

void ProcessBootstrapSteps::flushPendingLog() {
    commonPrint().setLogSink([](const Log& log) {
        GlobalState& state = globalState();
        if (!state.hasContainer()) {
            return false;
        }
        state.container().notifier(logsProvider)->add(log);
        return true;
    });
    commonPrint().flushPending();
}

void ProcessBootstrapSteps::installHttpOverrides() {
    setHttpProxyInputsReader(currentHttpProxyInputs);
    VarnelHttpOverrides::install();
    request().setGlobalUserAgent([] { return globalState().ua(); });
    installHostedClientUpdateDiscovery();
}

QDateTime ProcessBootstrapSteps::localTime() {
    return QDateTime::currentDateTime();
}

void ProcessBootstrapSteps::prepareHostedSession(const AppConfig& config) {
    ::app::prepareHostedSession(hostedSessionInputs(config.security));
}

QCoro::Task<void> ProcessBootstrapSteps::loadStartLanguage() {
    if (globalState().hasContainer()) {
        co_return; // the start read the settings and loaded their language
    }
    std::optional<QString> stored;
    try {
        auto reading = preferences().getConfigMap();
        const std::optional<Json> map = co_await std::move(reading);
        if (map && map->is_object()) {
            const Json& setting = map->value("appSettingProps", Json::object());
            if (setting.is_object() && setting.contains("locale") &&
                setting["locale"].is_string()) {
                stored = QString::fromStdString(setting["locale"].get<std::string>());
            }
        }
    } catch (const std::exception& e) {
        // The settings are out of reach (the cause of the failure, maybe): the system's.
        logWarning(QStringLiteral("The stored language cannot be read: ") + errorText(e));
    }
    AppLocalizations::load(chosenLocale(stored));
}

QCoro::Task<BootstrapOutcome> bootstrapApplication(BootstrapSteps& steps,
                                                   FatalErrorReporter& reporter) {
    std::exception_ptr failure;
    try {
        auto loading = steps.loadBrand();
        std::optional<AppConfig> loaded;
        try {
            loaded = co_await loading;
        } catch (const std::exception& e) {
            // Said as the brand file's fault, whichever check refused it.
            throw StateError(QStringLiteral("The brand file cannot be used: ") + errorText(e));
        }
        const AppConfig config = std::move(*loaded);
        // A second start hands its arguments (a deep link) to the running client and ends.
        auto handOver = steps.handOverToRunningInstance();
        if (co_await handOver) {
            co_return BootstrapOutcome::handedOver;
        }
        hostedConfig().configure(HostedSiteConfig::fromAppConfig(config));
        if (config.brand.id == u"orlest") {
            steps.configureOrlest(config);
        }
        auto ipc = steps.initIpcHost();
        co_await ipc;
        steps.createCore();
        auto recovered = steps.recoverInterruptedRestore();
        co_await recovered;
        const int64_t version = steps.osMajorVersion();
        auto init = steps.initGlobalState(version);
        co_await init;
        steps.flushPendingLog();
        steps.installHttpOverrides();
        if (hostedConfig().site().enabled) {
            const ThemeMode mode = hostedThemeModeForLocalTime(steps.localTime());
            globalState().container().notifier(themeSettingProvider)->update([mode](ThemeProps p) {
                p.themeMode = mode;
                return p;
            });
            steps.prepareHostedSession(config);
        }
        steps.showApplication();
        co_return BootstrapOutcome::shown;
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen speaks the user's language even when the start ended before the settings.
    try {
        auto loadingLanguage = steps.loadStartLanguage();
        co_await std::move(loadingLanguage);
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("The language of the start-up error screen: ") + errorText(e));
    }
    // The error screen says why the start failed and carries the report's id and text; the crash
    // dialog beside it would call an expected condition (a bad brand file, a full disk) a bug.
    const FatalErrorReport report =
        reporter.record(failure, std::nullopt, FatalErrorReporter::kStartupSource);
    try {
        steps.showStartupError(report);
    } catch (...) {
        // The last resort: the report's dialog.
        logWarning(QStringLiteral("The start-up error screen cannot be shown: ") +
                   errorLogText(std::current_exception()));
        reporter.present(report);
    }
    co_return BootstrapOutcome::failed;
}

} // namespace app
