/*
 * Parses a subscription's YAML, swaps the affected proxies for copies that connect elsewhere and
 * encodes the result. Both public functions end in rewriteSubscription: the synchronous one takes
 * a ready manifest, while the coroutine first settles the pool switch, the replacement map and the
 * manifest, then decodes the bytes. A proxy's normalized server is the key into both the manifest
 * and the replacement map. Copy names come from uniqueInternalName, whose set of taken names must
 * hold the existing proxy and group names before the first copy is made.
 */
#include "hosted/subscription/ip_pool_rewrite.h"

#include "common/data/yaml_reader.h"
#include "common/data/yaml_writer.h"
#include "common/log/log.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/ip_pool_names.h"
#include "hosted/subscription/subscription_validation.h"

#include <QRegularExpression>
#include <QSet>
#include <array>

namespace app {

namespace {

// A missing key and a value of another type both give an empty string, so a name or server written
// as a bare YAML number counts as absent.
QString rewriteTextOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return {};
    }
    return toQ(it->get<std::string>());
}

bool rewriteIsShadowsocks(const Json& entry) {
    const QString type = rewriteTextOf(entry, "type").trimmed().toLower();
    return type == QLatin1String("ss") || type == QLatin1String("shadowsocks");
}

// The rewrite uses this only as a yes or no: pool candidates are tried only for an entry whose
// port clashProxyPort accepts.
std::optional<int> rewriteProxyPort(const Json& entry) {
    const auto it = entry.find("port");
    return it == entry.end() ? std::nullopt : clashProxyPort(*it);
}

// The map is looked up with the normalized server, so a rule whose key is not in that form finds
// no match. A blank value, one longer than 253 characters or one with inner whitespace counts as
// no rule; outer whitespace is trimmed first.
std::optional<QString> normalizedServerReplacement(const QMap<QString, QString>& replace,
                                                   const std::optional<QString>& key) {
    if (!key || !replace.contains(*key)) {
        return std::nullopt;
    }
    const QString value = replace.value(*key).trimmed();
    static const QRegularExpression space(QStringLiteral("\\s"));
    if (value.isEmpty() || value.size() > 253 || value.contains(space)) {
        return std::nullopt;
    }
    return value;
}

// The name is prefix, tag, two underscores, then the proxy's own name. On a clash the counter
// joins the tag with a single underscore: tag 1 and name HK give 1__HK after the prefix, then
// 1_2__HK. The parser in node_visibility.cpp splits at the first double underscore, so a tag must
// not contain one. The result is added to the taken set at once, so the next call can't return it
// again.
QString uniqueInternalName(QSet<QString>& taken, const QString& tag, const QString& name) {
    QString candidate = kHostedIpPoolInternalPrefix + tag + QStringLiteral("__") + name;
    for (int k = 2; taken.contains(candidate); ++k) {
        candidate = kHostedIpPoolInternalPrefix + tag + QLatin1Char('_') + QString::number(k) +
                    QStringLiteral("__") + name;
    }
    taken.insert(candidate);
    return candidate;
}

bool rewriteNonBlank(const Json& object, const char* key) {
    return !rewriteTextOf(object, key).trimmed().isEmpty();
}

