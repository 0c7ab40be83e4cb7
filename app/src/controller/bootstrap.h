#pragma once

// Start-up: the fixed sequence of steps that must all succeed before the first screen is shown,
// and the one place a failure of any of them ends (a fatal-error report, the error dialog and the
// start-up error screen; the client neither retries nor exits by itself).

#include "common/log/fatal_error.h"
#include "config/brand_config.h"

#include <QCoroTask>
#include <QDateTime>
#include <cstdint>

namespace app {

// The steps, in order.
class BootstrapSteps {
public:
    virtual ~BootstrapSteps() = default;
    virtual QCoro::Task<AppConfig> loadBrand() = 0;
    // The running instance took this start's arguments: this process has nothing more to do.
    virtual QCoro::Task<bool> handOverToRunningInstance() = 0;
    virtual void configureOrlest(const AppConfig& config) = 0;
    virtual QCoro::Task<void> initIpcHost() = 0;
    // The core's channel and its controller, once the pipe host is up.
    virtual void createCore() = 0;
    // Puts back what an interrupted restore left half done, before anything reads the profiles.
    virtual QCoro::Task<void> recoverInterruptedRestore() = 0;
    virtual int64_t osMajorVersion() = 0;
    virtual QCoro::Task<void> initGlobalState(int64_t osMajorVersion) = 0;
    // The start-up log buffer into the new container's log list.
    virtual void flushPendingLog() = 0;
    // The process-wide HTTP rule, the downloads' user agent and the update check's discovery.
    virtual void installHttpOverrides() = 0;
    virtual QDateTime localTime() = 0;
    virtual void prepareHostedSession(const AppConfig& config) = 0;
    virtual void showApplication() = 0;
    // After a failure, before the error screen: the catalogue of the user's language (the stored
    // one when it can be read, else the system's) when the start failed before loading it.
    virtual QCoro::Task<void> loadStartLanguage() = 0;
    virtual void showStartupError(const FatalErrorReport& report) = 0;
};

// The process's own steps; the window and the error screen are the subclass's.
class ProcessBootstrapSteps : public BootstrapSteps {
public:
    QCoro::Task<AppConfig> loadBrand() override;
    QCoro::Task<bool> handOverToRunningInstance() override;
    void configureOrlest(const AppConfig& config) override;
    QCoro::Task<void> initIpcHost() override;
    void createCore() override;
    QCoro::Task<void> recoverInterruptedRestore() override;
    int64_t osMajorVersion() override;
    QCoro::Task<void> initGlobalState(int64_t osMajorVersion) override;
    void flushPendingLog() override;
    void installHttpOverrides() override;
    QDateTime localTime() override;
    void prepareHostedSession(const AppConfig& config) override;
    QCoro::Task<void> loadStartLanguage() override;
};

enum class BootstrapOutcome { shown, handedOver, failed };

// Runs the steps in order; never fails. On a failure the report (source "application-startup")
// is recorded, presented and shown on the start-up error screen.
QCoro::Task<BootstrapOutcome>
bootstrapApplication(BootstrapSteps& steps, FatalErrorReporter& reporter = fatalErrorReporter());

// The kernel's major version; 10, with a warning, when it cannot be read.
int64_t systemMajorVersion(const QString& kernelVersion);

// The accent colour of a KDE desktop's kdeglobals ("[General] AccentColor=r,g,b"), none elsewhere.
std::optional<uint32_t> kdeAccentColor(const QString& kdeglobalsPath);

} // namespace app
