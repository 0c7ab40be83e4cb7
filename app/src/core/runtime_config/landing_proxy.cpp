/*
 * Adds the user's landing proxy to a Clash configuration map and keeps its record in the secret
 * store. The injection reads the record, picks an entry group, adds a proxy that dials through
 * that group and a hidden group holding only that proxy, then points the entry group's rules at
 * the hidden group. The controller holds the current record in memory, loads and saves it through
 * the store class, whose jobs run in the background, and tells its listeners afterwards. Its
 * activeConfigMap gives the record in the form the injection reads, or null while the proxy is not
 * active.
 */
#include "core/runtime_config/landing_proxy.h"

#include "common/async/background.h"
#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "core/runtime_config/config_text.h"

#include <QRegularExpression>
#include <QStringList>
#include <mutex>
#include <unordered_set>

namespace app {

namespace {

// The text form of a value here: a text as it is, nothing for null, else its JSON.
std::string landingConfigText(const Json& v) {
    if (v.is_string()) {
        return v.get_ref<const std::string&>();
    }
    return v.is_null() ? std::string() : v.dump();
}

// The list's elements as their text forms, in place; anything but a list becomes an empty list.
void toTextList(Json& v) {
    if (!v.is_array()) {
        v = Json::array();
        return;
    }
    // resolveEntryGroup and rewriteRules take each element as a std::string by reference, which
    // throws on another type, so a list must pass through here first.
    for (auto& e : v.get_ref<Json::array_t&>()) {
        if (!e.is_string()) {
            e = landingConfigText(e);
        }
    }
}

// Leaves only the map elements of a list, in place; anything but a list becomes an empty list.
void keepMaps(Json& v) {
    if (!v.is_array()) {
        v = Json::array();
        return;
    }
    std::erase_if(v.get_ref<Json::array_t&>(), [](const Json& e) { return !e.is_object(); });
}

bool hasName(const Json& item, const char* name) {
    const auto it = item.find("name");
    return it != item.end() && it->is_string() && it->get_ref<const std::string&>() == name;
}

bool isRuleOption(std::string_view piece) {
    const std::string_view p = trimmedText(piece);
    if (p.size() != 3 && p.size() != 10) {
        return false;
    }
    const std::string lower = lowerText(p);
    return lower == "no-resolve" || lower == "src";
}

// Where the rule's target piece lies in the line (from the line split at every comma, the last
// piece after the first that is not an option); nothing when it has none.
std::optional<std::pair<size_t, size_t>> targetPiece(std::string_view rule) {
    size_t pieceEnd = rule.size();
    while (pieceEnd > 0) {
        const size_t comma = rule.rfind(',', pieceEnd - 1);
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        if (!isRuleOption(rule.substr(comma + 1, pieceEnd - comma - 1))) {
            return std::pair{comma + 1, pieceEnd};
        }
        pieceEnd = comma;
    }
    return std::nullopt;
}

std::optional<std::string_view> ruleTarget(std::string_view rule) {
    const auto piece = targetPiece(rule);
    if (!piece) {
        return std::nullopt;
    }
    return trimmedText(rule.substr(piece->first, piece->second - piece->first));
}

// Sends the entry group's rules (a list of texts) to the landing group, in place.
void rewriteRules(Json& rules, std::string_view entry, bool& used) {
    for (auto& line : rules.get_ref<Json::array_t&>()) {
        std::string& rule = line.get_ref<std::string&>();
        const auto piece = targetPiece(rule);
        if (piece && trimmedText(std::string_view(rule).substr(
                         piece->first, piece->second - piece->first)) == entry) {
            // The flag is only ever set here, so one flag can gather the result over several
            // lists. Padding goes with the target: for the entry Proxy, "MATCH, Proxy" becomes
            // "MATCH,__QUILL_LANDING_GROUP__", while options behind the target stay.
            used = true;
            rule.replace(piece->first, piece->second - piece->first, kLandingGroupName);
        }
    }
}

// Chooses in three steps: the group the user named, if it exists; else the target of the last rule
// that names a group; else the first group of type select other than GLOBAL. The first two steps
// accept a group of any type.
std::optional<std::string> resolveEntryGroup(const Json& groups, const Json& rules,
                                             const HostedLandingProxyConfig& config) {
    std::unordered_set<std::string> selectable;
    for (const auto& g : groups) {
        std::string name(trimmedText(landingConfigText(g.value("name", Json()))));
        if (!name.empty() && name != kLandingGroupName) {
            selectable.insert(std::move(name));
        }
    }
    const std::string preferred = toStd(config.entryGroupName.trimmed());
    if (!preferred.empty() && selectable.contains(preferred)) {
        return preferred;
    }
    const auto& lines = rules.get_ref<const Json::array_t&>();
    // With "DOMAIN,a.test,Auto" followed by "MATCH,Proxy" the result is Proxy. A target such as
    // DIRECT is passed over unless a group has that name.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const auto target = ruleTarget(it->get_ref<const std::string&>());
        if (target && selectable.contains(std::string(*target))) {
            return std::string(*target);
        }
    }
    // Reached only when no main rule targets a group; the group found here can still be in use by
    // a sub-rule.
    for (const auto& g : groups) {
        std::string name(trimmedText(landingConfigText(g.value("name", Json()))));
        if (!name.empty() && name != "GLOBAL" &&
            lowerText(landingConfigText(g.value("type", Json()))) == "select") {
            return name;
        }
    }
    return std::nullopt;
}

// A group that takes every node would take the landing proxy too: users would see it as a node,
// and the entry group, reaching it again through such a group, would dial through itself. The
// core's exclusion filter (patterns split at "`") keeps it out of what the flags bring in.
void keepLandingProxyOut(Json& group) {
    const auto flagged = [&](const char* key) {
        const auto it = group.find(key);
        return it != group.end() && *it == Json(true);
    };
    if (!flagged("include-all") && !flagged("include-all-proxies")) {
        return;
    }
    // The anchors make the pattern fit the whole name only, so a node whose name merely contains
    // it is not excluded. An old filter is kept in front of it.
    const std::string own = std::string("^") + kLandingProxyName + "$";
    Json& filter = group["exclude-filter"];
    const std::string old = landingConfigText(filter);
    filter = old.empty() ? own : old + "`" + own;
}

} // namespace

