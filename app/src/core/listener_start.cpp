/*
 * Starts the core's listener and, when the core answers that it did not start, moves it to another
 * port and tries again. Each recovery round asks the system for a free port, offers it to the core
 * as a config update, stores it once the core has accepted it, and only then repeats the start.
 * The user's own port change takes the same path of core first and settings second, but under a
 * mutex and without restarting the listener here.
 */
#include "core/listener_start.h"

#include "common/async/async_mutex.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "core/core_controller.h"
#include "core/port_probe.h"

#include <QElapsedTimer>

namespace app {

namespace {

constexpr int kRecoveryAttempts = 3;
// Both bounds are inclusive: 1024 and 49151 pass, 1023 and 49152 are refused. They apply to the
// port a user picks; the recovery stores the system's port without consulting them.
constexpr int64_t kLowestUserPort = 1024;
constexpr int64_t kHighestUserPort = 49151;

} // namespace

QCoro::Task<bool> startListenerWithPortRecovery(CoreController& core,
                                                std::shared_ptr<MixedPortSettings> settings,
                                                int64_t id) {
    QElapsedTimer clock;
    clock.start();
    logInfo(QStringLiteral("[NETWORK] startListener requested id=%1").arg(id));
    bool started = false;
    try {
        started = co_await core.startListener();
    } catch (const std::exception& e) {
        logError(QStringLiteral("[NETWORK] startListener failed id=%1 elapsed_ms=%2 error=%3")
                     .arg(id)
                     .arg(clock.elapsed())
                     .arg(errorTextAndType(e)));
        // An exception ends the start without recovery; only a plain false answer leads to the
        // port change below.
        co_return false;
    }
    const QString completed = QStringLiteral("[NETWORK] startListener completed id=%1 result=%2 "
                                             "elapsed_ms=%3")
                                  .arg(id)
                                  .arg(started ? QStringLiteral("true") : QStringLiteral("false"))
                                  .arg(clock.elapsed());
    if (started) {
        logInfo(completed);
        co_return true;
    }
    logWarning(completed);
    // Errors of the requests below end the start, whose own handling cleans up.
    int attempt = 0;
    while (attempt < kRecoveryAttempts) {
        const std::optional<int> port = findAvailableMixedPort();
        if (!port) {
            break;
        }
        UpdateParams params = settings->updateParams();
        params.mixedPort = *port;
        const QString answer = co_await core.updateConfig(params);
        // Counted before the answer is examined, so a refused config uses up an attempt too. For
        // example, round 1 is refused, round 2 is accepted but the listener stays down, and round
        // 3 starts: the result is true, and the settings were written in rounds 2 and 3.
        attempt += 1;
        if (!answer.isEmpty()) {
            continue;
        }
        // Stored only after the core took the port, so a refused one never reaches the settings.
        // If the retry then fails, this port stays stored until a later round replaces it.
        settings->storeMixedPort(*port);
        QElapsedTimer retry;
        retry.start();
        logInfo(QStringLiteral("[NETWORK] startListener retry requested id=%1 attempt=%2 port=%3")
                    .arg(id)
                    .arg(attempt)
                    .arg(*port));
        const bool retried = co_await core.startListener();
        const QString line = QStringLiteral("[NETWORK] startListener retry completed id=%1 "
                                            "result=%2 attempt=%3 port=%4 elapsed_ms=%5")
                                 .arg(id)
                                 .arg(retried ? QStringLiteral("true") : QStringLiteral("false"))
                                 .arg(attempt)
                                 .arg(*port)
                                 .arg(retry.elapsed());
        if (retried) {
            logInfo(line);
            logInfo(QStringLiteral("Recovered the local proxy listener on a free port (%1)")
                        .arg(*port));
            co_return true;
        }
        logWarning(line);
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> updateMixedPort(CoreController& core,
                                                    std::shared_ptr<MixedPortSettings> settings,
                                                    AsyncMutex& profileApplyMutex, int64_t port) {
    // Tested before the range, so confirming the current port succeeds even when it lies outside
    // the bounds.
    if (port == settings->mixedPort()) {
        co_return std::nullopt;
    }
    if (port < kLowestUserPort || port > kHighestUserPort) {
        co_return QStringLiteral("The proxy port must be between 1024 and 49151.");
    }
    try {
        auto change = [&core, &settings, port]() -> QCoro::Task<std::optional<QString>> {
            // Checked again under the lock, because another change may have stored this port while
            // this one waited.
            if (settings->mixedPort() == port) {
                co_return std::nullopt;
            }
            if (co_await core.isInit()) {
                UpdateParams params = settings->updateParams();
                params.mixedPort = port;
                const QString answer = co_await core.updateConfig(params);
                // An empty answer means accepted. The "not ready" answer is let through as well,
                // so the port is saved just as it is when the core is not initialised; any other
                // text goes back to the caller and leaves the settings unchanged.
                if (!answer.isEmpty() &&
                    answer != QStringLiteral("core configuration is not ready")) {
                    co_return answer;
                }
            }
            settings->storeMixedPort(port);
            co_return std::nullopt;
        };
        co_return co_await profileApplyMutex.synchronized(change);
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Unable to update the mixed proxy port: ") + errorText(e));
        co_return QString::fromUtf8(e.what());
    }
}

} // namespace app
