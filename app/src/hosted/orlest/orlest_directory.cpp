/*
 * Downloads the directory of hosted services and turns it into checked profiles that short codes
 * lead to. fetch() asks the brand's object-storage URLs, opens the sealed body when the
 * configuration requires it, and hands the text to parseOrlestDirectory(), which reads services
 * first and codes second. Reading is all or nothing: one bad service id, API URL or code mapping
 * throws FormatError and no directory results. A missing display name or website falls back to a
 * default instead. The finished OrlestDirectory holds two maps, code to service id and service id
 * to profile, which profileFor() follows in turn.
 */
#include "hosted/orlest/orlest_directory.h"

#include "common/base/datetime.h"
#include "common/base/errors.h"
#include "common/base/host_name.h"
#include "hosted/discovery/api_discovery.h"
#include "hosted/discovery/oss_json_client.h"
#include "hosted/gateway/zovik_crypto.h"
#include "hosted/site/hosted_site_config.h"
#include "l10n/l10n.h"

#include <QRegularExpression>

namespace app {

namespace {

constexpr int kOrlestMaxEntries = 256;
constexpr int kOrlestMaxUrls = 8;
// Longer texts are cut to this many UTF-16 units by orlestText(), not refused.
constexpr qsizetype kOrlestMaxText = 128;

[[noreturn]] void orlestFail(const QString& message) {
    throw FormatError(message);
}

// JSON null counts as absent, so callers test one nullptr for both cases. The pointer leads into
// `object` and is valid only while that object lives unchanged.
const Json* orlestMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The first of the names present with a value other than null.
const Json* orlestFirstMember(const Json& object, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (const Json* value = orlestMember(object, name)) {
            return value;
        }
    }
    return nullptr;
}

// A value as text: a string as it is, anything else as it prints.
bool isOrlestId(const QString& id) {
    // Upper case does not match, so callers pass ids through normalizeOrlestCode() first. The
    // first character must be a letter or digit, and the total length is 1 to 64.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9._-]{0,63}$"));
    return pattern.match(id).hasMatch();
}

// Takes the number 1 and the string "1" alike. A missing or unparsable value gives 0, which the
// schema check refuses because it wants exactly 1.
int64_t orlestInteger(const Json* value) {
    if (value && value->is_number_integer()) {
        return value->get<int64_t>();
    }
    bool ok = false;
    const qlonglong parsed = value ? jsonText(*value).trimmed().toLongLong(&ok) : 0;
    return ok ? parsed : 0;
}

QString orlestText(const Json* value, const QString& fallback) {
    if (!value) {
        return fallback;
    }
    const QString text = jsonText(*value).trimmed();
    return text.isEmpty() ? fallback : text.left(kOrlestMaxText);
}

// Lenient, unlike orlestHttpsUrls(): a blank text or a URL the normaliser rejects gives nullopt,
// so the caller's default applies and the directory still loads.
std::optional<QString> orlestOptionalHttps(const Json* value) {
    if (!value) {
        return std::nullopt;
    }
    const QString text = jsonText(*value).trimmed();
    return text.isEmpty() ? std::nullopt : normalizeHostedHttpsUrl(text);
}

// A single string is read as a list of one. A missing value, or one that is neither string nor
// array, gives an empty list, and the caller decides whether that is an error.
QStringList orlestHttpsUrls(const Json* value) {
    Json list = Json::array();
    if (value && value->is_string()) {
        list.push_back(*value);
    } else if (value && value->is_array()) {
        list = *value;
    }
    QStringList urls;
    int read = 0;
    for (const Json& entry : list) {
        // The limit counts entries read, not URLs kept, and entries past it are not even checked.
        // Ten entries with one repeat among the first eight give seven URLs.
        if (read++ == kOrlestMaxUrls) {
            break;
        }
        if (!entry.is_string()) {
            orlestFail(currentAppLocalizations().hostedOrlestBadUrl());
        }
        const auto url = normalizeHostedHttpsUrl(toQ(entry.get<std::string>()));
        if (!url) {
            orlestFail(currentAppLocalizations().hostedOrlestHttpsRequired());
        }
        if (!urls.contains(*url)) {
            urls.append(*url);
        }
    }
    return urls;
}

// Puts the known further origins of a host in front of the listed URL itself. With listed A, B and
// a repair C for A's host, the result is C, A, B, so C becomes the first origin, which
// orlestResolvedConfig() takes as the base URL. Duplicates keep their first place.
QStringList repairApiOrigins(const QString& serviceId, const QStringList& urls,
                             const OrlestApiOriginRepairs& repairs) {
    QStringList repaired;
    auto add = [&repaired](const QString& url) {
        if (!repaired.contains(url)) {
            repaired.append(url);
        }
    };
    for (const QString& url : urls) {
        const QString key = serviceId + QLatin1Char('|') + QUrl(url).host().toLower();
        for (const QString& origin : repairs.value(key)) {
            add(origin);
        }
        add(url);
    }
    return repaired;
}

std::optional<bool> orlestSwitch(const Json& visibility, const char* name) {
    const auto it = visibility.find(name);
    return it != visibility.end() && it->is_boolean() ? std::optional<bool>(it->get<bool>())
                                                      : std::nullopt;
}

OrlestServiceProfile readOrlestService(const QString& id, const Json& service,
                                       const AppConfig& config,
                                       const OrlestApiOriginRepairs& repairs) {
    OrlestServiceProfile profile;
    profile.serviceId = id;
    profile.apiDomains =
        orlestHttpsUrls(orlestFirstMember(service, {"api_domains", "api_urls", "api"}));
    // Checked before the repairs, which only add to listed URLs. This keeps apiDomains from ever
    // being empty in a parsed profile.
    if (profile.apiDomains.isEmpty()) {
        orlestFail(currentAppLocalizations().hostedOrlestNoApi());
    }
    profile.apiDomains = repairApiOrigins(id, profile.apiDomains, repairs);
    profile.oss = orlestHttpsUrls(orlestFirstMember(service, {"oss", "oss_urls"}));
    const QString brandWebsite = config.links.website.trimmed();
    // Three steps: the service's own website, then the brand's, then the placeholder. A rejected
    // URL falls through to the next step just as a missing one does.
    profile.website =
        orlestOptionalHttps(orlestMember(service, "website"))
            .value_or(normalizeHostedHttpsUrl(brandWebsite).value_or(kPlaceholderUrl));
    // Switches not given as JSON booleans stay unset rather than false; orlestResolvedConfig()
    // later reads unset as true.
    if (const Json* visibility = orlestMember(service, "node_visibility");
        visibility && visibility->is_object()) {
        profile.showSsNodes = orlestSwitch(*visibility, "show_ss_nodes");
        profile.showAutoSelect = orlestSwitch(*visibility, "show_auto_select");
        profile.showFallback = orlestSwitch(*visibility, "show_fallback");
    }
    profile.displayName = orlestText(orlestMember(service, "display_name"), id);
    profile.userAgentProduct =
        orlestText(orlestMember(service, "user_agent_product"), config.brand.userAgentProduct);
    profile.logoUrl = orlestOptionalHttps(orlestMember(service, "logo_url")).value_or(QString());
    if (const Json* crisp = orlestFirstMember(service, {"crisp_website_id", "crispWebsiteId"})) {
        // Lower-cased before the lower-case-only UUID check, so an upper-case id is accepted.
        // Blank means no id, while any other malformed text fails the whole directory.
        profile.crispWebsiteId = jsonText(*crisp).trimmed().toLower();
        if (!profile.crispWebsiteId.isEmpty() &&
            !isUuid(profile.crispWebsiteId, LetterCase::lowerOnly)) {
            orlestFail(currentAppLocalizations().hostedOrlestBadChatId());
        }
    }
    profile.panelType = orlestText(orlestMember(service, "panel_type"), QStringLiteral("v2board"));
    return profile;
}

bool isOrlestTable(const Json* value) {
    return value && value->is_object() && !value->empty() && value->size() <= kOrlestMaxEntries;
}

} // namespace