QString hostedLandingProtocolName(HostedLandingProtocol protocol) {
    return protocol == HostedLandingProtocol::http ? QStringLiteral("http")
                                                   : QStringLiteral("socks5");
}

// Asks for a bare host, without inner blanks, scheme or path, and a port from 1 to 65535:
// "proxy.test" with 1080 passes, "proxy.test/x" does not. The name, the login and the entry group
// are not looked at.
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
    // Only the JSON value true enables the proxy, while udp below is off only for the JSON value
    // false: missing keys give null and so leave the proxy off and UDP on.
    c.enabled = field("enabled") == Json(true);
    const Json protocol = field("protocol");
    if (protocol.is_string() && protocol.get<std::string>() == "http") {
        c.protocol = HostedLandingProtocol::http;
    }
    c.name = jsonText(field("name")).trimmed();
    c.server = jsonText(field("server")).trimmed();
    c.entryGroupName = jsonText(field("entry_group_name")).trimmed();
    const Json port = field("port");
    if (!port.is_null()) {
        bool ok = false;
        // A text that is not a whole number keeps the default 1080. A number out of range, such as
        // 70000, is kept and later makes isConfigured false.
        const qlonglong parsed = jsonText(port).toLongLong(&ok);
        if (ok) {
            c.port = parsed;
        }
    }
    c.username = jsonText(field("username"));
    c.password = jsonText(field("password"));
    c.udp = field("udp") != Json(false);
    return c;
}

Json injectHostedLandingProxy(Json config, const Json& landing) {
    if (landing.is_null()) {
        return config;
    }
    const HostedLandingProxyConfig c = HostedLandingProxyConfig::fromJson(landing);
    if (!c.isActive()) {
        return config;
    }
    // The lists are rewritten where they stand; keys that are missing are added at the end, in
    // the order proxies, groups, rules. A failure leaves the map half rewritten, and it is thrown
    // away with the error.
    const auto find = [&](const char* key) {
        const auto it = config.find(key);
        return it == config.end() ? nullptr : &*it;
    };
    // Both names must be free before they are added below, since rules, groups and dialer-proxy
    // refer to proxies and groups by name alone.
    for (const auto& [key, reserved] :
         {std::pair{"proxies", kLandingProxyName}, std::pair{"proxy-groups", kLandingGroupName}}) {
        const Json* list = find(key);
        if (list && list->is_array()) {
            for (const auto& item : *list) {
                if (item.is_object() && hasName(item, reserved)) {
                    throw FormatError("Reserved landing proxy name is already used.");
                }
            }
        }
    }
    Json* rulesEntry = find("rules");
    // Moving the value out leaves null under the key, so the key keeps its place until the
    // rewritten list is put back at the end.
    Json rules = rulesEntry ? std::move(*rulesEntry) : Json::array();
    toTextList(rules);
    Json groups = Json::array();
    if (const Json* list = find("proxy-groups"); list && list->is_array()) {
        for (const auto& g : *list) {
            if (g.is_object()) {
                groups.push_back(Json::object(
                    {{"name", g.value("name", Json())}, {"type", g.value("type", Json())}}));
            }
        }
    }
    const auto entry = resolveEntryGroup(groups, rules, c);
    if (!entry) {
        throw FormatError("Landing proxy requires a selectable airport policy group.");
    }

    Json proxy = Json::object();
    proxy["name"] = kLandingProxyName;
    proxy["type"] = toStd(hostedLandingProtocolName(c.protocol));
    proxy["server"] = toStd(c.server.trimmed());
    proxy["port"] = c.port;
    proxy["dialer-proxy"] = *entry;
    // A blank login name is left out and any other is trimmed; the password goes in exactly as
    // stored.
    if (!c.username.trimmed().isEmpty()) {
        proxy["username"] = toStd(c.username.trimmed());
    }
    if (!c.password.isEmpty()) {
        proxy["password"] = toStd(c.password);
    }
    if (c.protocol == HostedLandingProtocol::socks5) {
        proxy["udp"] = c.udp;
    }

    Json group = Json::object();
    group["name"] = kLandingGroupName;
    group["type"] = "select";
    group["hidden"] = true;
    group["proxies"] = Json::array({kLandingProxyName});

    bool used = false;
    rewriteRules(rules, *entry, used);
    // Sub-rules can target the entry group as well. Without the same rewrite their traffic would
    // bypass the landing server.
    if (Json* subRules = find("sub-rules"); subRules && subRules->is_object()) {
        for (auto& [key, value] : subRules->items()) {
            toTextList(value);
            rewriteRules(value, *entry, used);
        }
    }
    // Also reached when the user's preferred group exists but no rule targets it. Without this
    // stop the proxy would be added and no rule would lead to it.
    if (!used) {
        throw FormatError("No routing rule uses the selected airport policy group.");
    }
    // This reference must be finished with before the next key is asked for: adding "proxy-groups"
    // to the map may move its values.
    Json& proxies = config["proxies"];
    keepMaps(proxies);
    proxies.push_back(std::move(proxy));
    Json& groupList = config["proxy-groups"];
    keepMaps(groupList);
    for (auto& g : groupList.get_ref<Json::array_t&>()) {
        keepLandingProxyOut(g);
    }
    groupList.push_back(std::move(group));
    config["rules"] = std::move(rules);
    return config;
}