// A copy that connects to another address keeps the original host for TLS and HTTP.
void preserveDomainTransport(Json& copy, const QString& host) {
    const std::string hostText = toStd(host);
    const QString type = rewriteTextOf(copy, "type").toLower();
    static const QSet<QString> sniTypes{"trojan", "anytls", "hysteria", "hysteria2", "tuic"};
    // These types read their TLS name from sni. A blank sni is filled from servername, then
    // server-name, and only then from the host, so a name the subscription set under another key
    // wins over the server address.
    if (sniTypes.contains(type)) {
        if (!rewriteNonBlank(copy, "sni")) {
            QString sni = host;
            if (rewriteNonBlank(copy, "servername")) {
                sni = rewriteTextOf(copy, "servername").trimmed();
            } else if (rewriteNonBlank(copy, "server-name")) {
                sni = rewriteTextOf(copy, "server-name").trimmed();
            }
            copy["sni"] = toStd(sni);
        }
    } else {
        // For the other types, TLS counts as on with a boolean tls: true or with reality-opts
        // present; the text "true" does not count. Here the mere presence of one of the three name
        // keys, even a blank one, keeps servername from being added.
        const auto tls = copy.find("tls");
        const bool usesTls = (tls != copy.end() && tls->is_boolean() && tls->get<bool>()) ||
                             copy.contains("reality-opts");
        if (usesTls && !copy.contains("servername") && !copy.contains("server-name") &&
            !copy.contains("sni")) {
            copy["servername"] = hostText;
        }
    }
    const QString network = rewriteTextOf(copy, "network").toLower();
    if (network == QLatin1String("xhttp")) {
        // Options that are missing or not a map start as an empty one; existing ones keep their
        // other keys, and only a blank host is filled.
        Json options = copy.contains("xhttp-opts") && copy["xhttp-opts"].is_object()
                           ? copy["xhttp-opts"]
                           : Json::object();
        if (!rewriteNonBlank(options, "host")) {
            options["host"] = hostText;
        }
        copy["xhttp-opts"] = options;
    } else if (network == QLatin1String("ws")) {
        Json options = copy.contains("ws-opts") && copy["ws-opts"].is_object() ? copy["ws-opts"]
                                                                               : Json::object();
        Json headers = options.contains("headers") && options["headers"].is_object()
                           ? options["headers"]
                           : Json::object();
        // HTTP header names ignore case but the map's keys do not, so a plain lookup of Host would
        // miss "host" and add a second header. A header that is present but blank still counts as
        // set.
        bool hasHost = false;
        for (const auto& [key, value] : headers.items()) {
            hasHost = hasHost || toQ(key).compare(QLatin1String("host"), Qt::CaseInsensitive) == 0;
        }
        if (!hasHost) {
            headers["Host"] = hostText;
        }
        options["headers"] = headers;
        copy["ws-opts"] = options;
    }
}

// Once the remote configuration is loaded it alone decides: its map when replacement is enabled,
// nothing when it is disabled. The fallback counts only before that.
std::optional<QMap<QString, QString>>
runtimeServerReplace(const HostedResolvedConfig& runtime,
                     std::optional<QMap<QString, QString>> fallback) {
    if (runtime.remoteLoaded()) {
        if (runtime.serverReplaceEnabled()) {
            return runtime.serverReplace();
        }
        return std::nullopt;
    }
    return fallback;
}

