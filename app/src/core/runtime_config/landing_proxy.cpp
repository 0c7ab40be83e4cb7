#include "core/runtime_config/landing_proxy.h"

#include "common/async/background.h"
#include "common/base/errors.h"
#include "common/log/log.h"

#include <QRegularExpression>
#include <QStringList>
#include <mutex>

namespace app {

namespace {

QString landingText(const Json& v) {
    if (v.is_string()) {
        return toQ(v.get<std::string>());
    }
    if (v.is_null()) {
        return {};
    }
    return toQ(v.dump());
}

// The text form of a list's elements; anything else gives an empty list.
std::vector<QString> landingStringList(const Json& v) {
    std::vector<QString> out;
    if (v.is_array()) {
        out.reserve(v.size());
        for (const auto& e : v) {
            out.push_back(landingText(e));
        }
    }
    return out;
}

// The map elements of a list, in order; anything else gives an empty list.
Json landingMapList(const Json& v) {
    Json out = Json::array();
    if (v.is_array()) {
        for (const auto& e : v) {
            if (e.is_object()) {
                out.push_back(e);
            }
        }
    }
    return out;
}

bool isRuleOption(const QString& piece) {
    const QString p = piece.trimmed().toLower();
    return p == QLatin1String("no-resolve") || p == QLatin1String("src");
}

// Index of the target piece, or -1 when the rule has none.
qsizetype targetIndex(const QStringList& pieces) {
    for (qsizetype i = pieces.size() - 1; i > 0; --i) {
        if (!isRuleOption(pieces[i])) {
            return i;
        }
    }
    return -1;
}

std::optional<QString> ruleTarget(const QString& rule) {
    const QStringList pieces = rule.split(QLatin1Char(','));
    const qsizetype at = targetIndex(pieces);
    if (at < 0) {
        return std::nullopt;
    }
    return pieces[at].trimmed();
}

Json rewriteRules(const std::vector<QString>& rules, const QString& entry, bool& used) {
    Json out = Json::array();
    for (const QString& rule : rules) {
        QStringList pieces = rule.split(QLatin1Char(','));
        const qsizetype at = targetIndex(pieces);
        if (at >= 0 && pieces[at].trimmed() == entry) {
            used = true;
            pieces[at] = QString::fromLatin1(kLandingGroupName);
            out.push_back(toStd(pieces.join(QLatin1Char(','))));
        } else {
            out.push_back(toStd(rule));
        }
    }
    return out;
}

std::optional<QString> resolveEntryGroup(const Json& groups, const std::vector<QString>& rules,
                                         const HostedLandingProxyConfig& config) {
    QStringList selectable;
    for (const auto& g : groups) {
        const QString name = landingText(g.value("name", Json())).trimmed();
        if (!name.isEmpty() && name != QLatin1String(kLandingGroupName)) {
            selectable.push_back(name);
        }
    }
    const QString preferred = config.entryGroupName.trimmed();
    if (!preferred.isEmpty() && selectable.contains(preferred)) {
        return preferred;
    }
    for (auto it = rules.rbegin(); it != rules.rend(); ++it) {
        if (auto target = ruleTarget(*it); target && selectable.contains(*target)) {
            return target;
        }
    }
    for (const auto& g : groups) {
        const QString name = landingText(g.value("name", Json())).trimmed();
        if (!name.isEmpty() && name != QLatin1String("GLOBAL") &&
            landingText(g.value("type", Json())).toLower() == QLatin1String("select")) {
            return name;
        }
    }
    return std::nullopt;
}

} // namespace

QString hostedLandingProtocolName(HostedLandingProtocol protocol) {
    return protocol == HostedLandingProtocol::http ? QStringLiteral("http")
                                                   : QStringLiteral("socks5");
}

bool HostedLandingProxyConfig::isConfigured() const {
    static const QRegularExpression space(QStringLiteral("\\s"));
    const QString host = server.trimmed();
    return !host.isEmpty() && !host.contains(space) && !host.contains(QLatin1String("://")) &&
           !host.contains(QLatin1Char('/')) && port >= 1 && port <= 65535;
}

HostedLandingProxyConfig HostedLandingProxyConfig::copyWith(bool enabled) const {
    HostedLandingProxyConfig copy = *this;
    copy.enabled = enabled;
    return copy;
}

Json HostedLandingProxyConfig::toJson() const {
    Json j = Json::object();
    j["enabled"] = enabled;
    j["protocol"] = toStd(hostedLandingProtocolName(protocol));
    j["name"] = toStd(name.trimmed());
    j["server"] = toStd(server.trimmed());
    j["port"] = port;
    j["username"] = toStd(username);
    j["password"] = toStd(password);
    j["udp"] = udp;
    j["entry_group_name"] = toStd(entryGroupName.trimmed());
    return j;
}

HostedLandingProxyConfig HostedLandingProxyConfig::fromJson(const Json& map) {
    HostedLandingProxyConfig c;
    if (!map.is_object()) {
        return c;
    }
    auto field = [&](const char* key) { return map.contains(key) ? map.at(key) : Json(); };
    c.enabled = field("enabled") == Json(true);
    const Json protocol = field("protocol");
    if (protocol.is_string() && protocol.get<std::string>() == "http") {
        c.protocol = HostedLandingProtocol::http;
    }
    c.name = landingText(field("name")).trimmed();
    c.server = landingText(field("server")).trimmed();
    c.entryGroupName = landingText(field("entry_group_name")).trimmed();
    const Json port = field("port");
    if (!port.is_null()) {
        bool ok = false;
        const qlonglong parsed = landingText(port).toLongLong(&ok);
        if (ok) {
            c.port = parsed;
        }
    }
    c.username = landingText(field("username"));
    c.password = landingText(field("password"));
    c.udp = field("udp") != Json(false);
    return c;
}

Json injectHostedLandingProxy(const Json& config, const Json& landing) {
    if (landing.is_null()) {
        return config;
    }
    const HostedLandingProxyConfig c = HostedLandingProxyConfig::fromJson(landing);
    if (!c.isActive()) {
        return config;
    }
    Json copy = config;
    Json proxies = landingMapList(copy.value("proxies", Json()));
    Json groups = landingMapList(copy.value("proxy-groups", Json()));
    for (const auto& p : proxies) {
        if (p.value("name", Json()) == Json(kLandingProxyName)) {
            throw FormatError("Reserved landing proxy name is already used.");
        }
    }
    for (const auto& g : groups) {
        if (g.value("name", Json()) == Json(kLandingGroupName)) {
            throw FormatError("Reserved landing proxy name is already used.");
        }
    }
    const std::vector<QString> rules = landingStringList(copy.value("rules", Json()));
    const auto entry = resolveEntryGroup(groups, rules, c);
    if (!entry) {
        throw FormatError("Landing proxy requires a selectable airport policy group.");
    }

    Json proxy = Json::object();
    proxy["name"] = kLandingProxyName;
    proxy["type"] = toStd(hostedLandingProtocolName(c.protocol));
    proxy["server"] = toStd(c.server.trimmed());
    proxy["port"] = c.port;
    proxy["dialer-proxy"] = toStd(*entry);
    if (!c.username.trimmed().isEmpty()) {
        proxy["username"] = toStd(c.username.trimmed());
    }
    if (!c.password.isEmpty()) {
        proxy["password"] = toStd(c.password);
    }
    if (c.protocol == HostedLandingProtocol::socks5) {
        proxy["udp"] = c.udp;
    }
    proxies.push_back(std::move(proxy));

    Json group = Json::object();
    group["name"] = kLandingGroupName;
    group["type"] = "select";
    group["hidden"] = true;
    group["proxies"] = Json::array({kLandingProxyName});
    groups.push_back(std::move(group));

    bool used = false;
    Json rewritten = rewriteRules(rules, *entry, used);
    if (copy.contains("sub-rules") && copy["sub-rules"].is_object()) {
        Json subRules = Json::object();
        for (const auto& [key, value] : copy["sub-rules"].items()) {
            subRules[key] = rewriteRules(landingStringList(value), *entry, used);
        }
        copy["sub-rules"] = std::move(subRules);
    }
    if (!used) {
        throw FormatError("No routing rule uses the selected airport policy group.");
    }
    copy["proxies"] = std::move(proxies);
    copy["proxy-groups"] = std::move(groups);
    copy["rules"] = std::move(rewritten);
    return copy;
}

SecureHostedLandingProxyStore::SecureHostedLandingProxyStore(
    std::shared_ptr<platform::SecureValueStorage> storage)
    : m_storage(std::move(storage)) {}

QCoro::Task<std::optional<HostedLandingProxyConfig>> SecureHostedLandingProxyStore::read() {
    auto storage = m_storage;
    auto job = [storage]() -> std::optional<HostedLandingProxyConfig> {
        const std::optional<QString> text = storage->read(entryKey());
        if (!text || text->isEmpty()) {
            return std::nullopt;
        }
        try {
            const Json value = parseJson(text->toUtf8());
            if (!value.is_object()) {
                return std::nullopt;
            }
            return HostedLandingProxyConfig::fromJson(value);
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("stored landing proxy unreadable, removed (%1)")
                           .arg(errorTypeName(e)));
            storage->write(entryKey(), QString());
            return std::nullopt;
        }
    };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<> SecureHostedLandingProxyStore::write(HostedLandingProxyConfig config) {
    auto storage = m_storage;
    const QString text = toQ(dumpJson(config.toJson()));
    auto job = [storage, text] { storage->write(entryKey(), text); };
    co_await runInBackground(std::move(job));
}

QCoro::Task<> SecureHostedLandingProxyStore::clear() {
    // The store has no deletion of its own; an empty entry reads as none.
    auto storage = m_storage;
    auto job = [storage] { storage->write(entryKey(), QString()); };
    co_await runInBackground(std::move(job));
}

HostedLandingProxyController::HostedLandingProxyController(SecureHostedLandingProxyStore store)
    : m_store(std::move(store)) {}

QCoro::Task<> HostedLandingProxyController::initialize() {
    if (m_initialized) {
        co_return;
    }
    const auto stored = co_await m_store.read();
    m_config = stored.value_or(HostedLandingProxyConfig{});
    m_initialized = true;
    notify();
}

QCoro::Task<> HostedLandingProxyController::save(HostedLandingProxyConfig config) {
    if (config.enabled && !config.isConfigured()) {
        throw FormatError("Invalid landing proxy configuration.");
    }
    co_await m_store.write(config);
    m_config = std::move(config);
    notify();
}

QCoro::Task<> HostedLandingProxyController::clear() {
    co_await m_store.clear();
    m_config = HostedLandingProxyConfig{};
    notify();
}

Json HostedLandingProxyController::activeConfigMap() const {
    return m_config.isActive() ? m_config.toJson() : Json();
}

int HostedLandingProxyController::addListener(std::function<void()> listener) {
    m_listeners.emplace_back(++m_nextListener, std::move(listener));
    return m_nextListener;
}

void HostedLandingProxyController::removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

void HostedLandingProxyController::notify() {
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

namespace {
std::mutex landingStorageMutex;
std::shared_ptr<platform::SecureValueStorage> landingStorage;
} // namespace

void setHostedLandingProxyStorage(std::shared_ptr<platform::SecureValueStorage> storage) {
    std::lock_guard lock(landingStorageMutex);
    landingStorage = std::move(storage);
}

HostedLandingProxyController& hostedLandingProxy() {
    static HostedLandingProxyController controller = [] {
        std::lock_guard lock(landingStorageMutex);
        if (!landingStorage) {
            throw StateError("the secret store is not set up");
        }
        return HostedLandingProxyController(SecureHostedLandingProxyStore(landingStorage));
    }();
    return controller;
}

} // namespace app
