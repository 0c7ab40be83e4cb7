/*
 * Answers requests by method name from state that a set-up fills: handle picks the branch, the
 * branch reads the request's data, and the answer goes out through the reply callback while events
 * go through m_push. setupConfig has to come before updateConfig and before groups and providers
 * can be listed, since it checks a YAML file with configError and then fills m_config, m_proxies,
 * m_groups and m_selected, which the others read. m_port listens, forwards and counts the bytes; a
 * one-second timer turns its totals into rates. Selecting a node changes what is reported and
 * tested, not where the traffic goes.
 */
#include "core_state.h"

#include "common/base/ecma_regex.h"
#include "common/data/yaml_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <set>

#include <unistd.h>

namespace core {

using app::Json;
using app::toQ;
using app::toStd;

namespace {

// A missing key and a value that is not a text both give an empty string, so callers test
// isEmpty() for either; {"port": 5} asked for port gives "".
QString text(const Json& value, const char* key) {
    const auto it = value.find(key);
    return it != value.end() && it->is_string() ? toQ(it->get<std::string>()) : QString();
}

// The data of a request that carries JSON inside a text.
Json innerJson(const Json& data) {
    if (!data.is_string()) {
        throw std::runtime_error("the request's data is not a text");
    }
    return app::parseJson(data.get<std::string>());
}

Json readYamlFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    }
    Json config = app::parseYaml(file.readAll());
    if (config.is_null()) {
        config = Json::object();
    }
    if (!config.is_object()) {
        throw std::runtime_error("the configuration is not a map");
    }
    return config;
}

// A key written as null counts as absent, as the core's decoder takes it.
Json fieldOr(const Json& map, const char* key, Json fallback) {
    const auto it = map.find(key);
    // A present value keeps its type whatever the fallback's type is. Callers that want a flag
    // compare the result with true, so a text such as "yes" counts as off instead of throwing.
    return it == map.end() || it->is_null() ? std::move(fallback) : *it;
}

QString proxyKind(const QString& type) {
    static const std::map<QString, QString> kinds = {{"ss", "Shadowsocks"},
                                                     {"ssr", "ShadowsocksR"},
                                                     {"vmess", "Vmess"},
                                                     {"vless", "Vless"},
                                                     {"trojan", "Trojan"},
                                                     {"http", "Http"},
                                                     {"socks5", "Socks5"},
                                                     {"snell", "Snell"},
                                                     {"hysteria", "Hysteria"},
                                                     {"hysteria2", "Hysteria2"},
                                                     {"tuic", "Tuic"},
                                                     {"wireguard", "WireGuard"},
                                                     {"direct", "Direct"},
                                                     {"reject", "Reject"},
                                                     {"reject-drop", "RejectDrop"},
                                                     {"pass", "Pass"},
                                                     {"compatible", "Compatible"},
                                                     {"select", "Selector"},
                                                     {"url-test", "URLTest"},
                                                     {"fallback", "Fallback"},
                                                     {"load-balance", "LoadBalance"},
                                                     {"relay", "Relay"}};
    // Found without regard to case, so SS becomes Shadowsocks; a type that is not in the table
    // passes through as written.
    const auto it = kinds.find(type.toLower());
    return it != kinds.end() ? it->second : type;
}

Json errorText(const std::exception& error) {
    return std::string(error.what());
}

// The rule types the core knows.
bool knownRuleType(const std::string& type) {
    static const std::set<std::string> types = {"DOMAIN",
                                                "DOMAIN-SUFFIX",
                                                "DOMAIN-KEYWORD",
                                                "DOMAIN-REGEX",
                                                "DOMAIN-WILDCARD",
                                                "GEOSITE",
                                                "GEOIP",
                                                "IP-CIDR",
                                                "IP-CIDR6",
                                                "IP-SUFFIX",
                                                "IP-ASN",
                                                "SRC-GEOIP",
                                                "SRC-IP-ASN",
                                                "SRC-IP-CIDR",
                                                "SRC-IP-SUFFIX",
                                                "DST-PORT",
                                                "SRC-PORT",
                                                "IN-PORT",
                                                "IN-TYPE",
                                                "IN-USER",
                                                "IN-NAME",
                                                "PROCESS-PATH",
                                                "PROCESS-PATH-REGEX",
                                                "PROCESS-NAME",
                                                "PROCESS-NAME-REGEX",
                                                "UID",
                                                "NETWORK",
                                                "DSCP",
                                                "RULE-SET",
                                                "AND",
                                                "OR",
                                                "NOT",
                                                "SUB-RULE",
                                                "MATCH"};
    // The match is exact: "domain" in small letters is not a known type, and configError refuses
    // its line.
    return types.contains(type);
}

std::string trimmed(const std::string& text) {
    return toStd(toQ(text).trimmed());
}

