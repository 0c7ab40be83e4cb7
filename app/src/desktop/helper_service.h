#pragma once

// The helper service that runs the core with raised rights for TUN: whether it runs and answers
// as the helper of this build, and its installation or repair behind one elevation prompt.

#include "common/async/completer.h"
#include "common/async/timer_source.h"
#include "models/enum/enums.h"
#include "platform/service_control.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace app {

// The operating system's major version as the core's start-up wants it: the kernel's major
// number; 10 with a warning when it cannot be read.
int systemVersion(const QString& kernelVersion);

class HelperService {
public:
    static constexpr std::chrono::seconds kResultWait{45};
    static constexpr std::chrono::milliseconds kResultPoll{250};
    static constexpr int kVerifyAttempts = 10;
    static constexpr std::chrono::milliseconds kVerifyDelay{500};

    struct Settings {
        QString serviceName;
        int port = 0;
        // The helper program next to the client's.
        QString helperPath;
        // Where each registration makes its private result folder.
        QString tempDir;
        // The hub's caller secret, handed to the installation.
        QString tokenFile;
        // The hub's ping, true only for this build's core digest.
        std::function<QCoro::Task<bool>()> ping;
        std::function<int64_t()> nowMicros;
    };

    HelperService(platform::ServiceControl& control, Settings settings,
                  TimerSource& timers = systemTimerSource());

    // none: not installed or the service manager says nothing; presence: installed but not
    // running or not answering as this build's helper; running.
    QCoro::Task<WindowsHelperServiceStatus> checkService();
    // Installs or repairs the service unless it runs; true when it runs and answers afterwards.
    // Concurrent callers share one run and its one prompt.
    QCoro::Task<bool> registerService();

    QCoro::Task<bool> checkIsAdmin();
    // none: nothing to do; success: installed and verified; error.
    QCoro::Task<AuthorizeCode> authorizeCore();

private:
    QCoro::Task<bool> registration();
    QCoro::Task<bool> runRegistration(QString resultFile);
    static QCoro::Task<void> shareRegistration(HelperService* self, Completer<bool> done,
                                               uint64_t generation);

    platform::ServiceControl& m_control;
    Settings m_settings;
    TimerSource& m_timers;
    std::optional<Completer<bool>> m_pending;
    uint64_t m_generation = 0;
    // The result folder of the last registration: a helper that writes after the wait ended
    // recreates it, so the next registration clears it first.
    QString m_lastResultDir;
};

} // namespace app
