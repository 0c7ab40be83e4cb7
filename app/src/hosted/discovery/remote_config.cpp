/*
 * Turns a remote configuration document into a HostedRemoteConfig, or throws FormatError at the
 * first broken rule, so that a caller never receives a half-filled record. The small readers at
 * the top each check one kind of value and hand back its normal form, and parseHostedRemoteConfig
 * runs them section by section in a fixed order. Version and panel type come first, which stops a
 * document of another layout before its members are interpreted. The platform table at the end of
 * the helpers drives both the parsing of update offers and the later lookup by client name.
 */
#include "hosted/discovery/remote_config.h"

#include "common/base/errors.h"
#include "common/base/host_name.h"
#include "hosted/site/hosted_site_config.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace app {

namespace {

// The one cipher name an enabled built-in route may carry; the comparison is exact, so another
// letter case is refused.
const QString kCipher = QStringLiteral("chacha20-ietf-poly1305");

// Being noreturn, it lets a reader use the checked value right after the test without an else
// branch.
[[noreturn]] void fail(const QString& message) {
    throw FormatError(message);
}

QString key(const std::string& name) {
    return QString::fromStdString(name);
}

// The brand reader's text rule: a string, trimmed, within the length.
QString readString(const Json& object, const std::string& name, int maximum,
                   bool allowEmpty = false) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) {
        fail(key(name) + QStringLiteral(" must be a string."));
    }
    const QString text = QString::fromStdString(it->get<std::string>()).trimmed();
    // The length is taken after trimming and counts UTF-16 units. allowEmpty lifts only the lower
    // bound: a member that is missing or no string has already failed above.
    if ((text.isEmpty() && !allowEmpty) || text.size() > maximum) {
        fail(key(name) + QStringLiteral(" has an invalid length."));
    }
    return text;
}

// Accepts integers only: 1.0 is stored as a floating-point number and is refused.
int readInteger(const Json& object, const std::string& name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) {
        fail(key(name) + QStringLiteral(" must be an integer."));
    }
    // The library stores non-negative parsed numbers as unsigned, and a huge one read as int64_t
    // would turn negative, so each kind is compared in its own type. Without the clamp 4294967297
    // would be cut down to 1 and pass as a valid config_version; here it becomes INT32_MAX and
    // fails the caller's check.
    if (it->is_number_unsigned()
            ? it->get<uint64_t>() > uint64_t(INT32_MAX)
            : (it->get<int64_t>() > INT32_MAX || it->get<int64_t>() < INT32_MIN)) {
        // Far outside every range checked below; keep it out of range without overflowing.
        return it->is_number_unsigned() || it->get<int64_t>() > 0 ? INT32_MAX : INT32_MIN;
    }
    return int(it->get<int64_t>());
}

const Json& readMap(const Json& value, const QString& label) {
    // nlohmann objects only have string keys.
    if (!value.is_object()) {
        fail(label + QStringLiteral(" must be an object."));
    }
    return value;
}

// Gives a reference to one shared null when the name is absent, so a missing member and an
// explicit null both fail the caller's type check with the same message. The reference points into
// the object and is valid only as long as that lives.
const Json& member(const Json& object, const std::string& name) {
    static const Json null;
    const auto it = object.find(name);
    return it == object.end() ? null : *it;
}

bool readBoolean(const Json& object, const std::string& name, const QString& label) {
    const Json& value = member(object, name);
    if (!value.is_boolean()) {
        fail(label + QLatin1Char('.') + key(name) + QStringLiteral(" must be a boolean."));
    }
    return value.get<bool>();
}

QString readHttpsUrl(const QString& text, const QString& label) {
    // The length is checked on the raw text, before any work is spent on normalising it. Callers
    // store the returned normal form and not their input, which is what makes comparing two URLs
    // as text meaningful.
    if (text.size() > 2048) {
        fail(label + QStringLiteral(" URL is too long."));
    }
    const auto normal = normalizeHostedHttpsUrl(text);
    if (!normal) {
        fail(label + QStringLiteral(" must contain a safe HTTPS URL."));
    }
    return *normal;
}

