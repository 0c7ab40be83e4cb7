/*
 * Builds the configuration the core runs from a profile's raw map and the user's settings, and
 * writes it as YAML with an MD5 of the bytes. makeRealProfileTask moves the state to a worker,
 * where makeRealProfile looks for old keys, has the map rewritten and encodes the result. The
 * rewrite is a chain of numbered steps on one map, and later steps build on earlier ones: the
 * names of the Shadowsocks nodes removed at the start also filter the custom groups near the end,
 * and the landing proxy goes in last, when groups and rules are final. Several sections end the
 * build with a FormatError when their shape is wrong.
 */
#include "core/runtime_config/runtime_config.h"

#include "common/async/background.h"
#include "common/base/errors.h"
#include "common/base/loopback.h"
#include "common/data/string_ext.h"
#include "common/data/yaml_writer.h"
#include "common/log/log.h"
#include "core/runtime_config/config_text.h"
#include "core/runtime_config/landing_proxy.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace app {

namespace {

QString valueText(const Json& v) {
    switch (v.type()) {
    case Json::value_t::string:
        return toQ(v.get_ref<const std::string&>());
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        return toQ(v.dump());
    }
}

bool isShadowsocks(const Json& item) {
    const std::string type = configItemType(item);
    return type == "ss" || type == "shadowsocks";
}

[[noreturn]] void shapeError(const char* key, const char* expected) {
    throw FormatError(QStringLiteral("\"%1\" in the profile is not %2")
                          .arg(QLatin1String(key), QLatin1String(expected)));
}

// The key as a map, made an empty map when absent or null.
Json& ensureMap(Json& parent, const char* key) {
    // operator[] adds a missing key as null, so absent and null take the same path.
    Json& v = parent[key];
    if (v.is_null()) {
        v = Json::object();
    } else if (!v.is_object()) {
        shapeError(key, "a map");
    }
    return v;
}

Json splitAddresses(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[, ;]+"));
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    // A run of commas, blanks and semicolons counts as one separator: "a.test, b.test" gives a
    // list of two texts. With fewer than two parts the text is returned as it was given, not as a
    // list of one.
    if (parts.size() < 2) {
        return toStd(text);
    }
    Json list = Json::array();
    for (const QString& p : parts) {
        list.push_back(toStd(p));
    }
    return list;
}

QString pathJoin(std::initializer_list<QString> parts) {
    return QStringList(parts).join(QLatin1Char('/'));
}

// Every provider path stays inside the profile's own provider folder, whatever the provider's
// type: a profile must not make the core write (or read) files elsewhere.
void confineProviders(Json& config, const char* key, const QString& kind,
                      const MakeRealProfileState& state) {
    if (!config.contains(key) || config[key].is_null()) {
        return;
    }
    Json& providers = config[key];
    if (!providers.is_object()) {
        shapeError(key, "a map");
    }
    // With the profiles in /data and profile 7, folder is /data/providers/7 and, for the kind
    // rules, base is /data/providers/7/rules.
    const QString folder = QDir::cleanPath(pathJoin(
        {state.profilesPath, QStringLiteral("providers"), QString::number(state.profileId)}));
    const QString base = pathJoin({folder, kind});
    for (auto& [name, provider] : providers.items()) {
        if (!provider.is_object()) {
            shapeError(key, "a map of maps");
        }
        if (configItemType(provider) == "http" && provider.contains("url")) {
            if (!provider["url"].is_string()) {
                shapeError(key, "a map whose provider URLs are texts");
            }
            // A path the profile gives for a downloaded provider is ignored. The MD5 of the URL
            // names the file, so providers of one kind with the same URL share a file and a
            // changed URL gets a new one.
            provider["path"] = toStd(pathJoin({base, toMd5(valueText(provider["url"]))}));
            continue;
        }
        if (!provider.contains("path") || !provider["path"].is_string()) {
            continue;
        }
        const QString path = valueText(provider["path"]);
        // cleanPath resolves ".." so that the prefix test compares plain paths. In the example
        // above "../../x.yaml" becomes /data/providers/x.yaml, outside the folder, and is
        // replaced; "../proxies/x.yaml" stays inside the folder and is accepted.
        const QString resolved =
            QDir::cleanPath(QDir::isAbsolutePath(path) ? path : pathJoin({base, path}));
        // The added slash keeps a sibling folder out: /data/providers/70/x begins with
        // /data/providers/7 but not with /data/providers/7/.
        if (!resolved.startsWith(folder + QLatin1Char('/'))) {
            provider["path"] = toStd(pathJoin({base, toMd5(path)}));
        } else if (resolved != path) {
            // Written in resolved form, so that the core opens the very path tested here, whatever
            // directory it would start a relative one from.
            provider["path"] = toStd(resolved);
        }
    }
}

bool nonEmptyList(const Json& group, const char* key) {
    const auto it = group.find(key);
    return it != group.end() && it->is_array() && !it->empty();
}

bool flagSet(const Json& group, const char* key) {
    const auto it = group.find(key);
    return it != group.end() && *it == Json(true);
}

// Whether the group still has a member for the core: its own list, its providers, or what its
// include-all flags bring in.
bool groupHasMembers(const Json& group, const GroupSupply& supply) {
    // include-all stands for the two narrower flags together. A flag counts only if the
    // configuration has something for it to bring in, so in a configuration without nodes and
    // providers a flag alone gives no members.
    const bool all = flagSet(group, "include-all");
    return nonEmptyList(group, "proxies") || nonEmptyList(group, "use") ||
           ((all || flagSet(group, "include-all-proxies")) && supply.nodes) ||
           ((all || flagSet(group, "include-all-providers")) && supply.providers);
}

// A profile's inbound listeners stay on this machine while the user does not allow the LAN: a
// downloaded profile must not open ports to the network behind the user's back. The core
// listens on every interface when "listen" is absent.
void confineListeners(Json& config) {
    const auto listeners = config.find("listeners");
    if (listeners == config.end() || !listeners->is_array()) {
        return;
    }
    for (auto& listener : listeners->get_ref<Json::array_t&>()) {
        if (!listener.is_object()) {
            continue;
        }
        const auto listen = listener.find("listen");
        const QString address = listen == listener.end() || listen->is_null()
                                    ? QStringLiteral("0.0.0.0")
                                    : valueText(*listen).trimmed();
        if (isLoopbackHost(address)) {
            continue;
        }
        listener["listen"] = "127.0.0.1";
        logWarning(QStringLiteral("The profile's listener \"%1\" on %2 listens on 127.0.0.1: the "
                                  "LAN is not allowed")
                       .arg(valueText(listener.value("name", Json(""))), address));
    }
}

// The profile's rule lines, taken out of the configuration (its "rules" key keeps its place),
// every line as its text form.
Json takeRuleLines(Json& config) {
    const auto it = config.find("rules");
    if (it == config.end() || it->is_null()) {
        return Json::array();
    }
    if (!it->is_array()) {
        shapeError("rules", "a list");
    }
    // The move leaves null under the key, which the final rules fill again near the end of
    // makeRealProfileMap. fallbackTarget relies on the result holding nothing but texts.
    Json lines = std::move(*it);
    for (auto& line : lines.get_ref<Json::array_t&>()) {
        if (!line.is_string()) {
            line = configText(line);
        }
    }
    return lines;
}

std::optional<QString> fallbackTarget(const Json& base) {
    // Searches backwards, so the last readable MATCH line with a target wins:
    // "DOMAIN,a.test,DIRECT" and "MATCH,Proxy" give Proxy.
    const auto& lines = base.get_ref<const Json::array_t&>();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::string& line = it->get_ref<const std::string&>();
        // Only a line that names the kind can parse as one.
        if (line.find("MATCH") == std::string::npos) {
            continue;
        }
        try {
            const Rule rule = Rule::parse(toQ(line));
            if (rule.ruleAction == RuleAction::MATCH && rule.ruleTarget &&
                !rule.ruleTarget->isEmpty()) {
                return rule.ruleTarget;
            }
        } catch (const FormatError&) {
            // A line the parser cannot read names no fallback; the core judges it.
        }
    }
    return std::nullopt;
}

} // namespace

