/*
 * Wraps the delay test in a coroutine that catches its exceptions, so control reaches the
 * follow-up on both paths.
 */
#include "proxies/delay_run.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"

namespace app::proxies {

namespace {

QCoro::Task<void> loggedDelayRun(QCoro::Task<void> run, std::function<void()> after) {
    try {
        co_await std::move(run);
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("[APP] Delay test failed: ") + errorText(error));
    }
    // The default is an empty function, and calling one would throw.
    if (after) {
        after();
    }
}

} // namespace

void startDelayRun(QCoro::Task<void> run, std::function<void()> after) {
    runUnawaited(loggedDelayRun(std::move(run), std::move(after)));
}

} // namespace app::proxies
