/*
 * Decides whether a hosted subscription URL, response or Clash document may be taken.
 * subscriptionResponseValidationFailure leads: it sorts by status, checks a redirect's target with
 * validateSubscriptionUri, and passes a 2xx body through size, UTF-8 and YAML checks down to each
 * proxy entry. The checks return nothing on success and otherwise a short reason word, which holds
 * at most an entry's position and not its content, so it can be logged. The first failure found
 * ends the check.
 */
#include "hosted/subscription/subscription_validation.h"

#include "common/data/yaml_reader.h"
#include "hosted/subscription/ip_pool.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace app {

namespace {

const QString kUnsafeSubscriptionUrl =
    QStringLiteral("Hosted subscription URL must use a safe HTTPS destination.");

// The member's value when it is a text that is not blank, trimmed.
std::optional<QString> clashText(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) {
        return std::nullopt;
    }
    const QString text = toQ(it->get<std::string>()).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// An explicit null counts as absent. The checks below call this before they read a member with
// operator[], which on a const object needs the key to exist.
bool clashHasValue(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && !it->is_null();
}

// A scalar as a YAML writer would show it, for the rules that read numbers as text.
QString clashScalarText(const Json& value) {
    if (value.is_string()) {
        return toQ(value.get<std::string>());
    }
    if (value.is_null()) {
        return QStringLiteral("null");
    }
    return toQ(value.dump());
}

// Accepts the forms in which YAML may deliver a number. A fraction is cut off, so 443.9 gives 443;
// infinities, NaN and magnitudes over 1e15 are refused before the cast, which would be undefined
// for values out of range. The text "443" is parsed in base 10, while true and null become words
// that do not parse.
std::optional<int64_t> clashInteger(const Json& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        return value.get<int64_t>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::abs(number) > 1e15) {
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }
    bool ok = false;
    const qint64 parsed = clashScalarText(value).toLongLong(&ok, 10);
    return ok ? std::optional<int64_t>(parsed) : std::nullopt;
}

bool clashPortText(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    return ok && port >= 1 && port <= 65535;
}

// A valid "port" is enough for any type. Only hysteria and hysteria2 may do without one and give
// "ports" instead, a comma list of ports and ranges such as "443,8000-9000". One bad item refuses
// the list: "1-2-3" has too many parts, and "443," ends in an empty one. The type has to be
// lower-cased already.
bool clashYamlPortOrPorts(const Json& entry, const QString& type) {
    const auto port = entry.find("port");
    if (port != entry.end() && clashProxyPort(*port)) {
        return true;
    }
    if (type != QLatin1String("hysteria") && type != QLatin1String("hysteria2")) {
        return false;
    }
    const auto ports = clashText(entry, "ports");
    if (!ports) {
        return false;
    }
    for (const QString& item : ports->split(QLatin1Char(','))) {
        const QStringList parts = item.trimmed().split(QLatin1Char('-'));
        if (parts.size() > 2) {
            return false;
        }
        for (const QString& part : parts) {
            if (part.trimmed().isEmpty() || !clashPortText(part)) {
                return false;
            }
        }
    }
    return true;
}

// Either a token or a uuid together with a password will do; a uuid alone is a failure.
std::optional<QString> clashTuicAuthenticationFailure(const Json& entry, const QString& index) {
    if (clashText(entry, "token") || (clashText(entry, "uuid") && clashText(entry, "password"))) {
        return std::nullopt;
    }
    return QStringLiteral("proxy-tuic-auth-") + index;
}

// Accepts URL-safe base64 that decodes to exactly 32 bytes, with or without padding. A key of 43
// characters gets one "=" to make 44, which decodes to 33 less 1, so 32 bytes. The standard
// alphabet's "+" and "/" are refused by the pattern.
bool clashRealityPublicKeyIsValid(const Json& entry) {
    const auto it = entry.find("public-key");
    if (it == entry.end() || !it->is_string()) {
        return false;
    }
    const QString text = toQ(it->get<std::string>()).trimmed();
    if (text.isEmpty()) {
        return false;
    }
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]+={0,2}$"));
    if (!alphabet.match(text).hasMatch()) {
        return false;
    }
    QByteArray padded = text.toLatin1();
    while (padded.size() % 4 != 0) {
        padded.append('=');
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        padded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok &&
           decoded.decoded.size() == 32;
}