// Keeps the given order and drops blanks and repeats: "vmess, ss" gives "vmess|ss|shadowsocks",
// and null gives "ss|shadowsocks". A result put in again comes out the same, so a profile that
// already lists the two types does not get them twice.
QString withSsExcluded(const Json& value) {
    QStringList raw;
    if (value.is_array()) {
        for (const auto& e : value) {
            raw.push_back(valueText(e));
        }
    } else if (value.is_string()) {
        static const QRegularExpression separators(QStringLiteral("[|,]"));
        raw = valueText(value).split(separators);
    }
    QStringList parts;
    for (const QString& p : raw) {
        const QString t = p.trimmed();
        if (!t.isEmpty() && !parts.contains(t)) {
            parts.push_back(t);
        }
    }
    for (const char* ss : {"ss", "shadowsocks"}) {
        if (!parts.contains(QLatin1String(ss))) {
            parts.push_back(QLatin1String(ss));
        }
    }
    return parts.join(QLatin1Char('|'));
}

// Tells what the include-all flags could still bring in. It must be called after the Shadowsocks
// nodes have left "proxies", or nodes that are to be hidden would count as members.
GroupSupply groupSupply(const Json& config, bool nodesRemoved) {
    GroupSupply supply;
    supply.nodesRemoved = nodesRemoved;
    if (const auto proxies = config.find("proxies");
        proxies != config.end() && proxies->is_array()) {
        supply.nodes = std::any_of(proxies->begin(), proxies->end(),
                                   [](const Json& item) { return item.is_object(); });
    }
    if (const auto providers = config.find("proxy-providers");
        providers != config.end() && providers->is_object()) {
        supply.providers = !providers->empty();
    }
    return supply;
}