// Builds new proxy and group lists beside the parsed root and writes them back only if at least
// one proxy was rewritten. Each rewritten proxy's name passes to a fallback group, so groups and
// rules that refer to it by name still resolve, now to the group.
QString rewriteSubscription(const QString& text, const HostedIpPoolManifest& manifest,
                            bool excludeShadowsocks, const QMap<QString, QString>& serverReplace) {
    Json root = parseYaml(text);
    if (!root.is_object()) {
        throw FormatError("Subscription root must be a YAML map.");
    }
    const auto proxiesIt = root.find("proxies");
    if (proxiesIt == root.end() || !proxiesIt->is_array()) {
        return text;
    }
    const Json proxies = *proxiesIt;
    Json groups = root.contains("proxy-groups") && root["proxy-groups"].is_array()
                      ? root["proxy-groups"]
                      : Json::array();
    // Proxies and groups are names in one space here: a copy may clash with neither. The group
    // names are also kept apart, for the check that leaves a proxy alone when a group already
    // bears its name.
    QSet<QString> taken;
    QSet<QString> groupNames;
    for (const Json* list : std::array<const Json*, 2>{&proxies, &groups}) {
        for (const Json& entry : *list) {
            if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
                taken.insert(toQ(entry["name"].get<std::string>()));
                if (list == &groups) {
                    groupNames.insert(toQ(entry["name"].get<std::string>()));
                }
            }
        }
    }
    Json newProxies = Json::array();
    Json newGroups = Json::array();
    int matched = 0;
    int generated = 0;
    bool changed = false;
    for (const Json& entry : proxies) {
        // Entries that are not maps, and Shadowsocks ones when excluded, keep their place in the
        // list unchanged.
        if (!entry.is_object() || (excludeShadowsocks && rewriteIsShadowsocks(entry))) {
            newProxies.push_back(entry);
            continue;
        }
        const auto nameIt = entry.find("name");
        const auto serverIt = entry.find("server");
        const bool nameIsText = nameIt != entry.end() && nameIt->is_string();
        const QString name = nameIsText ? toQ(nameIt->get<std::string>()) : QString();
        const bool serverIsText = serverIt != entry.end() && serverIt->is_string();
        const QString server = serverIsText ? toQ(serverIt->get<std::string>()) : QString();
        // Without a usable key neither the pool nor a replacement can apply, since both lookups go
        // through it.
        const std::optional<QString> key =
            serverIsText ? normalizeHostedIpPoolMatchServer(server) : std::nullopt;
        const HostedIpPoolNode* node = key ? manifest.node(*key) : nullptr;
        const auto replacement = normalizedServerReplacement(serverReplace, key);
        const bool hasPool = node && !node->candidates.empty();
        // A replacement equal to the server as written would only duplicate the original, so it
        // doesn't count as a match.
        const bool hasReplace = replacement && *replacement != server;
        if (hasReplace) {
            // Counted before the name checks below, so that the log can show matches that produced
            // no copy.
            ++matched;
        }
        // The new group takes over the proxy's name, so the entry needs a non-empty text name that
        // no group in the subscription already has; otherwise it stays as it is.
        if (!nameIsText || name.isEmpty() || !(hasPool || hasReplace) ||
            groupNames.contains(name)) {
            newProxies.push_back(entry);
            continue;
        }
        std::vector<HostedIpPoolCandidate> candidates;
        // A replacement needs no valid port, the pool does. An entry without one can still get its
        // replacement copy but no numbered copies.
        if (node && rewriteProxyPort(entry)) {
            candidates = orderHostedIpPoolCandidates(node->candidates);
        }
        if (candidates.empty() && !hasReplace) {
            newProxies.push_back(entry);
            continue;
        }
        Json members = Json::array();
        QSet<QString> usedServers;
        // The order of members is the order of preference, because a fallback group uses its first
        // working member: replacement, then candidates, then the original.
        if (hasReplace) {
            Json copy = entry;
            const QString copyName = uniqueInternalName(taken, QStringLiteral("replace"), name);
            copy["name"] = toStd(copyName);
            copy["server"] = toStd(*replacement);
            preserveDomainTransport(copy, server);
            newProxies.push_back(copy);
            members.push_back(toStd(copyName));
            usedServers.insert(*replacement);
            ++generated;
        }
        int number = 1;
        for (const HostedIpPoolCandidate& candidate : candidates) {
            // Skips an address that the original already uses or that an earlier copy has. The
            // number rises only for copies made: if the server is A and the candidates are A, B,
            // B, C, then B gets 1 and C gets 2.
            if ((key && candidate.ip == *key) || usedServers.contains(candidate.ip)) {
                continue;
            }
            Json copy = entry;
            const QString copyName = uniqueInternalName(taken, QString::number(number), name);
            copy["name"] = toStd(copyName);
            copy["server"] = toStd(candidate.ip);
            // Passes the server of the original entry, as the copy's own server field already
            // holds the new address.
            preserveDomainTransport(copy, server);
            newProxies.push_back(copy);
            members.push_back(toStd(copyName));
            usedServers.insert(candidate.ip);
            ++number;
        }
        // The original goes last and changes only its name, which it must give up to the group.
        // hostedIpPoolManagedFallbackGroupRule relies on both the origin tag and the last place.
        Json origin = entry;
        const QString originName = uniqueInternalName(taken, QStringLiteral("origin"), name);
        origin["name"] = toStd(originName);
        newProxies.push_back(origin);
        members.push_back(toStd(originName));
        Json group = Json::object();
        group["name"] = toStd(name);
        group["type"] = "fallback";
        group["proxies"] = members;
        group["url"] = toStd(kDefaultTestUrl);
        group["interval"] = 0;
        group["lazy"] = true;
        // Also a condition of hostedIpPoolManagedFallbackGroupRule, which rejects a group that is
        // not hidden.
        group["hidden"] = true;
        newGroups.push_back(group);
        changed = true;
    }
    // skipped counts matches stopped by the name checks above. With 5 matches of which one proxy
    // shares its name with a group, generated is 4 and skipped is 1.
    if (!serverReplace.isEmpty()) {
        logInfo(QStringLiteral("[HOSTED] server_replace summary enabled=true rules=%1 matched=%2 "
                               "generated=%3 skipped=%4 subscription_changed=%5")
                    .arg(serverReplace.size())
                    .arg(matched)
                    .arg(generated)
                    .arg(matched - generated)
                    .arg(changed ? QStringLiteral("true") : QStringLiteral("false")));
    }
    // Returning the input text avoids a round trip through the encoder, which would lose YAML
    // comments and the original layout.
    if (!changed) {
        return text;
    }
    root["proxies"] = newProxies;
    for (Json& group : newGroups) {
        groups.push_back(std::move(group));
    }
    root["proxy-groups"] = groups;
    return yaml().encode(root);
}

} // namespace

