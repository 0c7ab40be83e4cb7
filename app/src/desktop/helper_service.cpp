/*
 * Checks whether the Windows helper service is up and, when it is not, installs it through one
 * elevated run. checkService joins the service manager's answer with a ping; authorizeCore asks it
 * first and calls registerService only when the helper is not running. registerService folds
 * overlapping calls into one registration, which prepares a result folder, lets runRegistration
 * start the installer and poll for its result file, then cleans up. An OK in that file is not
 * enough: checkService must also report the service as running.
 */
#include "desktop/helper_service.h"

#include "common/async/future.h"
#include "common/log/log.h"
#include "core/helper_hub_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

// Only the part before the first dot counts, so "10.0.19045" gives 10; an empty string, a part
// that is no number, or a value of zero or less ends in the fallback.
int systemVersion(const QString& kernelVersion) {
    bool ok = false;
    const int major = kernelVersion.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (ok && major > 0) {
        return major;
    }
    logWarning(QStringLiteral("Windows version metadata is unavailable (FormatError); using the "
                              "compatibility fallback"));
    return 10;
}

HelperService::HelperService(platform::ServiceControl& control, Settings settings,
                             TimerSource& timers)
    : m_control(control)
    , m_settings(std::move(settings))
    , m_timers(timers) {}

// The ping is sent only when the service manager reports the service active, so a stopped service
// costs no wait. An active service whose ping gives false counts as presence, which makes
// registerService repair it.
QCoro::Task<WindowsHelperServiceStatus> HelperService::checkService() {
    const platform::ServiceQuery query = m_control.query(m_settings.serviceName);
    if (!query.found) {
        co_return WindowsHelperServiceStatus::none;
    }
    if (query.active) {
        auto ping = m_settings.ping();
        if (co_await std::move(ping)) {
            co_return WindowsHelperServiceStatus::running;
        }
    }
    co_return WindowsHelperServiceStatus::presence;
}

QCoro::Task<bool> HelperService::checkIsAdmin() {
    auto status = checkService();
    co_return co_await std::move(status) == WindowsHelperServiceStatus::running;
}

QCoro::Task<AuthorizeCode> HelperService::authorizeCore() {
    auto admin = checkIsAdmin();
    if (co_await std::move(admin)) {
        co_return AuthorizeCode::none;
    }
    auto registered = registerService();
    co_return co_await std::move(registered) ? AuthorizeCode::success : AuthorizeCode::error;
}

QCoro::Task<bool> HelperService::registerService() {
    if (m_pending) {
        // Copied out of the slot, because shareRegistration empties the slot while this caller
        // still waits.
        const Completer<bool> pending = *m_pending;
        co_return co_await pending;
    }
    // The registration may end before it first waits, emptying the slot at once.
    const Completer<bool> done;
    m_pending = done;
    runUnawaited(shareRegistration(this, done, ++m_generation));
    co_return co_await done;
}

// Both outcomes end by completing done, with the value or the stored exception, since the callers
// in registerService wait on nothing else. self is used again after the wait, so the service has
// to outlive a running registration.
QCoro::Task<void> HelperService::shareRegistration(HelperService* self, Completer<bool> done,
                                                   uint64_t generation) {
    std::exception_ptr failure;
    bool result = false;
    try {
        auto run = self->registration();
        result = co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
    }
    // The slot empties first, so that a caller woken below may start the next registration.
    if (self->m_generation == generation) {
        self->m_pending.reset();
    }
    if (failure) {
        done.completeError(failure);
    } else {
        done.complete(result);
    }
}