// A rule line's type and target; logic rules carry a bracketed payload with commas of its own.
// Empty type when the line does not parse.
std::pair<std::string, std::string> ruleTypeAndTarget(const std::string& line,
                                                      std::string& ruleSet) {
    // Takes the line apart at its commas. `ruleSet` is filled just for RULE-SET lines, with the
    // payload; it can be filled although the line turns out to have no target, so the caller looks
    // at the returned type first.
    const size_t comma = line.find(',');
    const std::string type = trimmed(line.substr(0, comma));
    if (type == "MATCH") {
        // MATCH has no payload, so its target comes directly after the first comma; a bare MATCH
        // gives an empty target, which configError then fails to find among the names.
        return {type, comma == std::string::npos ? "" : trimmed(line.substr(comma + 1))};
    }
    if (comma == std::string::npos) {
        return {};
    }
    size_t afterPayload = std::string::npos;
    if (type == "AND" || type == "OR" || type == "NOT") {
        // A logic payload holds commas of its own, so its end is found by counting brackets. In
        // AND,((NETWORK,udp),(DST-PORT,443)),REJECT the depth goes 1, 2, 1, 2, 1, 0, and the next
        // comma after that last bracket precedes REJECT.
        const size_t open = line.find('(', comma);
        if (open == std::string::npos) {
            return {};
        }
        int depth = 0;
        for (size_t i = open; i < line.size(); ++i) {
            depth += line[i] == '(' ? 1 : line[i] == ')' ? -1 : 0;
            if (depth == 0) {
                afterPayload = line.find(',', i);
                break;
            }
        }
        if (depth != 0) {
            return {};
        }
    } else {
        afterPayload = line.find(',', comma + 1);
        if (type == "RULE-SET") {
            ruleSet = trimmed(line.substr(comma + 1, afterPayload - comma - 1));
        }
    }
    if (afterPayload == std::string::npos) {
        return {};
    }
    // Stops at a further comma, so options after the target are left out:
    // GEOIP,LAN,DIRECT,no-resolve gives DIRECT. With no further comma `end` is npos and substr
    // runs to the end of the line.
    const size_t end = line.find(',', afterPayload + 1);
    return {type, trimmed(line.substr(afterPayload + 1, end - afterPayload - 1))};
}

// The policies every configuration has, with their types.
const std::vector<std::pair<std::string, std::string>>& builtInPolicies() {
    // These names are taken in advance: configError starts its name set with them, so a proxy
    // called DIRECT is a duplicate, and setupConfig puts them among the proxies. Their types are
    // the ones proxyKind translates.
    static const std::vector<std::pair<std::string, std::string>> policies = {
        {"DIRECT", "direct"},
        {"REJECT", "reject"},
        {"REJECT-DROP", "reject-drop"},
        {"PASS", "pass"},
        {"COMPATIBLE", "compatible"}};
    return policies;
}

bool isBuiltInPolicy(const std::string& name) {
    const auto& policies = builtInPolicies();
    return std::any_of(policies.begin(), policies.end(),
                       [&](const auto& policy) { return policy.first == name; });
}

// A group's name filter ("filter" or "exclude-filter"): patterns split at "`", any of which may
// match; none when the key is absent or empty. A pattern that does not compile is refused, as
// the core refuses it.
class NameFilter {
public:
    NameFilter(const Json& group, const char* key) {
        // Qualified because the local variable hides the function of the same name.
        const QString text = core::text(group, key);
        if (text.isEmpty()) {
            return;
        }
        // "HK`SG" gives the two patterns HK and SG, compiled here so that a faulty one is known
        // when the filter is made and not at the first match.
        for (const QString& pattern : text.split(QLatin1Char('`'))) {
            try {
                m_patterns.push_back(std::make_unique<app::EcmaRegex>(std::u16string_view(
                    reinterpret_cast<const char16_t*>(pattern.utf16()), size_t(pattern.size()))));
            } catch (const std::exception&) {
                throw std::runtime_error(std::string(key) + " [" + toStd(pattern) +
                                         "] is not a regular expression");
            }
        }
    }

    // Tells a missing filter from one that matches nothing. matches() is false in both cases,
    // which suits an exclusion, but an inclusion has to ask isSet() first.
    bool isSet() const { return !m_patterns.empty(); }
    bool matches(const QString& name) const {
        return std::any_of(m_patterns.begin(), m_patterns.end(),
                           [&](const auto& pattern) { return pattern->contains(name); });
    }

private:
    std::vector<std::unique_ptr<app::EcmaRegex>> m_patterns;
};

bool takesEveryNode(const Json& group) {
    // include-all-providers is left out because it brings in providers and no nodes.
    return fieldOr(group, "include-all", false) == true ||
           fieldOr(group, "include-all-proxies", false) == true;
}

// The nodes an include-all group takes, in their order: those its "filter" matches, or every one
// without a filter.
std::vector<std::string> includedNodes(const Json& group, const std::vector<std::string>& nodes) {
    // Leaves before the filter is built, so a "filter" pattern that does not compile matters only
    // in a group with one of the flags.
    if (!takesEveryNode(group)) {
        return {};
    }
    const NameFilter filter(group, "filter");
    std::vector<std::string> taken;
    for (const std::string& node : nodes) {
        if (!filter.isSet() || filter.matches(toQ(node))) {
            taken.push_back(node);
        }
    }
    return taken;
}

// The group's members as the core lists them: its own, then the nodes it takes, less those its
// "exclude-filter" or "exclude-type" names; a group left with none lists COMPATIBLE, unless
// providers fill it (whose nodes this core does not list).
Json groupMembers(const Json& group, const Json& proxies, bool providers) {
    // The group's own members come first and keep their order. A group without an include flag is
    // returned as it is, before the exclusions below are looked at.
    Json members = fieldOr(group, "proxies", Json::array());
    if (!takesEveryNode(group)) {
        return members;
    }
    std::vector<std::string> nodes;
    // `proxies` is setupConfig's map, which holds the built-in policies too; these are skipped so
    // that including every node does not bring in DIRECT or REJECT.
    for (const auto& [name, proxy] : proxies.items()) {
        if (!isBuiltInPolicy(name)) {
            nodes.push_back(name);
        }
    }
    for (const std::string& name : includedNodes(group, nodes)) {
        if (std::find(members.begin(), members.end(), Json(name)) == members.end()) {
            members.push_back(name);
        }
    }
    QStringList excludedTypes;
    for (const QString& type : text(group, "exclude-type").split(QLatin1Char('|'))) {
        excludedTypes.push_back(type.trimmed().toLower());
    }
    const NameFilter excluded(group, "exclude-filter");
    auto& list = members.get_ref<Json::array_t&>();
    std::erase_if(list, [&](const Json& member) {
        const std::string name = member.is_string() ? member.get<std::string>() : std::string();
        const auto proxy = proxies.find(name);
        const QString type =
            proxy == proxies.end() ? QString() : text(*proxy, "type").trimmed().toLower();
        return excluded.matches(toQ(name)) || excludedTypes.contains(type);
    });
    if (list.empty() && !providers) {
        list.push_back("COMPATIBLE");
    }
    return members;
}