// Takes the hidden nodes out of each group's own list and works out whether the group is empty
// because of it. A group that was empty beforehand is not turned into a refusing one.
void filterProxyGroups(Json& groups, const RemovedNames& removedNames, const GroupSupply& supply) {
    if (!groups.is_array()) {
        return;
    }
    for (auto& group : groups.get_ref<Json::array_t&>()) {
        if (!group.is_object()) {
            continue;
        }
        bool lostMembers = false;
        // This iterator must not be used after exclude-type is set below, since adding a key to
        // the group may invalidate it.
        const auto proxies = group.find("proxies");
        if (proxies != group.end() && proxies->is_array() && !removedNames.empty()) {
            auto& list = proxies->get_ref<Json::array_t&>();
            const size_t before = list.size();
            // Members that are not texts are compared by their text form, the same way the names
            // of the removed nodes were collected.
            std::erase_if(list, [&](const Json& p) {
                return p.is_string() ? removedNames.contains(p.get_ref<const std::string&>())
                                     : removedNames.contains(configText(p));
            });
            lostMembers = list.size() < before;
        }
        // The include-all flags stay: the exclusion below keeps the Shadowsocks nodes out of
        // what they bring in, and the group keeps every other node.
        group["exclude-type"] = toStd(withSsExcluded(group.value("exclude-type", Json())));
        // Take a group without flags or providers and a hidden node ss-1: the list [ss-1] ends up
        // empty with lostMembers true, so the group refuses its traffic, while [ss-1, DIRECT]
        // keeps DIRECT and is left alone. A group with include-all and no list loses nothing by
        // name, so nodesRemoved has to tell that its nodes went away.
        const bool includesNodes =
            flagSet(group, "include-all") || flagSet(group, "include-all-proxies");
        if (groupHasMembers(group, supply) ||
            !(lostMembers || (includesNodes && supply.nodesRemoved))) {
            continue;
        }
        // Every member it had was a hidden Shadowsocks node: its traffic is refused rather than
        // sent out directly, and the core would refuse an empty group.
        group["proxies"] = Json::array({"REJECT"});
        logWarning(QStringLiteral("Group \"%1\" held only Shadowsocks nodes, which are hidden: it "
                                  "refuses its traffic")
                       .arg(valueText(group.value("name", Json("")))));
    }
}

void disableHostedGroupHealthCheck(Json& group) {
    const std::string type = configItemType(group);
    // These three types test their members on a timer, so the keys that steer the test are
    // overwritten. Other types keep those keys; the mark at the end goes on every group passed in.
    if (type == "url-test" || type == "fallback" || type == "load-balance") {
        group["interval"] = 0;
        group["lazy"] = true;
        group["url"] = "";
    }
    group["manual-health-check"] = true;
}

void disableHostedHealthChecks(Json& config) {
    if (config.contains("proxy-groups") && config["proxy-groups"].is_array()) {
        for (auto& group : config["proxy-groups"]) {
            if (group.is_object()) {
                disableHostedGroupHealthCheck(group);
            }
        }
    }
    if (config.contains("proxy-providers") && config["proxy-providers"].is_object()) {
        for (auto& [name, provider] : config["proxy-providers"].items()) {
            if (!provider.is_object()) {
                continue;
            }
            provider["interval"] = 0;
            // An existing health-check map is copied so that its other keys survive; anything else
            // is replaced by a new map.
            Json check = provider.contains("health-check") && provider["health-check"].is_object()
                             ? provider["health-check"]
                             : Json::object();
            check["enable"] = false;
            check["interval"] = 0;
            provider["health-check"] = std::move(check);
        }
    }
}