// registerService can be called without an earlier check, so a helper that already runs ends the
// call here, before any prompt.
QCoro::Task<bool> HelperService::registration() {
    auto first = checkService();
    if (co_await std::move(first) == WindowsHelperServiceStatus::running) {
        co_return true;
    }
    // An empty path must not get through: QDir would take it as the working directory and remove
    // that.
    if (!m_lastResultDir.isEmpty()) {
        QDir(m_lastResultDir).removeRecursively();
    }
    // A fresh folder only this user can enter: no one else can plant or read the result.
    const QString dir =
        QDir(m_settings.tempDir)
            .filePath(QStringLiteral("varnel-helper-%1").arg(m_settings.nowMicros()));
    if (!QDir().mkpath(dir) ||
        !QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        throw StateError(QStringLiteral("The helper's result folder cannot be made: ") + dir);
    }
    // Kept beyond this run, since the rmdir below removes only an empty folder and leaves one that
    // has been written into again.
    m_lastResultDir = dir;
    const QString resultFile =
        QDir(dir).filePath(QStringLiteral("varnel-helper-%1.result").arg(m_settings.nowMicros()));
    std::exception_ptr failure;
    bool result = false;
    try {
        auto run = runRegistration(resultFile);
        result = co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
    }
    // The result file goes on every road, errors included.
    QFile::remove(resultFile);
    QDir().rmdir(dir);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return result;
}

QCoro::Task<bool> HelperService::runRegistration(QString resultFile) {
    // The hub's caller secret exists before the installation reads it.
    loadOrCreateHelperToken(m_settings.tokenFile);
    const QStringList arguments{QStringLiteral("install"), QStringLiteral("--result-file"),
                                resultFile, QStringLiteral("--token-file"), m_settings.tokenFile};
    const std::shared_ptr<platform::ElevatedRun> run =
        m_control.runElevated(m_settings.helperPath, arguments);
    logWarning(QStringLiteral("helper runas: %1 %2 started: %3")
                   .arg(m_settings.helperPath, arguments.join(QLatin1Char(' ')),
                        run ? QStringLiteral("true") : QStringLiteral("false")));
    const QString cancelled = QStringLiteral("TUN helper installation needs administrator rights, "
                                             "which were refused or could not be asked for");
    if (!run) {
        logWarning(cancelled);
        co_return false;
    }
    auto timedOut = std::make_shared<bool>(false);
    const TimerSource::TimerId deadline =
        m_timers.start(std::chrono::duration_cast<std::chrono::milliseconds>(kResultWait),
                       [timedOut] { *timedOut = true; });
    std::optional<QString> content;
    // The file is looked for before the refusal, so a result that exists wins over a refused run.
    // With 250 ms between looks, the 45 s allow about 180 of them.
    while (!*timedOut) {
        if (QFileInfo::exists(resultFile)) {
            QFile file(resultFile);
            // A file that exists but cannot be opened gives an empty string, not an absent one:
            // the wait ends and the missing OK below makes it a failed installation.
            content =
                file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            break;
        }
        // A refused prompt is known at once; no file will come.
        if (run->refused()) {
            break;
        }
        auto wait = sleepFor(kResultPoll, m_timers);
        co_await std::move(wait);
    }
    m_timers.cancel(deadline);
    if (run->refused() && !content) {
        logWarning(cancelled);
        co_return false;
    }
    if (!content) {
        logWarning(
            QStringLiteral("TUN helper installation timed out waiting for the elevated process"));
        co_return false;
    }
    // Only leading white space is skipped before the prefix test: "  OK done" passes, "ERROR 5"
    // and empty text do not.
    const QString trimmedStart = [&] {
        qsizetype i = 0;
        while (i < content->size() && content->at(i).isSpace()) {
            ++i;
        }
        return content->mid(i);
    }();
    if (!trimmedStart.startsWith(QLatin1String("OK"))) {
        logWarning(QStringLiteral("TUN helper installation failed: ") + content->trimmed());
        co_return false;
    }
    WindowsHelperServiceStatus status = WindowsHelperServiceStatus::none;
    // The service may need a moment before it answers. Ten checks have nine pauses of 500 ms
    // between them, so 4.5 s plus the time the checks take.
    for (int attempt = 1; attempt <= kVerifyAttempts; ++attempt) {
        auto check = checkService();
        status = co_await std::move(check);
        if (status == WindowsHelperServiceStatus::running) {
            break;
        }
        if (attempt < kVerifyAttempts) {
            auto wait = sleepFor(kVerifyDelay, m_timers);
            co_await std::move(wait);
        }
    }
    if (status != WindowsHelperServiceStatus::running) {
        logWarning(QStringLiteral("TUN helper installation completed but health verification "
                                  "failed (service: %1, port: %2)")
                       .arg(m_settings.serviceName)
                       .arg(m_settings.port));
        co_return false;
    }
    co_return true;
}

} // namespace app