// Blank is allowed; otherwise it takes an even number of hex digits, 16 at most. Reading it as
// scalar text matters because an unquoted 12345678 arrives as a number, which still passes as
// eight digits; "abc" fails for its odd length.
bool clashRealityShortIdIsValid(const Json& value) {
    const QString text = clashScalarText(value).trimmed();
    if (text.isEmpty()) {
        return true;
    }
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    return text.size() % 2 == 0 && text.size() <= 16 && hex.match(text).hasMatch();
}

const QSet<QString>& skippedProxyTypes() {
    static const QSet<QString> types{"compatible", "direct", "dns", "reject", "reject-drop"};
    return types;
}

const QSet<QString>& checkedProxyTypes() {
    static const QSet<QString> types{"anytls", "hysteria", "hysteria2", "http",   "socks5",
                                     "snell",  "ss",       "ssr",       "trojan", "tuic",
                                     "vless",  "vmess",    "wireguard"};
    return types;
}

// Returns the first failure of one entry, with its zero-based position in the reason. The caller
// shares seen across the list, and a name is entered before the type is looked at, so an entry of
// a skipped type still blocks a later duplicate. Names are compared trimmed but with case, so "A"
// and "A " clash while "A" and "a" do not.
std::optional<QString> clashProxyEntryFailure(const Json& entry, int position,
                                              QSet<QString>& seen) {
    const QString index = QString::number(position);
    if (!entry.is_object()) {
        return QStringLiteral("proxy-entry-") + index;
    }
    const auto name = clashText(entry, "name");
    if (!name || name->size() > 512) {
        return QStringLiteral("proxy-name-") + index;
    }
    auto type = clashText(entry, "type");
    if (!type || type->size() > 64) {
        return QStringLiteral("proxy-type-") + index;
    }
    const QString kind = type->toLower();
    if (seen.contains(*name)) {
        return QStringLiteral("proxy-duplicate-name");
    }
    seen.insert(*name);
    // A type in neither set passes with just a name and a type, so a kind unknown here does not
    // make the whole subscription invalid.
    if (skippedProxyTypes().contains(kind) || !checkedProxyTypes().contains(kind)) {
        return std::nullopt;
    }
    if (!clashText(entry, "server")) {
        return QStringLiteral("proxy-server-") + index;
    }
    if (!clashYamlPortOrPorts(entry, kind)) {
        return QStringLiteral("proxy-port-") + index;
    }
    auto require = [&](const char* member) -> std::optional<QString> {
        if (!clashText(entry, member)) {
            return QStringLiteral("proxy-") + QLatin1String(member) + QLatin1Char('-') + index;
        }
        return std::nullopt;
    };
    // Kinds without a branch below, such as http, socks5, snell and wireguard, need no credential
    // here, only the server and port already checked.
    std::optional<QString> missing;
    if (kind == QLatin1String("ss") || kind == QLatin1String("ssr")) {
        missing = require("cipher");
        if (!missing) {
            missing = require("password");
        }
    } else if (kind == QLatin1String("vmess") || kind == QLatin1String("vless")) {
        missing = require("uuid");
    } else if (kind == QLatin1String("trojan") || kind == QLatin1String("anytls")) {
        missing = require("password");
    } else if (kind == QLatin1String("hysteria2")) {
        // The password is optional for hysteria2, but one that YAML read as a number or a boolean
        // is refused.
        if (clashHasValue(entry, "password") && !entry["password"].is_string()) {
            missing = QStringLiteral("proxy-password-") + index;
        }
    } else if (kind == QLatin1String("tuic")) {
        missing = clashTuicAuthenticationFailure(entry, index);
    }
    if (missing) {
        return missing;
    }
    // Transport options are checked only for the network they belong to, and only for shape:
    // absent or null options pass, while options that are not an object fail.
    const QString network = clashText(entry, "network").value_or(QString()).toLower();
    if (network == QLatin1String("ws") && clashHasValue(entry, "ws-opts")) {
        const Json& options = entry["ws-opts"];
        if (!options.is_object()) {
            return QStringLiteral("proxy-ws-opts-") + index;
        }
        if (clashHasValue(options, "path") && !options["path"].is_string()) {
            return QStringLiteral("proxy-ws-path-") + index;
        }
    }
    if (network == QLatin1String("grpc") && clashHasValue(entry, "grpc-opts")) {
        const Json& options = entry["grpc-opts"];
        if (!options.is_object()) {
            return QStringLiteral("proxy-grpc-opts-") + index;
        }
        if (clashHasValue(options, "grpc-service-name") &&
            !options["grpc-service-name"].is_string()) {
            return QStringLiteral("proxy-grpc-service-") + index;
        }
    }
    if (!clashHasValue(entry, "reality-opts")) {
        return std::nullopt;
    }
    const Json& reality = entry["reality-opts"];
    if (!reality.is_object()) {
        return QStringLiteral("proxy-reality-opts-") + index;
    }
    // An empty object is treated like no reality options at all, so the key and TLS checks below
    // do not apply.
    if (reality.empty()) {
        return std::nullopt;
    }
    if (!clashRealityPublicKeyIsValid(reality)) {
        return QStringLiteral("proxy-reality-public-key-") + index;
    }
    if (clashHasValue(reality, "short-id") && !clashRealityShortIdIsValid(reality["short-id"])) {
        return QStringLiteral("proxy-reality-short-id-") + index;
    }
    // Reality needs tls to be the boolean true; a missing value or the text "true" is a failure.
    const auto tls = entry.find("tls");
    if (tls == entry.end() || !tls->is_boolean() || !tls->get<bool>()) {
        return QStringLiteral("proxy-reality-tls-") + index;
    }
    return std::nullopt;
}

} // namespace

