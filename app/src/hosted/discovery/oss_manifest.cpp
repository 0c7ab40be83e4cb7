/*
 * Checks a discovery reply and turns its body into a HostedOssManifest. validateHostedOssResponse
 * judges status, content type and size; decodeHostedManifestPayload then opens the body, trying
 * the gateway key first and after that either the Zovik envelope or clear text;
 * parseHostedOssManifest reads the result as a remote configuration or as the older status-and-url
 * form. A parsed manifest is not yet a usable one: parseHostedApiBaseUrls decides that from the
 * status and the URL rule. Refused payloads mostly come back as none, while failed HTTP checks
 * throw.
 */
#include "hosted/discovery/oss_manifest.h"

#include "common/log/log.h"
#include "hosted/discovery/remote_config.h"
#include "hosted/gateway/gateway_crypto.h"
#include "hosted/gateway/zovik_crypto.h"

#include <QRegularExpression>

namespace app {

namespace {

// Accepts one to four numeric parts with an optional v and one suffix: "v1.2.3-beta.1" passes,
// "1.2.3.4.5" and "1.2-" do not.
bool isManifestVersion(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[vV]?\\d+(?:\\.\\d+){0,3}(?:[-+][0-9A-Za-z.-]+)?$"));
    return text.size() <= 64 && pattern.match(text).hasMatch();
}

QString manifestText(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).trimmed()
                             : QString();
}

// The value under the upper-case key, else the lower-case one; empty when both are set and
// differ, or when it is no text.
QString readUpdateValue(const Json& object, const char* upper, const char* lower) {
    // Stands in for a missing key, so an absent value and an explicit null are treated alike. It
    // must outlive a and b, which may refer to it.
    const Json none;
    const Json& a = object.contains(upper) ? object.at(upper) : none;
    const Json& b = object.contains(lower) ? object.at(lower) : none;
    // Compared before trimming, so "1.2" and "1.2 " conflict and give an empty value. A null
    // beside "1.2" is no conflict and gives "1.2".
    if (!a.is_null() && !b.is_null() && a != b) {
        return QString();
    }
    return manifestText(a.is_null() ? b : a);
}

// Reads a status sent as a number or as text: 1, 1.0 and " 1 " all give 1. Whatever cannot be read
// gives 0, which later counts as not usable.
int64_t legacyStatus(const Json& value) {
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The range test precedes the cast because converting an out-of-range double to an integer
        // is undefined in C++. NaN fails both comparisons and gives 0; 1.9 is cut to 1.
        return (d > -9e15 && d < 9e15) ? int64_t(d) : 0;
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// Always yields a manifest: missing or refused fields stay empty and a missing status is 0.
// Judging whether the result can be used is left to parseHostedApiBaseUrls.
HostedOssManifest parseLegacyManifest(const Json& object) {
    HostedOssManifest manifest;
    manifest.status = object.contains("status") ? legacyStatus(object.at("status")) : 0;
    if (object.contains("url")) {
        const Json& url = object.at("url");
        // One address may be given as plain text or several as an array. Entries that are empty or
        // not text are skipped here, whereas a payload that is itself an array is refused for one
        // such entry.
        if (url.is_array()) {
            for (const Json& entry : url) {
                const QString text = manifestText(entry);
                if (!text.isEmpty()) {
                    manifest.urls << text;
                }
            }
        } else if (const QString text = manifestText(url); !text.isEmpty()) {
            manifest.urls << text;
        }
    }
    const QString version = readUpdateValue(object, "Version", "version");
    manifest.version = isManifestVersion(version) ? version : QString();
    const QString download = readUpdateValue(object, "Download", "download");
    // The URL rule serves only as a test; the address is kept as it was sent, not in its
    // normalized form.
    manifest.downloadUrl =
        (download.size() <= 2048 && normalizeHostedHttpsUrl(download)) ? download : QString();
    return manifest;
}

HostedOssManifest manifestFromRemoteConfig(const HostedRemoteConfig& config,
                                           const QString& clientName) {
    const HostedRemotePlatformUpdate update = config.updateForClient(clientName);
    HostedOssManifest manifest;
    // Remote configurations are given the status that parseHostedApiBaseUrls demands; with any
    // other value their domains would be ignored.
    manifest.status = 1;
    manifest.urls = config.domains;
    manifest.version = update.version;
    manifest.downloadUrl = update.url;
    manifest.website = config.website;
    manifest.crispWebsiteId = config.crispWebsiteId;
    // The minimum version and changelog come from the shared update section, while version,
    // address and force come from the entry chosen for this client.
    manifest.minVersion = config.update.minVersion;
    manifest.changelog = config.update.changelog;
    manifest.force = update.force;
    manifest.configVersion = config.configVersion;
    manifest.showSsNodes = config.showSsNodes;
    manifest.showAutoSelect = config.showAutoSelect;
    manifest.showFallback = config.showFallback;
    manifest.builtinProxy = config.builtinProxy;
    manifest.ipPool = config.ipPool;
    manifest.ipPoolEnabled = config.ipPoolEnabled;
    manifest.serverReplaceEnabled = config.serverReplaceEnabled;
    manifest.serverReplace = config.serverReplace;
    return manifest;
}

std::optional<Json> manifestPayloadJson(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The limit counts UTF-8 bytes, not QString characters, as one character can take up to three
    // bytes.
    if (utf8.size() > kHostedManifestMaximumBytes) {
        return std::nullopt;
    }
    try {
        return parseJson(utf8);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<HostedOssManifest> parseHostedOssManifest(const QString& payload, bool allowLegacy,
                                                        const QString& clientName) {
    const auto json = manifestPayloadJson(payload);
    if (!json) {
        return std::nullopt;
    }
    return parseHostedOssManifest(*json, allowLegacy, clientName);
}

std::optional<HostedOssManifest> parseHostedOssManifest(const Json& payload, bool allowLegacy,
                                                        const QString& clientName) {
    // A JSON string is opened and its content parsed as a payload of its own, size limit included.
    // Each round strips a layer of quoting, so the recursion ends.
    if (payload.is_string()) {
        return parseHostedOssManifest(QString::fromStdString(payload.get<std::string>()),
                                      allowLegacy, clientName);
    }
    if (payload.is_array()) {
        Json urls = Json::array();
        for (const Json& entry : payload) {
            const QString text = manifestText(entry);
            if (text.isEmpty()) {
                return std::nullopt;
            }
            urls.push_back(text.toStdString());
        }
        if (urls.empty() || !allowLegacy) {
            return std::nullopt;
        }
        // A bare list such as ["a","b"] is rewritten as {"status":1,"url":["a","b"]}, so that both
        // older forms share one parser.
        Json legacy = Json::object();
        legacy["status"] = 1;
        legacy["url"] = urls;
        return parseLegacyManifest(legacy);
    }
    if (!payload.is_object()) {
        return std::nullopt;
    }
    // The presence of this key alone settles the format. A remote configuration that fails to
    // parse is refused and not retried as the older form, even when allowLegacy is set.
    if (payload.contains("config_version")) {
        try {
            return manifestFromRemoteConfig(parseHostedRemoteConfig(payload), clientName);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (!allowLegacy) {
        return std::nullopt;
    }
    return parseLegacyManifest(payload);
}

QStringList parseHostedApiBaseUrls(const HostedOssManifest& manifest) {
    QStringList urls;
    if (manifest.status != 1) {
        return urls;
    }
    for (const QString& url : manifest.urls) {
        // Duplicates are compared after normalization, so two spellings with the same normal form
        // yield one entry. The manifest's order is kept, and refused URLs are dropped without
        // failing the rest.
        if (const auto normal = normalizeHostedHttpsUrl(url); normal && !urls.contains(*normal)) {
            urls << *normal;
        }
    }
    return urls;
}

bool hasUsableHostedManifest(const HostedOssManifest& manifest) {
    return manifest.status == 1 && !parseHostedApiBaseUrls(manifest).isEmpty();
}

// Gives the decrypted content, or none both when the body is not in a sealed form and when
// decryption throws. The caller treats these cases alike and goes on to its other ways of reading
// the body.
std::optional<Json> tryDecodeHostedGatewayHosts(const QString& body, const QString& siteKey) {
    try {
        const QString trimmed = body.trimmed();
        if (trimmed.isEmpty()) {
            return std::nullopt;
        }
        QString envelope;
        Json parsed;
        bool isJson = true;
        try {
            parsed = parseJson(trimmed.toUtf8());
        } catch (const FormatError&) {
            isJson = false;
        }
        // Three forms are recognised: bare text that is not JSON is the envelope itself, a JSON
        // string holds it, and an object naming the expected cipher in "alg" is encoded whole as
        // base64url, the text form passed to decrypt. Other JSON is taken as not sealed.
        if (!isJson) {
            envelope = trimmed;
        } else if (parsed.is_string()) {
            envelope = QString::fromStdString(parsed.get<std::string>());
        } else if (parsed.is_object() && parsed.contains("alg") && parsed.at("alg").is_string() &&
                   parsed.at("alg").get<std::string>() == kHostedGatewayCipherName.toStdString()) {
            envelope = encodeBase64Url(trimmed.toUtf8());
        } else {
            return std::nullopt;
        }
        const HostedGatewayCrypto crypto(siteKey);
        const QByteArray plain = crypto.decrypt(envelope, kHostedHostListLabel);
        try {
            return parseJson(plain);
        } catch (const FormatError&) {
            // Strict UTF-8: a plaintext that is no text is refused too.
            const QString text = QString::fromUtf8(plain);
            // fromUtf8 puts a replacement character where bytes are invalid, so encoding the text
            // again gives different bytes and exposes them.
            if (text.toUtf8() != plain) {
                return std::nullopt;
            }
            return Json(text.toStdString());
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<HostedOssManifest> decodeHostedManifestPayload(const QString& body,
                                                             const HostedSiteConfig& site,
                                                             const QString& clientName) {
    if (!site.gatewaySiteKey.trimmed().isEmpty()) {
        // Once decryption succeeds its content is final: if it does not parse as a manifest the
        // answer is none, and the body is not tried again as Zovik or clear text.
        if (const auto hosts = tryDecodeHostedGatewayHosts(body, site.gatewaySiteKey)) {
            return parseHostedOssManifest(*hosts, true, clientName);
        }
    }
    // A payload not sealed with the gateway key is judged like any other: in clear, unless the
    // site requires the Zovik envelope (which then takes the remote configuration alone).
    if (site.zovikEncryptionRequired) {
        // Whatever decrypt throws passes to the caller; isAuthenticHostedOssResponse turns a
        // std::exception into a retry.
        const QString opened = HostedZovikCodec::fromEnvironment(site.zovikKeyId).decrypt(body);
        return parseHostedOssManifest(opened, false, clientName);
    }
    return parseHostedOssManifest(body, true, clientName);
}

// Returns the body as text or throws StateError naming the first check that failed. It does not
// parse the body, so the "did not return JSON" message refers to the content type alone.
QString validateHostedOssResponse(const HostedHttpResponse& response) {
    if (response.statusCode < 200 || response.statusCode > 299) {
        throw StateError(QStringLiteral("OSS discovery returned HTTP ") +
                         (response.statusCode > 0 ? QString::number(response.statusCode)
                                                  : QStringLiteral("null")) +
                         QLatin1Char('.'));
    }
    QByteArray type;
    for (const auto& [name, value] : response.headers) {
        if (name.toLower() == "content-type") {
            type = value.trimmed().toLower();
            break;
        }
    }
    // Prefixes are compared so that parameters may follow: "application/json; charset=utf-8"
    // passes. A missing header is refused.
    if (type.isEmpty() || !(type.startsWith("application/json") || type.startsWith("text/plain") ||
                            type.startsWith("application/octet-stream"))) {
        throw StateError("OSS discovery did not return JSON.");
    }
    const QString* text = std::get_if<QString>(&response.data);
    // The pointer is null when the response holds something other than text, which is why the
    // requests ask for the plain response type.
    if (text == nullptr || text->toUtf8().size() > kHostedOssMaximumBodyBytes) {
        throw StateError("OSS discovery returned an invalid response body.");
    }
    return *text;
}

// Accepts a reply only if its body also decodes to a manifest under this site's settings, where
// isValidHostedOssResponse stops at the HTTP checks. Failed checks, decoding errors and payloads
// that yield none all end in retryCandidate.
HostedFallbackResponseDecision isAuthenticHostedOssResponse(const HostedHttpResponse& response,
                                                            const HostedSiteConfig& site,
                                                            const QString& clientName) {
    try {
        const QString body = validateHostedOssResponse(response);
        if (decodeHostedManifestPayload(body, site, clientName)) {
            return HostedFallbackResponseDecision::accept;
        }
    } catch (const std::exception&) {
    }
    return HostedFallbackResponseDecision::retryCandidate;
}

} // namespace app
