#pragma once

// The user's own landing server (SOCKS5 or HTTP) through which hosted traffic finally leaves:
// the client dials it through one of the subscription's policy groups (the entry group), so the
// path is client, airport node, landing server, destination. The record, its secret-store entry,
// the process-wide controller, and the rewrite of a Clash configuration map that adds it.

#include "common/data/json.h"
#include "platform/secret_store.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

enum class HostedLandingProtocol { socks5, http };

QString hostedLandingProtocolName(HostedLandingProtocol protocol);

struct HostedLandingProxyConfig {
    bool enabled = false;
    HostedLandingProtocol protocol = HostedLandingProtocol::socks5;
    QString name;
    QString server;
    int64_t port = 1080;
    QString username;
    QString password;
    bool udp = true;
    QString entryGroupName;

    bool isConfigured() const;
    bool isActive() const { return enabled && isConfigured(); }
    HostedLandingProxyConfig copyWith(bool enabled) const;

    Json toJson() const;
    // Lenient: never fails, every missing or odd value takes its default.
    static HostedLandingProxyConfig fromJson(const Json& map);

    bool operator==(const HostedLandingProxyConfig&) const = default;
};

inline constexpr const char* kLandingProxyName = "__QUILL_LANDING_PROXY__";
inline constexpr const char* kLandingGroupName = "__QUILL_LANDING_GROUP__";

// The configuration with the landing proxy, its hidden group and the entry group's rules
// redirected to that group; the map itself when landing is null or not active. Fails with
// FormatError when the configuration cannot carry it.
Json injectHostedLandingProxy(Json config, const Json& landing);

// The entry "landing.proxy.v1" of the secret store. Calls block on the store, so they run in a
// worker.
class SecureHostedLandingProxyStore {
public:
    explicit SecureHostedLandingProxyStore(std::shared_ptr<platform::SecureValueStorage> storage);

    static QString entryKey() { return QStringLiteral("landing.proxy.v1"); }

    // None when nothing usable is stored; an undecodable entry is deleted. A failing store
    // reaches the caller.
    QCoro::Task<std::optional<HostedLandingProxyConfig>> read();
    QCoro::Task<> write(HostedLandingProxyConfig config);
    QCoro::Task<> clear();

private:
    std::shared_ptr<platform::SecureValueStorage> m_storage;
};

class HostedLandingProxyController {
public:
    explicit HostedLandingProxyController(SecureHostedLandingProxyStore store);

    QCoro::Task<> initialize();
    // Fails with FormatError "Invalid landing proxy configuration." for an enabled config that
    // is not configured; nothing is stored then.
    QCoro::Task<> save(HostedLandingProxyConfig config);
    QCoro::Task<> clear();

    const HostedLandingProxyConfig& config() const { return m_config; }
    bool initialized() const { return m_initialized; }
    bool isActive() const { return m_config.isActive(); }
    // The current config's JSON map while it is active, else null.
    Json activeConfigMap() const;

    // Called after every change.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

private:
    void notify();

    SecureHostedLandingProxyStore m_store;
    HostedLandingProxyConfig m_config;
    bool m_initialized = false;
    int m_nextListener = 0;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
};

// The secret store the landing proxy is kept in; the composition root installs the process's
// (a slot checked at the end of start-up). Empty clears it.
void setHostedLandingProxyStorage(std::shared_ptr<platform::SecureValueStorage> storage);
// The process-wide controller, created on first use.
HostedLandingProxyController& hostedLandingProxy();

} // namespace app