Json makeRealProfileMap(const MakeRealProfileState& state) {
    return makeRealProfileMap(state.rawConfig.json(), state);
}

Json makeRealProfileMap(Json config, const MakeRealProfileState& state) {
    // A profile without content is accepted: it becomes an empty map that the steps below fill.
    if (config.is_null()) {
        config = Json::object();
    }
    if (!config.is_object()) {
        throw FormatError("the profile's configuration is not a map");
    }
    const PatchClashConfig& patch = state.realPatchConfig;

    // 1. Shadowsocks nodes hidden.
    RemovedNames removed;
    // Kept apart from the names: a removed node without a usable name adds nothing to removed, yet
    // a group with include-all has lost it all the same.
    bool nodesRemoved = false;
    if (state.removeSsNodes) {
        const auto proxies = config.find("proxies");
        if (proxies != config.end() && proxies->is_array()) {
            std::erase_if(proxies->get_ref<Json::array_t&>(), [&](const Json& item) {
                if (!item.is_object() || !isShadowsocks(item)) {
                    return false;
                }
                nodesRemoved = true;
                const auto name = item.find("name");
                if (name != item.end() && !name->is_null()) {
                    std::string text = configText(*name);
                    if (!text.empty()) {
                        removed.insert(std::move(text));
                    }
                }
                return true;
            });
        }
        // A provider's nodes are loaded by the core and are not in this map, so they are barred by
        // type instead of being erased.
        if (config.contains("proxy-providers") && config["proxy-providers"].is_object()) {
            for (auto& [name, provider] : config["proxy-providers"].items()) {
                if (provider.is_object()) {
                    provider["exclude-type"] =
                        toStd(withSsExcluded(provider.value("exclude-type", Json())));
                }
            }
        }
        if (config.contains("proxy-groups")) {
            filterProxyGroups(config["proxy-groups"], removed, groupSupply(config, nodesRemoved));
        }
    }

    // 2. Health checks by hand only.
    if (state.hostedManualHealthChecks) {
        disableHostedHealthChecks(config);
    }

    // 3. The user's settings.
    const bool controllerOpen = patch.externalController == ExternalControllerStatus::open;
    config["external-controller"] = toJsonValue(patch.externalController);
    // Written only for an open controller and when a secret was given; otherwise the profile's
    // "secret" key stays as it is.
    if (controllerOpen && !state.externalControllerSecret.isEmpty()) {
        config["secret"] = toStd(state.externalControllerSecret);
    }
    config["external-ui"] = "";
    config["interface-name"] = "";
    config["external-ui-url"] = "";
    config["tcp-concurrent"] = patch.tcpConcurrent;
    config["unified-delay"] = patch.unifiedDelay;
    // TUN switches IPv6 on even if the user's own ipv6 setting is false.
    config["ipv6"] = patch.ipv6 || patch.tun.enable;
    config["log-level"] = toJsonValue(patch.logLevel);
    config["port"] = patch.port;
    config["socks-port"] = patch.socksPort;
    config["keep-alive-interval"] = patch.keepAliveInterval;
    config["mixed-port"] = patch.mixedPort;
    config["redir-port"] = patch.redirPort;
    config["tproxy-port"] = patch.tproxyPort;
    config["find-process-mode"] = toJsonValue(patch.findProcessMode);
    config["allow-lan"] = patch.allowLan;
    config["mode"] = toJsonValue(patch.mode);
    if (!patch.allowLan) {
        confineListeners(config);
    }

    // 4. TUN.
    {
        // Keys of the profile's tun map that are not set here stay in force.
        Json& tun = ensureMap(config, "tun");
        tun["enable"] = patch.tun.enable;
        tun["device"] = toStd(patch.tun.device);
        tun["dns-hijack"] = toJsonValue(patch.tun.dnsHijack);
        tun["stack"] = toJsonValue(patch.tun.stack);
        tun["route-address"] = toJsonValue(patch.tun.routeAddress);
        tun["auto-route"] = patch.tun.autoRoute;
        // A DNS section is changed here but not created. The value reaches the core when step 13
        // keeps the profile's section instead of replacing it.
        if (patch.tun.enable && config.contains("dns") && config["dns"].is_object()) {
            config["dns"]["ipv6"] = true;
        }
    }

    // 5.
    config["geodata-loader"] = toJsonValue(patch.geodataLoader);

    // 6. Sniffer ports as texts.
    if (config.contains("sniffer") && config["sniffer"].is_object() &&
        config["sniffer"].contains("sniff") && !config["sniffer"]["sniff"].is_null()) {
        Json& sniff = config["sniffer"]["sniff"];
        if (!sniff.is_object()) {
            shapeError("sniff", "a map");
        }
        for (auto& [protocol, entry] : sniff.items()) {
            if (entry.is_object() && entry.contains("ports") && entry["ports"].is_array()) {
                // The list [80, "8080-8880"] becomes ["80", "8080-8880"], so single ports and
                // ranges end up with one type.
                Json ports = Json::array();
                for (const auto& p : entry["ports"]) {
                    ports.push_back(toStd(valueText(p)));
                }
                entry["ports"] = std::move(ports);
            }
        }
    }

    // 7, 8, 9.
    ensureMap(config, "profile");
    // The kind is part of the path, so a node list and a rule list with the same URL do not share
    // a file.
    confineProviders(config, "proxy-providers", QStringLiteral("proxies"), state);
    confineProviders(config, "rule-providers", QStringLiteral("rules"), state);
    // With this off the core does not restore group choices from its own cache.
    config["profile"]["store-selected"] = false;

    // 10, 11.
    config["geox-url"] = toJsonValue(geoXUrlRaw(patch.geoXUrl));
    config["global-ua"] = toStd(patch.globalUa.value_or(state.defaultUA));

    // 12. Hosts.
    {
        Json& hosts = ensureMap(config, "hosts");
        // The user's entries win over profile entries of the same name; the profile's other hosts
        // stay.
        for (const auto& [name, text] : patch.hosts) {
            hosts[toStd(name)] = splitAddresses(text);
        }
    }

    // 13. DNS.
    {
        Json& dns = ensureMap(config, "dns");
        // The profile's DNS counts only when it is switched on with the JSON value true. If it is
        // not, or the user overrides it, the whole section is replaced and nothing of it is
        // merged.
        const bool profileDns = dns.contains("enable") && dns["enable"] == Json(true);
        if (state.overrideDns || !profileDns) {
            Dns chosen = patch.dns;
            // The system resolver is added only when the profile has no active DNS of its own; a
            // plain override uses the user's servers as they are. chosen is a copy, so the
            // settings in the state do not change.
            if (!profileDns) {
                chosen.nameserver.push_back(QStringLiteral("system://"));
            }
            dns = toJsonValue(chosen);
            // The policy is written separately because one text may name several servers, which
            // splitAddresses turns into a list.
            Json policy = Json::object();
            for (const auto& [pattern, text] : chosen.nameserverPolicy) {
                policy[toStd(pattern)] = splitAddresses(text);
            }
            dns["nameserver-policy"] = std::move(policy);
        }
    }

    // 14.
    if (state.appendSystemDns) {
        Json& dns = config["dns"];
        Json servers = dns.contains("nameserver") && dns["nameserver"].is_array()
                           ? dns["nameserver"]
                           : Json::array();
        // Step 13 may have added the system resolver already, so it is looked for first and not
        // listed twice.
        if (std::find(servers.begin(), servers.end(), Json("system://")) == servers.end()) {
            servers.push_back("system://");
            dns["nameserver"] = std::move(servers);
        }
    }

    // 15. Rules.
    Json rules = Json::array();
    // Three cases: the state's own rules replace the profile's altogether; with neither own nor
    // added rules the profile's lines are used alone; otherwise the added rules join them.
    if (!state.rules.empty()) {
        for (const Rule& r : state.rules) {
            rules.push_back(toStd(r.rawValue()));
        }
    } else {
        Json base = takeRuleLines(config);
        if (state.addedRules.empty()) {
            rules = std::move(base);
        } else {
            // An added rule with the target MATCH, in upper or lower case, means the profile's own
            // fallback: if the profile has "MATCH,Proxy", that rule is written with the target
            // Proxy. If the profile names no fallback, the target stays as it is.
            const bool wantsFallback =
                std::any_of(state.addedRules.begin(), state.addedRules.end(), [](const Rule& r) {
                    return r.ruleTarget && r.ruleTarget->toUpper() == QLatin1String("MATCH");
                });
            const std::optional<QString> fallback =
                wantsFallback ? fallbackTarget(base) : std::nullopt;
            auto& lines = rules.get_ref<Json::array_t&>();
            lines.reserve(state.addedRules.size() + base.size());
            for (Rule r : state.addedRules) {
                if (fallback && r.ruleTarget && r.ruleTarget->toUpper() == QLatin1String("MATCH")) {
                    r.ruleTarget = fallback;
                }
                lines.push_back(toStd(r.rawValue()));
            }
            auto& baseLines = base.get_ref<Json::array_t&>();
            // The core takes the first rule that fits, so the added lines must stand before the
            // profile's. The profile's lines are moved only now, after fallbackTarget has read
            // them.
            lines.insert(lines.end(), std::make_move_iterator(baseLines.begin()),
                         std::make_move_iterator(baseLines.end()));
        }
    }

    // 16. Custom groups.
    if (!state.proxyGroups.empty()) {
        // These groups replace the profile's and have not been through steps 1 and 2, so both
        // treatments are repeated on them, with the names collected in step 1.
        Json groups = Json::array();
        for (const ProxyGroup& g : state.proxyGroups) {
            groups.push_back(toJsonValue(g));
        }
        if (state.removeSsNodes) {
            filterProxyGroups(groups, removed, groupSupply(config, nodesRemoved));
        }
        if (state.hostedManualHealthChecks) {
            for (auto& g : groups) {
                disableHostedGroupHealthCheck(g);
            }
        }
        config["proxy-groups"] = std::move(groups);
    }

    // 17, 18.
    config["rules"] = std::move(rules);
    // Comes last because it chooses its entry group from the final groups and rewrites the final
    // rules. A FormatError from it fails the whole build.
    return injectHostedLandingProxy(std::move(config), state.landingProxy.json());
}