// What the core refuses in a configuration it is set up with; empty when it takes it.
std::string configError(const Json& config) {
    // One set for built-in policies, proxies and groups, since members and rules refer to them by
    // name alone; a group named like a proxy is refused.
    std::set<std::string> names;
    for (const auto& [name, type] : builtInPolicies()) {
        names.insert(name);
    }
    // Null for a key that is absent or written as null, so the checks below are skipped for an
    // empty section.
    const auto section = [&](const char* key) -> const Json* {
        const auto it = config.find(key);
        return it == config.end() || it->is_null() ? nullptr : &*it;
    };
    if (const Json* proxies = section("proxies")) {
        if (!proxies->is_array()) {
            return "proxies: not a list";
        }
        for (const Json& proxy : *proxies) {
            const std::string name = proxy.is_object() ? toStd(text(proxy, "name")) : "";
            if (name.empty() || text(proxy, "type").isEmpty()) {
                return "proxy without a name or type";
            }
            if (!names.insert(name).second) {
                return "proxy " + name + " is the duplicate name";
            }
        }
    }
    std::set<std::string> providers;
    if (const Json* map = section("proxy-providers")) {
        if (!map->is_object()) {
            return "proxy-providers: not a map";
        }
        for (const auto& [name, definition] : map->items()) {
            if (!definition.is_object() || text(definition, "type").isEmpty()) {
                return "proxy provider " + name + ": no type";
            }
            providers.insert(name);
        }
    }
    std::vector<std::string> nodes;
    if (const Json* proxies = section("proxies")) {
        for (const Json& proxy : *proxies) {
            nodes.push_back(toStd(text(proxy, "name")));
        }
    }
    // Group names are all collected before any member is checked, so a group may name one that
    // comes later in the file. The pointers lead into `config`, which does not change meanwhile.
    std::vector<const Json*> groups;
    if (const Json* list = section("proxy-groups")) {
        if (!list->is_array()) {
            return "proxy-groups: not a list";
        }
        for (const Json& group : *list) {
            const std::string name = group.is_object() ? toStd(text(group, "name")) : "";
            if (name.empty() || text(group, "type").isEmpty()) {
                return "proxy group without a name or type";
            }
            if (!names.insert(name).second) {
                return "proxy group " + name + " is the duplicate name";
            }
            groups.push_back(&group);
        }
    }
    for (const Json* group : groups) {
        const std::string name = toStd(text(*group, "name"));
        // A key written as null counts as absent, as the core's decoder takes it.
        const auto listOf = [&](const char* key) {
            const auto it = group->find(key);
            return it == group->end() || it->is_null() ? Json::array() : *it;
        };
        const auto flag = [&](const char* key) {
            const auto it = group->find(key);
            return it != group->end() && *it == true;
        };
        const Json members = listOf("proxies");
        const Json uses = listOf("use");
        if (!members.is_array() || !uses.is_array()) {
            return "proxy group " + name + ": proxies or use is not a list";
        }
        // What the include-all flags bring in (the nodes through the group's filter); a group
        // with nothing at all is refused.
        const bool allProviders = flag("include-all") || flag("include-all-providers");
        std::vector<std::string> taken;
        try {
            taken = includedNodes(*group, nodes);
            // Built and dropped at once: making it compiles the patterns, so a faulty
            // exclude-filter is refused here with the group's name, even in a group without an
            // include flag.
            static_cast<void>(NameFilter(*group, "exclude-filter"));
        } catch (const std::exception& error) {
            return "proxy group " + name + ": " + error.what();
        }
        // The include-all flags count only when they bring something: a filter that matches no
        // node, with no provider defined, leaves the group as empty as before.
        const bool included = !taken.empty() || (allProviders && !providers.empty());
        if (members.empty() && uses.empty() && !included) {
            return "proxy group " + name + ": `use` or `proxies` missing";
        }
        for (const Json& member : members) {
            if (!member.is_string() || !names.contains(member.get<std::string>())) {
                return "proxy group " + name + ": proxy " +
                       (member.is_string() ? member.get<std::string>() : member.dump()) +
                       " not found";
            }
        }
        for (const Json& use : uses) {
            if (!use.is_string() || !providers.contains(use.get<std::string>())) {
                return "proxy group " + name + ": provider " + use.dump() + " not found";
            }
        }
    }
    std::set<std::string> ruleSets;
    if (const Json* map = section("rule-providers")) {
        if (!map->is_object()) {
            return "rule-providers: not a map";
        }
        for (const auto& [name, definition] : map->items()) {
            if (!definition.is_object() || text(definition, "behavior").isEmpty()) {
                return "rule provider " + name + ": no behavior";
            }
            ruleSets.insert(name);
        }
    }
    if (const Json* rules = section("rules")) {
        if (!rules->is_array()) {
            return "rules: not a list";
        }
        for (size_t i = 0; i < rules->size(); ++i) {
            const Json& line = (*rules)[i];
            const std::string where = "rules[" + std::to_string(i) + "] ";
            if (!line.is_string()) {
                return where + "is not a text";
            }
            std::string ruleSet;
            const auto [type, target] = ruleTypeAndTarget(line.get<std::string>(), ruleSet);
            if (type.empty() || !knownRuleType(type)) {
                return where + "[" + line.get<std::string>() + "] error: unsupported rule";
            }
            // A sub-rule leads to another list of rules rather than to a policy, so its target is
            // not looked up in `names`.
            if (type == "SUB-RULE") {
                continue;
            }
            if (!names.contains(target)) {
                return where + "[" + line.get<std::string>() + "] error: proxy [" + target +
                       "] not found";
            }
            if (type == "RULE-SET" && !ruleSets.contains(ruleSet)) {
                return where + "rule set [" + ruleSet + "] not found";
            }
        }
    }
    return {};
}

} // namespace

