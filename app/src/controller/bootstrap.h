#pragma once

// Start-up: the fixed sequence of steps that must all succeed before the first screen is shown,
// and the one place a failure of any of them ends (a fatal-error report, the error dialog and the
// start-up error screen; the client neither retries nor exits by itself).

#include "common/log/fatal_error.h"
#include "config/brand_config.h"

#include <QCoroTask>
#include <QDateTime>
#include <cstdint>
#include <functional>

namespace app {

// The steps, in order. Each is the process's real one unless a test names its own.
struct BootstrapSteps {
    std::function<QCoro::Task<AppConfig>()> loadBrand;
    // The running instance took this start's arguments: this process has nothing more to do.
    std::function<QCoro::Task<bool>()> handOverToRunningInstance;
    std::function<void(const AppConfig&)> configureOrlest;
    std::function<QCoro::Task<void>()> initIpcHost;
    // The core's channel and its controller, once the pipe host is up.
    std::function<void()> createCore;
    // Puts back what an interrupted restore left half done, before anything reads the profiles.
    std::function<QCoro::Task<void>()> recoverInterruptedRestore;
    std::function<int64_t()> osMajorVersion;
    std::function<QCoro::Task<void>(int64_t osMajorVersion)> initGlobalState;
    // The start-up log buffer into the new container's log list.
    std::function<void()> flushPendingLog;
    // The process-wide HTTP rule, the downloads' user agent and the update check's discovery.
    std::function<void()> installHttpOverrides;
    std::function<QDateTime()> localTime;
    std::function<void(const AppConfig&)> prepareHostedSession;
    std::function<void()> showApplication;
    // After a failure, before the error screen: the catalogue of the user's language (the stored
    // one when it can be read, else the system's) when the start failed before loading it.
    std::function<QCoro::Task<void>()> loadStartLanguage;
    std::function<void(const FatalErrorReport&)> showStartupError;

    // The process's own steps; showApplication and showStartupError are the caller's.
    static BootstrapSteps process(std::function<void()> showApplication,
                                  std::function<void(const FatalErrorReport&)> showStartupError);
};

enum class BootstrapOutcome { shown, handedOver, failed };

// Runs the steps in order; never fails. On a failure the report (source "application-startup")
// is recorded, presented and shown on the start-up error screen.
QCoro::Task<BootstrapOutcome>
bootstrapApplication(BootstrapSteps steps, FatalErrorReporter& reporter = fatalErrorReporter());

// The kernel's major version; 10, with a warning, when it cannot be read.
int64_t systemMajorVersion(const QString& kernelVersion);

// The accent colour of a KDE desktop's kdeglobals ("[General] AccentColor=r,g,b"), none elsewhere.
std::optional<uint32_t> kdeAccentColor(const QString& kdeglobalsPath);

} // namespace app
