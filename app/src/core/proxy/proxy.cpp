/*
 * Forwards proxy calls from a process-wide facade to the installed platform object, whose desktop
 * implementation runs the settings calls in a worker and awaits the result. Logging about damaged
 * settings and the repair callback come after that await, outside the worker. Starting or stopping
 * with no platform installed throws StateError.
 */
#include "core/proxy/proxy.h"

#include "common/async/background.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "platform/system_proxy.h"

namespace app {

SystemProxyPlatform::SystemProxyPlatform(std::shared_ptr<platform::SystemProxy> system,
                                         RepairHandler onRepair)
    : m_system(std::move(system))
    , m_onRepair(std::move(onRepair)) {}

QCoro::Task<std::optional<bool>> SystemProxyPlatform::startProxy(int port,
                                                                 QStringList bypassDomain) {
    // The worker gets its own shared pointer and copies of the arguments, so it does not reach
    // through this object while it runs.
    auto system = m_system;
    auto work = [system, port, bypassDomain] { return system->start(port, bypassDomain); };
    const bool result = co_await runInBackground(std::move(work));
    // One warning per object: the flag is not reset, so later failures return false silently.
    if (!result && !m_warned) {
        m_warned = true;
        logWarning(QStringLiteral("[NETWORK] system proxy unavailable: ") + system->describe());
    }
    co_return result;
}

QCoro::Task<std::optional<bool>> SystemProxyPlatform::stopProxy() {
    auto system = m_system;
    auto work = [system] {
        const bool stopped = system->stop();
        // Taken in the same job, right after the stop, so the repair travels back together with
        // that stop's result.
        return std::make_pair(stopped, system->takeRepair());
    };
    const auto [stopped, repair] = co_await runInBackground(std::move(work));
    if (repair) {
        logWarning(QStringLiteral("[NETWORK] the saved system proxy settings were damaged: ") +
                   repair->reason);
        if (m_onRepair) {
            m_onRepair(*repair);
        }
    }
    co_return stopped;
}

QCoro::Task<QString> SystemProxyPlatform::actualSystemProxy() {
    auto system = m_system;
    auto work = [system] { return system->describe(); };
    co_return co_await runInBackground(std::move(work));
}

QCoro::Task<std::optional<bool>> ProxyPlugin::startProxy(int port, QStringList bypassDomain) {
    // A local copy keeps the platform alive until the awaited call ends, even if setPlatform()
    // replaces the member meanwhile.
    auto platform = m_platform;
    if (!platform) {
        throw StateError("No implementation found for method StartProxy on channel proxy");
    }
    co_return co_await platform->startProxy(port, std::move(bypassDomain));
}

QCoro::Task<std::optional<bool>> ProxyPlugin::stopProxy() {
    auto platform = m_platform;
    if (!platform) {
        throw StateError("No implementation found for method StopProxy on channel proxy");
    }
    co_return co_await platform->stopProxy();
}

QCoro::Task<QString> ProxyPlugin::actualSystemProxy() {
    auto platform = m_platform;
    if (!platform) {
        // Answers with a text instead of throwing, unlike start and stop.
        co_return QStringLiteral("no system proxy handler");
    }
    co_return co_await platform->actualSystemProxy();
}

ProxyPlugin& proxyPlugin() {
    // Built on the first call and shared by all later ones.
    static ProxyPlugin instance;
    return instance;
}

} // namespace app