QString rewriteHostedSubscriptionYaml(const QString& text, const HostedIpPoolManifest& manifest,
                                      bool excludeShadowsocks,
                                      const std::optional<QMap<QString, QString>>& serverReplace) {
    const auto replace = runtimeServerReplace(hostedConfig().current(), serverReplace);
    return rewriteSubscription(text, manifest, excludeShadowsocks,
                               replace.value_or(QMap<QString, QString>()));
}

// The parameters are taken by value so that they live in the coroutine frame across the awaits. A
// service given by pointer is not owned and must outlive the task.
QCoro::Task<QByteArray> applyHostedIpPoolToSubscription(
    QByteArray bytes, bool excludeShadowsocks, bool strict, bool refresh,
    HostedIpPoolManifestPtr manifest,
    std::optional<std::function<QCoro::Task<HostedIpPoolManifestPtr>()>> manifestFuture,
    HostedIpPoolRewriteInputs inputs) {
    HostedIpPoolService& service = inputs.service ? *inputs.service : hostedIpPoolService();
    const HostedResolvedConfig runtime =
        inputs.runtime ? inputs.runtime() : hostedConfig().current();
    // The replacement map is read before the first await, so a configuration change during the
    // manifest load doesn't affect this run. No fallback is given: until the remote configuration
    // is loaded, there are no replacements here.
    const QMap<QString, QString> replace =
        runtimeServerReplace(runtime, std::nullopt).value_or(QMap<QString, QString>());
    const bool enabled = service.runtimeEnabled();
    if (!enabled && replace.isEmpty()) {
        co_return bytes;
    }
    // A switched-off pool discards even a manifest the caller passed in, leaving only the
    // replacements to apply.
    if (!enabled) {
        manifest = nullptr;
    } else if (!manifest) {
        // A handed future is the load: when it yields none, loading again would only repeat it.
        if (manifestFuture && *manifestFuture) {
            manifest = co_await (*manifestFuture)();
        } else {
            manifest = co_await service.loadManifest(refresh);
        }
    }
    const bool withPool = manifest && !manifest->nodes.empty();
    // A manifest without nodes counts as none. The pool must be enabled to get here, since a
    // disabled pool with no replacements has already returned; so strict doesn't fail for a pool
    // that is off.
    if (!withPool && replace.isEmpty()) {
        if (strict) {
            throw StateError("Verified IP pool manifest is unavailable.");
        }
        co_return bytes;
    }
    // With replacements to apply, a missing manifest is no error even when strict: the empty node
    // list simply gives no candidates.
    const HostedIpPoolManifest used = withPool ? *manifest : HostedIpPoolManifest{1, 0, 0, {}};
    try {
        const std::optional<QString> decoded = decodeStrictUtf8(bytes);
        if (!decoded) {
            throw FormatError(QStringLiteral("The subscription is not valid UTF-8."));
        }
        const QString& text = *decoded;
        const QString result = rewriteSubscription(text, used, excludeShadowsocks, replace);
        co_return result == text ? bytes : result.toUtf8();
    } catch (const std::exception& e) {
        // Logs the type of the error but not its message. Without strict the caller then gets the
        // input bytes, so a subscription that can't be rewritten is still usable as received.
        logWarning((withPool ? QStringLiteral("hosted IP pool YAML rewrite failed (")
                             : QStringLiteral("hosted server replacement failed (")) +
                   errorTypeName(e) + QLatin1Char(')'));
        if (strict) {
            throw;
        }
    }
    co_return bytes;
}

} // namespace app