QString normalizeOrlestCode(const QString& code) {
    return code.trimmed().toLower();
}

// The code may be typed in any case and with outer spaces. An unknown code is nullopt, not an
// exception.
std::optional<OrlestServiceProfile> OrlestDirectory::profileFor(const QString& code) const {
    const auto id = m_codes.constFind(normalizeOrlestCode(code));
    if (id == m_codes.constEnd()) {
        return std::nullopt;
    }
    const auto service = m_services.constFind(*id);
    // Parsing guarantees that each code's service exists, but the public constructor takes any two
    // maps, so a dangling id is answered with nullopt.
    return service == m_services.constEnd() ? std::nullopt : std::optional(*service);
}

const OrlestApiOriginRepairs& orlestApiOriginRepairs() {
    static const OrlestApiOriginRepairs table;
    return table;
}

OrlestDirectory parseOrlestDirectory(const QString& text, const AppConfig& config,
                                     const OrlestApiOriginRepairs& repairs) {
    // The limit is in UTF-8 bytes, not QString characters, so text outside ASCII reaches it
    // sooner.
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > kOrlestDirectoryMaximumBytes) {
        orlestFail(currentAppLocalizations().hostedOrlestConfigTooLarge());
    }
    Json value;
    try {
        value = parseJson(utf8);
    } catch (const FormatError&) {
        // Replaces the parser's own message with one meant for the user; the exception type stays
        // FormatError.
        orlestFail(currentAppLocalizations().hostedOrlestConfigNotJson());
    }
    return parseOrlestDirectory(value, config, repairs);
}