SecureHostedLandingProxyStore::SecureHostedLandingProxyStore(
    std::shared_ptr<platform::SecureValueStorage> storage)
    : m_storage(std::move(storage)) {}

QCoro::Task<std::optional<HostedLandingProxyConfig>> SecureHostedLandingProxyStore::read() {
    // The job holds its own share of the storage instead of this, so it does not depend on the
    // store object while the worker runs.
    auto storage = m_storage;
    auto job = [storage]() -> std::optional<HostedLandingProxyConfig> {
        const std::optional<QString> text = storage->read(entryKey());
        if (!text || text->isEmpty()) {
            return std::nullopt;
        }
        try {
            const Json value = parseJson(text->toUtf8());
            // Valid JSON that is not a map counts as nothing stored and stays in place; only an
            // exception in this block leads to removal.
            if (!value.is_object()) {
                return std::nullopt;
            }
            return HostedLandingProxyConfig::fromJson(value);
        } catch (const std::exception& e) {
            // Only the error's type is logged, since the stored text can contain the password.
            logWarning(QStringLiteral("stored landing proxy unreadable, removed (%1)")
                           .arg(errorTypeName(e)));
            storage->remove(entryKey());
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
    // Removed, not blanked: a copy an earlier run left in the fallback file goes as well.
    auto storage = m_storage;
    auto job = [storage] { storage->remove(entryKey()); };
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
    // Set only after the read has succeeded: if the store fails, the exception leaves here and a
    // later call tries again.
    m_initialized = true;
    notify();
}

QCoro::Task<> HostedLandingProxyController::save(HostedLandingProxyConfig config) {
    // A disabled record may be incomplete, so half-filled settings can be stored.
    if (config.enabled && !config.isConfigured()) {
        throw FormatError("Invalid landing proxy configuration.");
    }
    // Storage comes first: if the write fails, m_config keeps the old record and no listener is
    // called.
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
    // The counter is raised before use, so ids begin at 1, and an id is not given out again after
    // its removal.
    m_listeners.emplace_back(++m_nextListener, std::move(listener));
    return m_nextListener;
}

void HostedLandingProxyController::removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

void HostedLandingProxyController::notify() {
    // Goes through a copy because a listener may add or remove listeners, which would invalidate
    // the loop's iterators. One removed during the round is still called in it; one added waits
    // for the next change.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

namespace {

ServiceSlot<std::shared_ptr<platform::SecureValueStorage>>
    landingStorageSlot("landing proxy secret store");

// The installed store, looked up at each call: the controller outlives any one installation.
class InstalledLandingStorage final : public platform::SecureValueStorage {
public:
    std::optional<QString> read(const QString& entry) override {
        return landingStorageSlot.require()->read(entry);
    }
    void write(const QString& entry, const QString& value) override {
        landingStorageSlot.require()->write(entry, value);
    }
    void remove(const QString& entry) override { landingStorageSlot.require()->remove(entry); }
};

} // namespace

void setHostedLandingProxyStorage(std::shared_ptr<platform::SecureValueStorage> storage) {
    landingStorageSlot.install(std::move(storage));
}

HostedLandingProxyController& hostedLandingProxy() {
    // Creating the controller reads nothing; its record stays at the defaults until initialize()
    // or save() has run.
    static HostedLandingProxyController controller(
        SecureHostedLandingProxyStore(std::make_shared<InstalledLandingStorage>()));
    return controller;
}

} // namespace app