// The hooks pass m_port's news on: a connection becomes a "request" event with the same fields
// getConnections lists, and log lines go through log(), which drops them while logging is off.
CoreState::CoreState(Push push)
    : m_push(std::move(push))
    , m_port(MixedPort::Hooks{
          [this](const Connection& connection) {
              Json event = Json::object();
              event["type"] = "request";
              event["data"] = connectionJson(connection);
              m_push(event);
          },
          [this](const QString& level, const QString& line) { log(level, line); }}) {
    m_uptime.start();
    // The rate is what the last full second carried.
    auto* ticker = new QTimer(this);
    connect(ticker, &QTimer::timeout, this, [this] {
        // Differences against the totals of the previous tick: 3000 bytes then and 5000 now give a
        // rate of 2000. The new totals are stored after the subtraction, as the base for the next
        // tick.
        m_rateUp = m_port.totalUp() - m_lastUp;
        m_rateDown = m_port.totalDown() - m_lastDown;
        m_lastUp = m_port.totalUp();
        m_lastDown = m_port.totalDown();
    });
    ticker->start(1000);
}

void CoreState::log(const QString& level, const QString& line) {
    if (!m_logging) {
        return;
    }
    Json payload = Json::object();
    payload["LogLevel"] = toStd(level);
    payload["Payload"] = toStd(line);
    Json event = Json::object();
    event["type"] = "log";
    event["data"] = payload;
    m_push(event);
}