OrlestDirectory parseOrlestDirectory(const Json& value, const AppConfig& config,
                                     const OrlestApiOriginRepairs& repairs) {
    if (!value.is_object()) {
        orlestFail(currentAppLocalizations().hostedOrlestConfigBadFormat());
    }
    if (orlestInteger(orlestMember(value, "schema_version")) != 1) {
        orlestFail(currentAppLocalizations().hostedOrlestConfigBadVersion());
    }
    const Json* services = orlestMember(value, "services");
    const Json* codes = orlestMember(value, "codes");
    if (!isOrlestTable(services) || !isOrlestTable(codes)) {
        orlestFail(currentAppLocalizations().hostedOrlestConfigNoSites());
    }
    QMap<QString, OrlestServiceProfile> profiles;
    // Services come before codes because each code is checked against the finished profiles. Keys
    // that differ only in case, such as "Demo" and "demo", fall on one id, and the one iterated
    // later replaces the other.
    for (const auto& [key, service] : services->items()) {
        const QString id = normalizeOrlestCode(toQ(key));
        if (!isOrlestId(id) || !service.is_object()) {
            orlestFail(currentAppLocalizations().hostedOrlestBadSiteId());
        }
        profiles.insert(id, readOrlestService(id, service, config, repairs));
    }
    QMap<QString, QString> mapping;
    for (const auto& [key, target] : codes->items()) {
        const QString code = normalizeOrlestCode(toQ(key));
        const QString id = normalizeOrlestCode(jsonText(target));
        // Both sides are normalised before the comparison, so a code pointing at "Demo" finds the
        // service "demo".
        if (!isOrlestId(code) || !profiles.contains(id)) {
            orlestFail(currentAppLocalizations().hostedOrlestBadMapping());
        }
        mapping.insert(code, id);
    }
    return OrlestDirectory(std::move(profiles), std::move(mapping));
}

OrlestDirectoryClient::OrlestDirectoryClient(AppConfig config,
                                             std::shared_ptr<HttpHostedJsonClient> jsonClient)
    : m_config(std::move(config))
    , m_jsonClient(std::move(jsonClient)) {}

OrlestDirectoryClient::~OrlestDirectoryClient() = default;

namespace {

// Accepts a 2xx JSON reply whose body is one object of at most the directory's size; anything
// else waits for another endpoint.
QCoro::Task<HostedFallbackResponseDecision> isOrlestDirectoryResponse(HostedHttpResponse response) {
    const bool statusOk = response.statusCode >= 200 && response.statusCode < 300;
    // A prefix test, so a parameter such as a charset after the media type is allowed.
    const bool json =
        response.header("content-type").trimmed().toLower().startsWith("application/json");
    // A sealed directory is judged here as its envelope, which is itself a JSON object and so must
    // also fit the directory's byte limit. Contents are checked later by parseOrlestDirectory().
    const QString* text = std::get_if<QString>(&response.data);
    bool accepted =
        statusOk && json && text && text->toUtf8().size() <= kOrlestDirectoryMaximumBytes;
    if (accepted) {
        try {
            accepted = parseJson(text->toUtf8()).is_object();
        } catch (const FormatError&) {
            // Broken JSON must end as a retry decision, not an exception, so that another
            // endpoint's answer can still be used.
            accepted = false;
        }
    }
    co_return accepted ? HostedFallbackResponseDecision::accept
                       : HostedFallbackResponseDecision::retryCandidate;
}

} // namespace

QCoro::Task<OrlestDirectory> OrlestDirectoryClient::fetch() {
    QList<QUrl> endpoints;
    const QString client = hostedOssClientForOperatingSystem();
    // URLs that yield no request URI are skipped; only when none is left does the fetch fail.
    for (const QString& url : m_config.services.oss) {
        if (auto uri = buildHostedOssRequestUri(url, QString::number(nowMicros()), client)) {
            endpoints.append(*uri);
        }
    }
    if (endpoints.isEmpty()) {
        orlestFail(currentAppLocalizations().hostedOrlestNoServiceAddress());
    }
    // Created on the first fetch and kept for later ones, unless the constructor was given one.
    if (!m_jsonClient) {
        m_jsonClient = std::make_shared<HttpHostedJsonClient>(createCurrentHostedRequestFallback());
    }
    // Named before it is awaited: GCC 12 frees temporaries of a co_await expression twice.
    auto fetching = m_jsonClient->getFirstValidatedJson(endpoints, hostedDiscoveryHeaders(),
                                                        isOrlestDirectoryResponse);
    QString body = co_await fetching;
    // Opened before parsing, so the size and format checks below apply to the enclosed text. When
    // encryption is required, a body that cannot be opened throws; it is not tried as plain text.
    if (m_config.security.zovikEncryptionRequired) {
        body = HostedZovikCodec::fromEnvironment(m_config.security.zovikKeyId).decrypt(body);
    }
    co_return parseOrlestDirectory(body, m_config);
}

} // namespace app