// Brings a host to the one spelling used for storing and comparing: " Node1.Test. " becomes
// "node1.test" before it is validated. Just one trailing dot is dropped. The lowering has to come
// first, as the check is asked for lower-case letters only.
QString readServerHost(const QString& text, const QString& label) {
    QString host = text.trimmed().toLower();
    if (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    if (!isHostOrAddress(host, LetterCase::lowerOnly)) {
        fail(label + QStringLiteral(" is not a valid host."));
    }
    return host;
}

// A document without the member gets the default record, but a member that is present and null
// fails, because readMap wants an object. When the route is switched off its texts may be empty,
// yet whatever is present must still have the right type and length.
BrandBuiltinProxy readBuiltinProxy(const Json& root) {
    BrandBuiltinProxy proxy;
    if (!root.contains("builtinProxy")) {
        return proxy;
    }
    const Json& object = readMap(root["builtinProxy"], QStringLiteral("builtinProxy"));
    proxy.enabled = readBoolean(object, "enabled", QStringLiteral("builtinProxy"));
    const bool emptyAllowed = !proxy.enabled;
    if (object.contains("host")) {
        proxy.host = readString(object, "host", 253, emptyAllowed);
        if (!proxy.host.isEmpty()) {
            proxy.host = readServerHost(proxy.host, QStringLiteral("builtinProxy.host"));
        }
    }
    proxy.port = object.contains("port") ? readInteger(object, "port") : 0;
    if (object.contains("cipher")) {
        proxy.cipher = readString(object, "cipher", 64, emptyAllowed);
    }
    if (object.contains("password")) {
        proxy.password = readString(object, "password", 512, emptyAllowed);
    }
    // An enabled route needs a host, a password and a port from 1 to 65535. The second port check
    // below serves the disabled route, where 0 stands for no port: 0 passes there, while 70000 or
    // -1 still fails.
    if (proxy.enabled && (proxy.host.isEmpty() || proxy.port < 1 || proxy.port > 65535 ||
                          proxy.password.isEmpty())) {
        fail(QStringLiteral("builtinProxy endpoint is incomplete."));
    }
    if (proxy.port < 0 || proxy.port > 65535) {
        fail(QStringLiteral("builtinProxy.port is invalid."));
    }
    // Only an enabled route is held to the supported cipher; a disabled one may carry another name
    // or an empty one.
    if (proxy.enabled && proxy.cipher != kCipher) {
        fail(QStringLiteral("Unsupported built-in proxy cipher."));
    }
    return proxy;
}

// One to four numeric groups with an optional leading v and an optional suffix: "v1.2.3-beta.1"
// matches, "1.2.3.4.5" and "1.2." do not.
bool isVersion(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[vV]?[0-9]+(?:\\.[0-9]+){0,3}(?:[-+][0-9A-Za-z.-]+)?$"));
    return pattern.match(text).hasMatch();
}

// Every member is required, force included, so an offer can't leave open whether it is mandatory.
// A platform that is absent from latest arrives here as null and fails in readMap.
HostedRemotePlatformUpdate readPlatformUpdate(const Json& latest, const QString& platform) {
    const QString label = QStringLiteral("update.latest.") + platform;
    const Json& object = readMap(member(latest, platform.toStdString()), label);
    HostedRemotePlatformUpdate update;
    update.version = readString(object, "version", 64);
    if (!isVersion(update.version)) {
        fail(QStringLiteral("Invalid ") + platform + QStringLiteral(" client version."));
    }
    update.url = readHttpsUrl(readString(object, "url", 2048), label + QStringLiteral(".url"));
    const Json& force = member(object, "force");
    if (!force.is_boolean()) {
        fail(label + QStringLiteral(".force must be a boolean."));
    }
    update.force = force.get<bool>();
    return update;
}

// Shared by toString, forClient and the parser. A platform added here becomes mandatory in each
// document, unless the parser's loop exempts it as it does ios.
const std::pair<HostedRemotePlatform, const char*> kPlatforms[] = {
    {HostedRemotePlatform::android, "android"},
    {HostedRemotePlatform::windows, "windows"},
    {HostedRemotePlatform::macos, "macos"},
    {HostedRemotePlatform::ios, "ios"},
};

} // namespace

// A value outside the table gives a null string.
QString toString(HostedRemotePlatform platform) {
    for (const auto& [value, name] : kPlatforms) {
        if (value == platform) {
            return QStringLiteral("HostedRemotePlatform.") + QLatin1String(name);
        }
    }
    return {};
}