// Returns false only for a method it does not know, and then has not called `reply`, so the answer
// is left to the caller. The second argument of `reply` marks a request that failed as such, used
// for exceptions and the unsupported method, while a refusal such as a faulty configuration goes
// back as a text with false, the empty text meaning success.
bool CoreState::handle(const QString& method, const Json& data, Reply reply) {
    try {
        if (method == QLatin1String("initClash")) {
            initClash(data, reply);
        } else if (method == QLatin1String("getIsInit")) {
            reply(m_init, false);
        } else if (method == QLatin1String("forceGc") || method == QLatin1String("setState") ||
                   method == QLatin1String("stopLog") || method == QLatin1String("stopTun") ||
                   method == QLatin1String("crash") || method == QLatin1String("shutdown")) {
            // Of these only stopLog changes anything; the others are acknowledged so that a client
            // waiting for an answer can go on.
            if (method == QLatin1String("stopLog")) {
                m_logging = false;
            }
            reply(true, false);
        } else if (method == QLatin1String("startTun")) {
            reply(false, false); // no virtual adapter here
        } else if (method == QLatin1String("validateConfigData") ||
                   method == QLatin1String("validateConfig")) {
            // The same check as a set-up: a profile saved is one the core can run.
            try {
                Json parsed = app::parseYaml(data.is_string() ? data.get<std::string>() : "");
                if (parsed.is_null()) {
                    parsed = Json::object();
                }
                reply(parsed.is_object() ? Json(configError(parsed))
                                         : Json("the configuration is not a map"),
                      false);
            } catch (const std::exception& error) {
                // Unlike in the outer catch, a parse error is the result of the check here, not a
                // failed request, hence false.
                reply(errorText(error), false);
            }
        } else if (method == QLatin1String("setupConfig")) {
            setupConfig(data, reply);
        } else if (method == QLatin1String("updateConfig")) {
            updateConfig(data, reply);
        } else if (method == QLatin1String("getConfig")) {
            getConfig(data, reply);
        } else if (method == QLatin1String("getProxies")) {
            getProxies(reply);
        } else if (method == QLatin1String("changeProxy")) {
            changeProxy(data, reply);
        } else if (method == QLatin1String("getTraffic") ||
                   method == QLatin1String("getTotalTraffic")) {
            // Everything is forwarded directly, so every byte counts, whatever the flag says.
            const bool total = method == QLatin1String("getTotalTraffic");
            Json traffic = Json::object();
            traffic["up"] = total ? m_port.totalUp() : m_rateUp;
            traffic["down"] = total ? m_port.totalDown() : m_rateDown;
            reply(app::dumpJson(traffic), false);
        } else if (method == QLatin1String("resetTraffic")) {
            m_port.resetTotals();
            // The bases go to zero together with the totals; left at their old values they would
            // make the next tick's rates negative.
            m_rateUp = m_rateDown = m_lastUp = m_lastDown = 0;
            reply(true, false);
        } else if (method == QLatin1String("asyncTestDelay")) {
            asyncTestDelay(data, reply);
        } else if (method == QLatin1String("getConnections")) {
            getConnections(reply);
        } else if (method == QLatin1String("closeConnections") ||
                   method == QLatin1String("resetConnections")) {
            m_port.closeAll();
            reply(true, false);
        } else if (method == QLatin1String("closeConnection")) {
            reply(m_port.close(data.is_string() ? toQ(data.get<std::string>()) : QString()), false);
        } else if (method == QLatin1String("getExternalProviders")) {
            reply(app::dumpJson(providers()), false);
        } else if (method == QLatin1String("getExternalProvider")) {
            const QString name = data.is_string() ? toQ(data.get<std::string>()) : QString();
            for (const Json& provider : providers()) {
                if (text(provider, "name") == name) {
                    // The comma operator calls `reply` and then makes true handle's return value.
                    return reply(app::dumpJson(provider), false), true;
                }
            }
            reply("", false);
        } else if (method == QLatin1String("updateExternalProvider") ||
                   method == QLatin1String("sideLoadExternalProvider")) {
            QString name;
            QString content;
            const bool sideLoad = method == QLatin1String("sideLoadExternalProvider");
            if (sideLoad) {
                const Json params = innerJson(data);
                name = text(params, "providerName");
                content = text(params, "data");
            } else {
                name = data.is_string() ? toQ(data.get<std::string>()) : QString();
            }
            Json definition;
            // A name in both sections ends up with the rule provider's definition, since that
            // section is read last. As long as no set-up has made m_config an object, nothing is
            // found.
            for (const char* section : {"proxy-providers", "rule-providers"}) {
                if (m_config.is_object() && m_config.contains(section) &&
                    m_config[section].is_object() && m_config[section].contains(toStd(name))) {
                    definition = m_config[section][toStd(name)];
                }
            }
            if (definition.is_null()) {
                return reply(toStd(QStringLiteral("provider %1 not found").arg(name)), false), true;
            }
            if (sideLoad) {
                const QString path = providerPath(definition);
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    file.write(content.toUtf8()) < 0) {
                    return reply(toStd(QStringLiteral("cannot write %1").arg(path)), false), true;
                }
            }
            // No stored content needs refreshing, as providerJson reads the file at each request;
            // the event goes out before the reply.
            Json event = Json::object();
            event["type"] = "loaded";
            event["data"] = toStd(name);
            m_push(event);
            reply("", false);
        } else if (method == QLatin1String("updateGeoData")) {
            updateGeoData(data, reply);
        } else if (method == QLatin1String("startLog")) {
            m_logging = true;
            reply(true, false);
        } else if (method == QLatin1String("startListener")) {
            reply(startListener(), false);
        } else if (method == QLatin1String("stopListener")) {
            m_port.stop();
            reply(true, false);
        } else if (method == QLatin1String("getMemory")) {
            // The second number in statm is the resident size in pages, so 2500 pages of 4096
            // bytes make 10240000. The answer is a text and stays 0 when the file cannot be read.
            QFile statm(QStringLiteral("/proc/self/statm"));
            qint64 resident = 0;
            if (statm.open(QIODevice::ReadOnly)) {
                resident =
                    statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
            }
            reply(std::to_string(resident), false);
        } else if (method == QLatin1String("deleteFile")) {
            const QString path = data.is_string() ? toQ(data.get<std::string>()) : QString();
            QFile file(path);
            // A folder goes with everything in it, as the core's own deletion does.
            const bool isFolder = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
            // A path that does not exist is answered as deleted, so a repeated request succeeds
            // too.
            reply(!file.exists() || (isFolder ? QDir(path).removeRecursively() : file.remove())
                      ? Json("")
                      : Json(toStd(
                            QStringLiteral("cannot delete %1: %2").arg(path, file.errorString()))),
                  false);
        } else if (method == QLatin1String("getRunTime")) {
            reply(std::to_string(m_uptime.elapsed()), false);
        } else if (method == QLatin1String("getCountryCode") ||
                   method == QLatin1String("updateDns") ||
                   method == QLatin1String("getCurrentProfileName") ||
                   method == QLatin1String("message")) {
            reply("", false);
        } else if (method == QLatin1String("getAndroidVpnOptions")) {
            reply("{}", false);
        } else if (method == QLatin1String("hostedFallbackRequest")) {
            reply("hostedFallbackRequest is not supported by this core", true);
        } else {
            return false;
        }
    } catch (const std::exception& error) {
        reply(errorText(error), true);
    }
    return true;
}

void CoreState::initClash(const Json& data, Reply reply) {
    const Json params = innerJson(data);
    // Relative provider paths are resolved against this folder later. An empty one leaves the core
    // uninitialised, even when an earlier call had succeeded.
    m_homeDir = text(params, "home-dir");
    // The secure-file key is kept only as long as the process runs and never written out.
    m_init = !m_homeDir.isEmpty();
    if (m_init) {
        QDir().mkpath(m_homeDir);
    }
    reply(m_init, false);
}