QString encodeRuntimeYaml(const Json& value) {
    return yaml().encode(value);
}

// Reports old keys but does not convert them: a profile with "Proxy" and a null "proxies" yields
// "Proxy", while one whose "proxies" holds a list yields nothing for that pair.
QStringList legacyProfileKeys(const Json& raw) {
    QStringList keys;
    if (!raw.is_object()) {
        return keys;
    }
    for (const auto& [old, current] :
         {std::pair{"Proxy", "proxies"}, std::pair{"Proxy Group", "proxy-groups"},
          std::pair{"Rule", "rules"}}) {
        // A new key written as null holds nothing: the core's answer always carries "rules",
        // null when the profile has none.
        const auto replacement = raw.find(current);
        if (raw.contains(old) && (replacement == raw.end() || replacement->is_null())) {
            keys.push_back(QLatin1String(old));
        }
    }
    if (!keys.isEmpty()) {
        logWarning(
            QStringLiteral("The profile uses the old keys %1, which the core no longer reads: "
                           "it sets up without them")
                .arg(keys.join(QStringLiteral(", "))));
    }
    return keys;
}

RuntimeConfig makeRealProfile(MakeRealProfileState state) {
    Json raw = std::move(state.rawConfig.json());
    // Must look at the raw map before it is rewritten, because makeRealProfileMap writes "rules"
    // in every case and would hide an old "Rule" key. From here on state serves only for its
    // settings, as its raw map has been moved out.
    QStringList legacy = legacyProfileKeys(raw);
    RuntimeConfig out = encodeRuntimeConfig(makeRealProfileMap(std::move(raw), state));
    out.legacyKeys = std::move(legacy);
    return out;
}

RuntimeConfig encodeRuntimeConfig(const Json& config) {
    RuntimeConfig out;
    const std::string text = yaml().encodeUtf8(config);
    // QByteArray copies the bytes, since text ends with this function. The hash below covers
    // exactly these bytes, so an unchanged configuration text keeps its hash.
    out.yaml = QByteArray(text.data(), qsizetype(text.size()));
    out.md5 = toMd5OfBytes(out.yaml);
    return out;
}

QCoro::Task<RuntimeConfig> makeRealProfileTask(MakeRealProfileState state) {
    // mutable lets the job move the state out of the lambda instead of copying the profile, so the
    // job can run only once.
    auto job = [state = std::move(state)]() mutable { return makeRealProfile(std::move(state)); };
    co_return co_await runInBackground(std::move(job));
}

} // namespace app