// The range is checked on the 64-bit value before it is narrowed to int, so a huge number cannot
// wrap into a valid port.
std::optional<int> clashProxyPort(const Json& value) {
    const auto port = clashInteger(value);
    if (!port || *port < 1 || *port > 65535) {
        return std::nullopt;
    }
    return int(*port);
}

// Leaves out the other 3xx codes: a 304, for instance, is not followed and fails the response
// check as "http-unstructured".
bool isHostedSubscriptionRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Names are compared without case. A second match throws StateError even if both values are equal,
// so callers have to expect an exception when, say, two Location headers arrive. An empty value is
// still a value; only a missing header gives none.
std::optional<QByteArray> singleHostedHeaderValue(const HostedHttpResponse& response,
                                                  const QByteArray& name) {
    std::optional<QByteArray> value;
    for (const auto& [key, text] : response.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            if (value) {
                throw StateError(QStringLiteral("The header %1 has more than one value.")
                                     .arg(QString::fromLatin1(name)));
            }
            value = text;
        }
    }
    return value;
}

std::optional<QString> decodeStrictUtf8(const QByteArray& bytes) {
    // Stateless makes a character cut off at the end of the input an error, instead of holding it
    // back for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result is assigned to the QString, so hasError() means
    // something only after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// Brings the three forms of response data down to bytes. A JSON array is read as byte values,
// keeping the low eight bits, so 256 becomes 0. An array with anything but integers, or JSON that
// is neither array nor string, gives no bytes, which the response check reports as "empty".
QByteArray hostedResponseBytes(const std::variant<QByteArray, QString, Json>& data) {
    if (const auto* bytes = std::get_if<QByteArray>(&data)) {
        return *bytes;
    }
    if (const auto* text = std::get_if<QString>(&data)) {
        return text->toUtf8();
    }
    const Json& json = std::get<Json>(data);
    if (json.is_array()) {
        QByteArray bytes;
        for (const Json& item : json) {
            if (!item.is_number_integer() && !item.is_number_unsigned()) {
                return {};
            }
            bytes.append(static_cast<char>(item.get<int64_t>() & 0xff));
        }
        return bytes;
    }
    if (json.is_string()) {
        return QByteArray::fromStdString(json.get<std::string>());
    }
    return {};
}

// Only the presence of one of the keys counts, not its value, so {"message": null} qualifies. Such
// a body shows that the service itself answered, which lets the caller report the status instead
// of an invalid document.
bool isAuthoritativeSubscriptionError(const QByteArray& body) {
    if (body.isEmpty() || !decodeStrictUtf8(body)) {
        return false;
    }
    try {
        const Json json = parseJson(body);
        return json.is_object() &&
               (json.contains("message") || json.contains("error") || json.contains("errors"));
    } catch (const std::exception&) {
        return false;
    }
}

// Goes by the content type first and then by the first 1024 bytes, after leading white space. A
// tag that starts beyond that is not seen.
bool looksLikeHostedHtml(const HostedHttpResponse& response) {
    if (response.header("content-type").toLower().startsWith("text/html")) {
        return true;
    }
    const QByteArray bytes = hostedResponseBytes(response.data);
    if (bytes.isEmpty()) {
        return false;
    }
    // Not stateless here, and its error flag is not read, since cutting at 1024 bytes may split a
    // character.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString head = decoder.decode(bytes.left(1024));
    qsizetype start = 0;
    while (start < head.size() && head.at(start).isSpace()) {
        ++start;
    }
    head = head.mid(start).toLower();
    return head.startsWith(QLatin1String("<!doctype html")) ||
           head.startsWith(QLatin1String("<html")) || head.contains(QLatin1String("<title>"));
}

// Returns the URL unchanged, so it can be used inline, or throws. The trailing dots are dropped
// from the checked copy only, so "localhost." is refused like "localhost". An explicit port 443
// passes and 8443 does not; user info and a fragment are refused too.
QUrl validateSubscriptionUri(const QUrl& uri) {
    QString host = uri.host().toLower();
    while (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    const bool safeShape = uri.isValid() && uri.scheme().toLower() == QLatin1String("https") &&
                           !host.isEmpty() && uri.port(443) == 443 && uri.userInfo().isEmpty() &&
                           !uri.hasFragment();
    if (!safeShape) {
        throw FormatError(kUnsafeSubscriptionUrl);
    }
    QHostAddress address;
    if (address.setAddress(host)) {
        if (!isPublicHostedIpAddress(host)) {
            throw FormatError(kUnsafeSubscriptionUrl);
        }
        // An address returns before the name rules, because an IPv6 literal has no dot and would
        // be refused by them.
        return uri;
    }
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
        !host.contains(QLatin1Char('.'))) {
        throw FormatError(kUnsafeSubscriptionUrl);
    }
    return uri;
}

// An empty list passes. The position advances for entries of skipped types too, so it matches the
// entry's place in the document.
std::optional<QString> clashProxyListValidationFailure(const Json& list) {
    QSet<QString> seen;
    int position = 0;
    for (const Json& entry : list) {
        if (auto failure = clashProxyEntryFailure(entry, position, seen)) {
            return failure;
        }
        ++position;
    }
    return std::nullopt;
}

std::optional<QString> clashYamlValidationFailure(const QString& text) {
    try {
        const Json root = parseYaml(text);
        if (!root.is_object()) {
            return QStringLiteral("yaml-root");
        }
        const auto proxies = root.find("proxies");
        // An array of proxies decides the result alone, even when it is empty. If proxies is
        // missing or not an array, a proxy-providers object is enough, and its content is not
        // looked at.
        if (proxies != root.end() && proxies->is_array()) {
            return clashProxyListValidationFailure(*proxies);
        }
        const auto providers = root.find("proxy-providers");
        if (providers != root.end() && providers->is_object()) {
            return std::nullopt;
        }
        return QStringLiteral("missing-proxy-keys");
    } catch (const std::exception&) {
        return QStringLiteral("yaml-parse");
    }
}

// No reason means that the answer can be acted on, not that the download succeeded: an acceptable
// redirect and a structured 4xx also give none, and the caller tells them apart by status. Without
// a base URL and at least one redirect left, a redirect fails.
std::optional<QString>
subscriptionResponseValidationFailure(const HostedHttpResponse& response,
                                      const std::optional<QUrl>& redirectBaseUri,
                                      int redirectsRemaining) {
    const int status = response.statusCode;
    if (isHostedSubscriptionRedirectStatus(status)) {
        if (redirectsRemaining < 1 || !redirectBaseUri) {
            return QStringLiteral("redirect-budget");
        }
        const auto location = singleHostedHeaderValue(response, "location");
        const QString target = location ? QString::fromUtf8(*location).trimmed() : QString();
        if (target.isEmpty()) {
            return QStringLiteral("redirect-location");
        }
        try {
            // Resolves and checks the target just as responseForUri does afterwards, so an
            // unacceptable redirect is already rejected at the hop that returned it.
            validateSubscriptionUri(redirectBaseUri->resolved(QUrl(target)));
        } catch (const std::exception&) {
            return QStringLiteral("redirect-unsafe");
        }
        return std::nullopt;
    }
    if (status >= 200 && status <= 299) {
        const QByteArray bytes = hostedResponseBytes(response.data);
        if (bytes.isEmpty()) {
            return QStringLiteral("empty");
        }
        if (bytes.size() > kHostedSubscriptionMaximumBytes) {
            return QStringLiteral("oversize");
        }
        const auto text = decodeStrictUtf8(bytes);
        if (!text) {
            return QStringLiteral("invalid-utf8");
        }
        if (auto failure = clashYamlValidationFailure(*text)) {
            // HTML is looked for only after the YAML check fails, so a valid configuration served
            // as text/html is still accepted.
            return looksLikeHostedHtml(response) ? QStringLiteral("html") : *failure;
        }
        return std::nullopt;
    }
    if (looksLikeHostedHtml(response)) {
        return QStringLiteral("html");
    }
    // Only a 4xx can carry a structured error; a 500 is refused even with a JSON message.
    if (status < 400 || status > 499) {
        return QStringLiteral("http-unstructured");
    }
    if (isAuthoritativeSubscriptionError(hostedResponseBytes(response.data))) {
        return std::nullopt;
    }
    return QStringLiteral("http-unstructured");
}

// Joins the reason with a type and a size word for the log: an HTML page of 5000 bytes rejected as
// "html" gives "html-type-html-size-small". The first Content-Type header counts.
QString subscriptionValidationCategory(const HostedHttpResponse& response, const QString& reason) {
    QString type;
    bool hasType = false;
    for (const auto& [key, value] : response.headers) {
        if (key.compare("content-type", Qt::CaseInsensitive) == 0) {
            hasType = true;
            type = QString::fromLatin1(value).toLower();
            break;
        }
    }
    QString typeWord;
    if (!hasType) {
        typeWord = QStringLiteral("type-unknown");
    } else if (type.startsWith(QLatin1String("text/html"))) {
        typeWord = QStringLiteral("type-html");
    } else if (type.contains(QLatin1String("json"))) {
        typeWord = QStringLiteral("type-json");
    } else if (type.startsWith(QLatin1String("text/")) || type.contains(QLatin1String("yaml"))) {
        typeWord = QStringLiteral("type-text");
    } else {
        typeWord = QStringLiteral("type-binary");
    }
    const qint64 size = hostedResponseBytes(response.data).size();
    QString sizeWord;
    // The upper bounds are inclusive, so 1024 bytes are "size-tiny" and 1025 are "size-small".
    if (size == 0) {
        sizeWord = QStringLiteral("size-empty");
    } else if (size <= 1024) {
        sizeWord = QStringLiteral("size-tiny");
    } else if (size <= 65536) {
        sizeWord = QStringLiteral("size-small");
    } else if (size <= 1048576) {
        sizeWord = QStringLiteral("size-medium");
    } else {
        sizeWord = QStringLiteral("size-large");
    }
    return reason + QLatin1Char('-') + typeWord + QLatin1Char('-') + sizeWord;
}

} // namespace app