void CoreState::setupConfig(const Json& data, Reply reply) {
    const Json params = innerJson(data);
    Json config;
    try {
        // A file that cannot be read is answered as a refused configuration, with false; without
        // this catch it would reach handle's and count as a failed request.
        config = readYamlFile(text(params, "config-path"));
    } catch (const std::exception& error) {
        return reply(errorText(error), false);
    }
    // Nothing has been stored up to here, so a refused file leaves the configuration in use
    // untouched.
    if (const std::string error = configError(config); !error.empty()) {
        return reply(error, false);
    }
    Json proxies = Json::object();
    Json groups = Json::object();
    for (const auto& [name, type] : builtInPolicies()) {
        Json proxy = Json::object();
        proxy["name"] = name;
        proxy["type"] = type;
        proxies[name] = proxy;
    }
    if (config.contains("proxies") && config["proxies"].is_array()) {
        for (const Json& proxy : config["proxies"]) {
            if (proxy.is_object() && !text(proxy, "name").isEmpty()) {
                // Keyed by name, which is how groups, selections and delay tests look a node up;
                // configError has made sure that no name replaces another.
                proxies[toStd(text(proxy, "name"))] = proxy;
            }
        }
    }
    // configError has checked every member; an include-all group lists what it brings in.
    if (config.contains("proxy-groups") && config["proxy-groups"].is_array()) {
        // Taken by value because its member list is rewritten. This loop needs `proxies` complete,
        // as groupMembers looks up the included nodes and their types in it.
        for (Json group : config["proxy-groups"]) {
            if (group.is_object() && !text(group, "name").isEmpty()) {
                const std::string name = toStd(text(group, "name"));
                // Whether providers fill the group: it uses some by name, or takes them all and
                // the file defines at least one. groupMembers then leaves an empty list empty
                // instead of adding COMPATIBLE.
                const bool providers =
                    !fieldOr(group, "use", Json::array()).empty() ||
                    ((fieldOr(group, "include-all", false) == true ||
                      fieldOr(group, "include-all-providers", false) == true) &&
                     !fieldOr(config, "proxy-providers", Json::object()).empty());
                group["proxies"] = groupMembers(group, proxies, providers);
                groups[name] = std::move(group);
            }
        }
    }
    m_config = config;
    m_proxies = proxies;
    m_groups = groups;
    // The selections of the previous set-up do not carry over; the client sends those it wants
    // kept in selected-map.
    m_selected.clear();
    const Json selected = params.value("selected-map", Json::object());
    for (const auto& [group, proxy] : selected.items()) {
        if (proxy.is_string()) {
            // Not compared with the groups here: getProxies ignores a choice that is not among the
            // members and shows the first one.
            m_selected[toQ(group)] = toQ(proxy.get<std::string>());
        }
    }
    m_testUrl = text(params, "test-url");
    // Without a port in the file the previous m_mixedPort stays, whereas a missing allow-lan turns
    // m_allowLan off below.
    if (config.contains("mixed-port") && config["mixed-port"].is_number_integer()) {
        m_mixedPort = config["mixed-port"].get<int>();
    }
    m_allowLan = fieldOr(config, "allow-lan", false) == true;
    // A listener that is off stays off, as startListener is a request of its own. One that runs is
    // started again only when the port differs.
    if (m_port.isListening() && m_port.port() != m_mixedPort) {
        startListener();
    }
    // Answered before the provider events, so the client first learns that the set-up was taken.
    reply("", false);
    for (const char* section : {"proxy-providers", "rule-providers"}) {
        if (config.contains(section) && config[section].is_object()) {
            for (const auto& [name, definition] : config[section].items()) {
                Json event = Json::object();
                event["type"] = "loaded";
                event["data"] = name;
                m_push(event);
            }
        }
    }
}

void CoreState::updateConfig(const Json& data, Reply reply) {
    if (!m_config.is_object()) {
        return reply("core configuration is not ready", false);
    }
    const Json params = innerJson(data);
    if (params.contains("mixed-port") && params["mixed-port"].is_number_integer()) {
        m_mixedPort = params["mixed-port"].get<int>();
    }
    if (params.contains("allow-lan") && params["allow-lan"].is_boolean()) {
        m_allowLan = params["allow-lan"].get<bool>();
    }
    // The conditions run from left to right, so startListener is tried only for a running listener
    // whose port changed; its failure is reported here, and m_mixedPort keeps the new number.
    if (m_port.isListening() && m_port.port() != m_mixedPort && !startListener()) {
        return reply(toStd(QStringLiteral("cannot listen on port %1").arg(m_mixedPort)), false);
    }
    reply("", false);
}

void CoreState::getConfig(const Json& data, Reply reply) {
    // Reads the file named in the request, not m_config, so a profile can be looked at without
    // being set up. A file that cannot be read ends in handle's catch and is answered as failed.
    const Json config = readYamlFile(data.is_string() ? toQ(data.get<std::string>()) : QString());
    // The rule list goes under "rule", in its place.
    Json result = Json::object();
    for (const auto& [key, value] : config.items()) {
        result[key == "rules" ? std::string("rule") : key] = value;
    }
    reply(result, false);
}

void CoreState::getProxies(Reply reply) {
    Json proxies = Json::object();
    Json all = Json::array();
    // Enters one proxy or group under its name in `proxies` and appends the name to `all`, which
    // keeps the order of the calls: nodes, groups, then GLOBAL.
    const auto describe = [&](const std::string& name, const Json& definition, bool isGroup) {
        Json entry = Json::object();
        entry["name"] = name;
        entry["type"] = toStd(proxyKind(text(definition, "type")));
        entry["udp"] = fieldOr(definition, "udp", false);
        entry["history"] = Json::array();
        if (isGroup) {
            Json members = fieldOr(definition, "proxies", Json::array());
            entry["all"] = members;
            QString now;
            const auto chosen = m_selected.find(toQ(name));
            // The stored choice counts only while it is among the members. With members A and B a
            // stored C is passed over, and the group shows A, its first; with no members `now` is
            // empty.
            if (chosen != m_selected.end()) {
                for (const Json& member : members) {
                    if (toQ(member.get<std::string>()) == chosen->second) {
                        now = chosen->second;
                    }
                }
            }
            if (now.isEmpty() && !members.empty()) {
                now = toQ(members.front().get<std::string>());
            }
            entry["now"] = toStd(now);
            entry["hidden"] = fieldOr(definition, "hidden", false);
            entry["testUrl"] =
                definition.contains("url") ? definition["url"] : Json(toStd(m_testUrl));
            entry["icon"] = fieldOr(definition, "icon", std::string());
        }
        proxies[name] = entry;
        all.push_back(name);
    };
    for (const auto& [name, definition] : m_proxies.items()) {
        describe(name, definition, false);
    }
    for (const auto& [name, definition] : m_groups.items()) {
        describe(name, definition, true);
    }
    // GLOBAL is not stored but made up for each answer, with groups before nodes; with nothing
    // chosen it shows the first group, or the first node when there are no groups.
    Json global = Json::object();
    global["type"] = "select";
    global["proxies"] = Json::array();
    for (const auto& [name, definition] : m_groups.items()) {
        global["proxies"].push_back(name);
    }
    for (const auto& [name, definition] : m_proxies.items()) {
        global["proxies"].push_back(name);
    }
    describe("GLOBAL", global, true);
    Json answer = Json::object();
    answer["proxies"] = proxies;
    answer["all"] = all;
    reply(answer, false);
}