HostedRemotePlatformUpdate HostedRemoteUpdate::forClient(const QString& clientName) const {
    const QString name = clientName.trimmed().toLower();
    for (const auto& [value, text] : kPlatforms) {
        if (name == QLatin1String(text)) {
            const auto it = platforms.find(value);
            return it == platforms.end() ? HostedRemotePlatformUpdate{} : it->second;
        }
    }
    // The argument is clientName.
    throw ArgumentError(QStringLiteral("Only android, ios, windows, and macos are supported."));
}

HostedRemoteConfig parseHostedRemoteConfig(const Json& document) {
    const Json& root = readMap(document, QStringLiteral("root"));
    HostedRemoteConfig config;

    // Only version 1 passes, so configVersion is not assigned: its default is already the accepted
    // value.
    if (readInteger(root, "config_version") != 1) {
        fail(QStringLiteral("Unsupported remote configuration version."));
    }
    config.panelType = readString(root, "panel_type", 32);
    if (config.panelType != QLatin1String("v2board")) {
        fail(QStringLiteral("Unsupported hosted panel type."));
    }

    const Json& domains = member(root, "domains");
    if (!domains.is_array() || domains.empty()) {
        fail(QStringLiteral("At least one API domain is required."));
    }
    // The limit counts entries before duplicates are dropped, so nine copies of one URL are
    // refused.
    if (domains.size() > 8) {
        fail(QStringLiteral("Too many API domains."));
    }
    for (const Json& entry : domains) {
        if (!entry.is_string()) {
            fail(QStringLiteral("Every API domain must be a string."));
        }
        const QString url = readHttpsUrl(QString::fromStdString(entry.get<std::string>()),
                                         QStringLiteral("domains"));
        // Checked here and not in readHttpsUrl, since the website and the download URLs go through
        // that reader too and this rule is meant for API bases alone.
        const QUrl parsed(url);
        if (parsed.hasQuery() || parsed.hasFragment()) {
            fail(QStringLiteral("API domains cannot contain a query string or fragment."));
        }
        // Compared in normal form, so two spellings with the same normal form count once. The
        // first one keeps its place and the published order is preserved.
        if (!config.domains.contains(url)) {
            config.domains.append(url);
        }
    }

    const Json& contact = readMap(member(root, "contact"), QStringLiteral("contact"));
    config.website =
        readHttpsUrl(readString(contact, "website", 2048), QStringLiteral("contact.website"));
    // 36 is the full length of the pattern below: 32 hex digits and 4 hyphens. Lowering before the
    // match lets upper-case digits through and stores a single spelling.
    config.crispWebsiteId = readString(contact, "crisp_website_id", 36).toLower();
    static const QRegularExpression crisp(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    if (!crisp.match(config.crispWebsiteId).hasMatch()) {
        fail(QStringLiteral("Invalid Crisp website ID."));
    }

    config.builtinProxy = readBuiltinProxy(root);

    if (root.contains("ipPool")) {
        const Json& pool = readMap(root["ipPool"], QStringLiteral("ipPool"));
        config.ipPoolEnabled = readBoolean(pool, "ip_pool_enabled", QStringLiteral("ipPool"));
        // The brand reader gets a fresh object with just these three names. ip_pool_enabled and
        // any extra member therefore never reach it, and an absent member arrives as an empty text
        // instead of missing.
        Json fields = Json::object();
        for (const char* name : {"url", "publicKey", "keyId"}) {
            fields[name] = pool.contains(name) ? pool[name] : Json("");
        }
        config.ipPool = BrandIpPool::fromJson(fields);
        // Settings that do not make a usable pool are tolerated while the pool is switched off,
        // and only then.
        if (config.ipPoolEnabled && !config.ipPool.enabled()) {
            fail(QStringLiteral("Enabled ipPool requires complete settings."));
        }
    }

    // More lenient than the other sections: a value that is no object, or an object without the
    // switch, leaves replacement off. With the switch off the entries are not looked at, so a bad
    // one does no harm to the document.
    const Json& replace = member(root, "server_replace");
    if (replace.is_object() && replace.contains("server_replace_enabled")) {
        config.serverReplaceEnabled =
            readBoolean(replace, "server_replace_enabled", QStringLiteral("server_replace"));
    }
    if (config.serverReplaceEnabled) {
        // The size includes the switch itself and the comment members, so at most 1023 real
        // replacements fit.
        if (replace.size() > 1024) {
            fail(QStringLiteral("Too many server replacement entries."));
        }
        for (const auto& [name, value] : replace.items()) {
            const QString source = QString::fromStdString(name);
            // Skipped before the type check, so a comment member may hold any kind of value.
            if (source.startsWith(QLatin1String("_comment")) ||
                source == QLatin1String("server_replace_enabled")) {
                continue;
            }
            if (!value.is_string()) {
                fail(QStringLiteral("Every server replacement must be a string."));
            }
            const QString from = readServerHost(source, QStringLiteral("server_replace source"));
            const QString to = readServerHost(QString::fromStdString(value.get<std::string>()),
                                              QStringLiteral("server_replace target"));
            // Two different keys can meet after normalising, such as "A.test" and "a.test.". That
            // is refused, since otherwise the entry read last would silently win.
            if (config.serverReplace.contains(from)) {
                fail(QStringLiteral("Duplicate normalized server replacement."));
            }
            config.serverReplace.insert(from, to);
        }
    }

    if (root.contains("node_visibility")) {
        const Json& visibility =
            readMap(root["node_visibility"], QStringLiteral("node_visibility"));
        // An absent member means visible; one that is present must be a real boolean, so null
        // fails instead of counting as absent.
        auto optionalBoolean = [&](const std::string& name) {
            if (!visibility.contains(name)) {
                return true;
            }
            if (!visibility[name].is_boolean()) {
                fail(QStringLiteral("node_visibility.") + key(name) +
                     QStringLiteral(" must be a boolean."));
            }
            return visibility[name].get<bool>();
        };
        config.showSsNodes = optionalBoolean("show_ss_nodes");
        config.showAutoSelect = optionalBoolean("show_auto_select");
        config.showFallback = optionalBoolean("show_fallback");
        const bool snake = visibility.contains("hidden_node_ids");
        const bool camel = visibility.contains("hiddenNodeIds");
        // Either spelling is accepted, but not both at once, because the two lists could disagree.
        if (snake && camel) {
            fail(QStringLiteral("node_visibility contains duplicate hidden node ID fields."));
        }
        if (snake || camel) {
            const Json& ids = visibility[snake ? "hidden_node_ids" : "hiddenNodeIds"];
            // The cap also bounds the linear duplicate search below, which at 4096 distinct
            // identifiers makes about 8.4 million comparisons.
            if (!ids.is_array() || ids.size() > 4096) {
                fail(QStringLiteral("node_visibility.hidden_node_ids must be a list."));
            }
            for (const Json& entry : ids) {
                if (!entry.is_string()) {
                    fail(QStringLiteral("node_visibility.hidden_node_ids must contain strings."));
                }
                const QString id = QString::fromStdString(entry.get<std::string>()).trimmed();
                if (id.isEmpty() || id.size() > 256) {
                    fail(QStringLiteral("node_visibility.hidden_node_ids contains an invalid ID."));
                }
                if (!config.hiddenNodeIds.contains(id)) {
                    config.hiddenNodeIds.append(id);
                }
            }
        }
    }

    const Json& update = readMap(member(root, "update"), QStringLiteral("update"));
    // min_version and changelog have to be present but may be empty; the version pattern applies
    // only to a text that isn't.
    config.update.minVersion = readString(update, "min_version", 64, true);
    if (!config.update.minVersion.isEmpty() && !isVersion(config.update.minVersion)) {
        fail(QStringLiteral("Invalid minimum client version."));
    }
    config.update.changelog = readString(update, "changelog", 16384, true);
    const Json& latest = readMap(member(update, "latest"), QStringLiteral("update.latest"));
    for (const auto& [platform, name] : kPlatforms) {
        // Only a missing ios entry is skipped. One that is present, even as null, is read by the
        // same rules as the others and can fail the whole document.
        if (platform == HostedRemotePlatform::ios && !latest.contains("ios")) {
            continue;
        }
        config.update.platforms[platform] = readPlatformUpdate(latest, QLatin1String(name));
    }
    return config;
}

} // namespace app
