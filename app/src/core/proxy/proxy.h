#pragma once

// The system-proxy plug-in: "StartProxy" points the desktop's proxy at the core's local
// listener, "StopProxy" clears it. The client reaches it only through `proxyPlugin()`.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace app {

namespace platform {
class SystemProxy;
struct SystemProxyRepair;
} // namespace platform

// The native half of the plug-in. An answer of none counts as success; an error is a failure of
// the call.
class ProxyPlatform {
public:
    virtual ~ProxyPlatform() = default;
    virtual QCoro::Task<std::optional<bool>> startProxy(int port, QStringList bypassDomain) = 0;
    virtual QCoro::Task<std::optional<bool>> stopProxy() = 0;
    // The proxy as the desktop holds it now, for the log.
    virtual QCoro::Task<QString> actualSystemProxy() = 0;
};

// The plug-in over the desktop's settings; each call runs in a worker, since a settings store
// may block. Without desktop settings "StartProxy" answers false, with one warning: answering
// true would let a verified connect call unprotected traffic protected.
class SystemProxyPlatform final : public ProxyPlatform {
public:
    // onRepair: told, on the event loop, when a stop could not put the user's own settings back
    // as they were (their saved copy was damaged); it is logged either way.
    using RepairHandler = std::function<void(const platform::SystemProxyRepair&)>;

    explicit SystemProxyPlatform(std::shared_ptr<platform::SystemProxy> system,
                                 RepairHandler onRepair = {});
    QCoro::Task<std::optional<bool>> startProxy(int port, QStringList bypassDomain) override;
    QCoro::Task<std::optional<bool>> stopProxy() override;
    QCoro::Task<QString> actualSystemProxy() override;

private:
    std::shared_ptr<platform::SystemProxy> m_system;
    RepairHandler m_onRepair;
    bool m_warned = false;
};

// The plug-in facade: forwards to the platform that start-up installed. With none installed,
// every call fails as a call to a missing handler does.
class ProxyPlugin {
public:
    QCoro::Task<std::optional<bool>> startProxy(int port, QStringList bypassDomain);
    QCoro::Task<std::optional<bool>> stopProxy();
    QCoro::Task<QString> actualSystemProxy();

    void setPlatform(std::shared_ptr<ProxyPlatform> platform) { m_platform = std::move(platform); }
    const std::shared_ptr<ProxyPlatform>& platform() const { return m_platform; }

private:
    std::shared_ptr<ProxyPlatform> m_platform;
};

// The process-wide facade.
ProxyPlugin& proxyPlugin();

} // namespace app