void CoreState::changeProxy(const Json& data, Reply reply) {
    const Json params = innerJson(data);
    const QString group = text(params, "group-name");
    const QString proxy = text(params, "proxy-name");
    Json definition;
    // Builds the same member list as getProxies does for GLOBAL, so a name offered there is
    // accepted here.
    if (group == QLatin1String("GLOBAL")) {
        definition = Json::object();
        definition["type"] = "select";
        Json members = Json::array();
        for (const auto& [name, value] : m_groups.items()) {
            members.push_back(name);
        }
        for (const auto& [name, value] : m_proxies.items()) {
            members.push_back(name);
        }
        definition["proxies"] = members;
    } else if (m_groups.is_object() && m_groups.contains(toStd(group))) {
        definition = m_groups[toStd(group)];
    } else {
        return reply(toStd(QStringLiteral("proxy group %1 not found").arg(group)), false);
    }
    // Only a select group takes a choice by hand; url-test or fallback groups are refused.
    if (text(definition, "type") != QLatin1String("select")) {
        return reply(toStd(QStringLiteral("proxy group %1 is not selectable").arg(group)), false);
    }
    for (const Json& member : fieldOr(definition, "proxies", Json::array())) {
        if (toQ(member.get<std::string>()) == proxy) {
            // Stored only after the name was found among the members. getProxies and
            // asyncTestDelay read it, and the next successful setupConfig clears it.
            m_selected[group] = proxy;
            return reply("", false);
        }
    }
    reply(toStd(QStringLiteral("proxy %1 is not in group %2").arg(proxy, group)), false);
}

void CoreState::asyncTestDelay(const Json& data, Reply reply) {
    const Json params = innerJson(data);
    QString name = text(params, "proxy-name");
    const QString testUrl = text(params, "test-url");
    const int timeout = params.value("timeout", 5000);
    // A group stands for the member it uses now.
    QString target = name;
    // Follows groups that point at groups, up to 16 steps. The bound ends the walk when two groups
    // name each other; the target is then still a group, is not found among the proxies, and the
    // test gives -1.
    for (int depth = 0; depth < 16 && m_groups.is_object() && m_groups.contains(toStd(target));
         ++depth) {
        const Json& group = m_groups[toStd(target)];
        const auto chosen = m_selected.find(target);
        const Json members = fieldOr(group, "proxies", Json::array());
        target = chosen != m_selected.end() ? chosen->second
                 : members.empty()          ? QString()
                                            : toQ(members.front().get<std::string>());
    }
    QString host;
    quint16 port = 0;
    if (m_proxies.is_object() && m_proxies.contains(toStd(target))) {
        const Json& proxy = m_proxies[toStd(target)];
        // A direct node has no server, so the test connects to the host of the test address. Its
        // port is used when written; otherwise https gives 443 and other schemes 80.
        if (text(proxy, "type") == QLatin1String("direct")) {
            const QUrl url(testUrl);
            host = url.host();
            port = quint16(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
        } else {
            // For other nodes the server itself is reached, without speaking its protocol; REJECT
            // and the like have no server and leave `host` empty.
            host = text(proxy, "server");
            port = quint16(proxy.value("port", 0));
        }
    }
    // Shared by the timer and socket handlers, of which the first to run reports and then empties
    // it. The result goes out twice, as the reply and as a "delay" event.
    auto finish = std::make_shared<std::function<void(int)>>();
    *finish = [this, reply, name, testUrl, finish](int value) {
        Json delay = Json::object();
        delay["name"] = toStd(name);
        delay["url"] = toStd(testUrl);
        delay["value"] = value;
        reply(app::dumpJson(delay), false);
        Json event = Json::object();
        event["type"] = "delay";
        event["data"] = delay;
        m_push(event);
        *finish = nullptr; // breaks the cycle
    };
    // -1 stands for a failed test; here it is answered before asyncTestDelay returns.
    if (host.isEmpty() || port == 0) {
        log(QStringLiteral("error"),
            QStringLiteral("[APP] Delay test failed: %1 has no server").arg(name));
        return (*finish)(-1);
    }
    // A child of this object, and the timer a child of the socket, so deleting the socket takes
    // its timer along.
    auto* socket = new QTcpSocket(this);
    auto* limit = new QTimer(socket);
    limit->setSingleShot(true);
    QElapsedTimer clock;
    clock.start();
    // Ends the test. Disconnecting comes before abort(), whose own signals would otherwise call
    // this again, and deleteLater is used because the call comes from a signal of the socket or of
    // its timer.
    auto done = [socket, finish, clock](bool connected) {
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        // Disconnecting the socket does not cut the timer's signal, so a late timeout finds
        // `finish` empty here and stops. A connection made in under a millisecond is given as 1,
        // not 0.
        if (*finish) {
            (*finish)(connected ? std::max<int>(1, int(clock.elapsed())) : -1);
        }
    };
    connect(socket, &QTcpSocket::connected, socket, [done] { done(true); });
    connect(socket, &QTcpSocket::errorOccurred, socket, [done] { done(false); });
    connect(limit, &QTimer::timeout, socket, [done] { done(false); });
    // Also limits the name lookup that connectToHost begins with.
    limit->start(timeout);
    socket->connectToHost(host, port);
}

// The shape shared by getConnections and the "request" event. Fields this core does not find out,
// such as the process or the country, are sent empty so that a client still finds the key.
Json CoreState::connectionJson(const Connection& connection) const {
    Json metadata = Json::object();
    metadata["uid"] = 0;
    metadata["network"] = toStd(connection.network);
    metadata["type"] = toStd(connection.kind);
    metadata["sourceIP"] = toStd(connection.sourceIP);
    metadata["sourcePort"] = std::to_string(connection.sourcePort);
    metadata["destinationIP"] = toStd(connection.destinationIP);
    metadata["destinationPort"] = std::to_string(connection.port);
    metadata["host"] = toStd(connection.host);
    metadata["process"] = "";
    metadata["processPath"] = "";
    metadata["remoteDestination"] = toStd(connection.destinationIP);
    metadata["sourceGeoIP"] = Json::array();
    metadata["destinationGeoIP"] = Json::array();
    metadata["destinationIPASN"] = "";
    metadata["sourceIPASN"] = "";
    metadata["specialRules"] = "";
    metadata["specialProxy"] = "";
    Json info = Json::object();
    info["id"] = toStd(connection.id);
    info["upload"] = connection.upload;
    info["download"] = connection.download;
    info["start"] = toStd(connection.start.toString(Qt::ISODateWithMs));
    info["metadata"] = metadata;
    info["chains"] = Json::array({"DIRECT"});
    info["rule"] = "Match";
    info["rulePayload"] = "";
    return info;
}

void CoreState::getConnections(Reply reply) {
    Json list = Json::array();
    for (const Connection& connection : m_port.connections()) {
        list.push_back(connectionJson(connection));
    }
    Json answer = Json::object();
    // The same counters getTotalTraffic reads, so resetTraffic zeroes them here too.
    answer["downloadTotal"] = m_port.totalDown();
    answer["uploadTotal"] = m_port.totalUp();
    answer["connections"] = list;
    reply(app::dumpJson(answer), false);
}

void CoreState::updateGeoData(const Json& data, Reply reply) {
    const std::string name = data.is_string() ? data.get<std::string>() : std::string();
    // Builds and pushes one event. Two follow each other at once, updating true and then false, so
    // a client that waits for the end of an update gets it.
    const auto progress = [&](bool updating) {
        Json update = Json::object();
        update["type"] = name;
        update["updating"] = updating;
        // This core downloads nothing: the files the client seeded stay.
        if (!updating) {
            update["skipped"] = true;
        }
        Json event = Json::object();
        event["type"] = "geoUpdate";
        event["data"] = update;
        m_push(event);
    };
    progress(true);
    progress(false);
    reply("", false);
}

QString CoreState::providerPath(const Json& definition) const {
    const QString path = text(definition, "path");
    // With a home folder /h the path rules/a.yaml becomes /h/rules/a.yaml; an absolute path is
    // used as it stands.
    return QDir::isAbsolutePath(path) ? path : QDir(m_homeDir).filePath(path);
}

Json CoreState::providerJson(const QString& name, const Json& definition, const char* kind) const {
    const QString path = providerPath(definition);
    int count = 0;
    QDateTime updated = QFileInfo(path).lastModified().toUTC();
    // A file that is missing or does not parse leaves the count at 0, so one provider without its
    // file does not spoil the whole list.
    try {
        const Json content = readYamlFile(path);
        // Compared as std::string, since == between two char pointers would compare addresses.
        // Proxy providers list their entries under proxies, rule providers under payload.
        const char* list = std::string(kind) == "Proxy" ? "proxies" : "payload";
        if (content.contains(list) && content[list].is_array()) {
            count = int(content[list].size());
        }
    } catch (const std::exception&) {
    }
    // A missing file has no modification time; the Unix epoch stands in for it.
    if (!updated.isValid()) {
        updated = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    }
    Json provider = Json::object();
    provider["name"] = toStd(name);
    provider["type"] = kind;
    provider["path"] = toStd(path);
    provider["count"] = count;
    provider["vehicle-type"] = text(definition, "type") == QLatin1String("http") ? "HTTP" : "File";
    provider["update-at"] = toStd(updated.toString(Qt::ISODateWithMs));
    return provider;
}

Json CoreState::providers() const {
    Json list = Json::array();
    if (!m_config.is_object()) {
        return list;
    }
    for (const auto& [section, kind] :
         {std::pair{"proxy-providers", "Proxy"}, std::pair{"rule-providers", "Rule"}}) {
        if (m_config.contains(section) && m_config[section].is_object()) {
            for (const auto& [name, definition] : m_config[section].items()) {
                list.push_back(providerJson(toQ(name), definition, kind));
            }
        }
    }
    return list;
}

bool CoreState::startListener() {
    // Uses the stored port and setting, so changes by setupConfig or updateConfig take effect with
    // this call. The outcome is both logged and returned, the log line only when logging is on.
    const bool listening = m_port.start(quint16(m_mixedPort), m_allowLan);
    log(listening ? QStringLiteral("info") : QStringLiteral("error"),
        listening
            ? QStringLiteral("Mixed(http+socks) proxy listening at: 127.0.0.1:%1").arg(m_mixedPort)
            : QStringLiteral("Start Mixed(http+socks) server error: port %1").arg(m_mixedPort));
    return listening;
}

} // namespace core
