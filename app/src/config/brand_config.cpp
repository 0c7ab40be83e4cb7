/*
 * Turns the brand document into an AppConfig, or throws a FormatError at the first broken rule, so
 * a caller gets a whole configuration or none. Bytes pass the size limit and the parser, then
 * AppConfig::fromJson hands each sub-object to the reader of its section type. Each reader wraps
 * its object in a Section, rejects unknown keys first, then takes typed values from it and applies
 * the format rules of its own fields. Rules that span sections run last, once every section has
 * been read.
 */
#include "config/brand_config.h"

#include "common/base/host_name.h"

#include <QSet>
#include <QUrl>
#include <initializer_list>

namespace app {

namespace {

// Being noreturn, it lets callers use an iterator or optional right after the check that calls it,
// and lets a function that returns a value end in it.
[[noreturn]] void fail(const QString& message) {
    throw FormatError(message);
}

// White space as the trimming of texts counts it (Unicode White_Space and the byte-order mark).
bool isTrimSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

QString trimText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimSpace(text.at(begin).unicode())) {
        ++begin;
    }
    // Stopping at begin makes a text of nothing but white space come out empty instead of running
    // past its start.
    while (end > begin && isTrimSpace(text.at(end - 1).unicode())) {
        --end;
    }
    return text.mid(begin, end - begin);
}

bool isAsciiLower(char16_t c) {
    return c >= 'a' && c <= 'z';
}
bool isAsciiUpper(char16_t c) {
    return c >= 'A' && c <= 'Z';
}
// Compares ASCII codes because QChar::isDigit would also accept the digits of other scripts.
bool isAsciiDigit(char16_t c) {
    return c >= '0' && c <= '9';
}
bool isAsciiAlnum(char16_t c) {
    return isAsciiLower(c) || isAsciiUpper(c) || isAsciiDigit(c);
}

// An empty text passes, so a caller that needs at least one character must check that itself.
template <class Pred>
bool allOf(QStringView text, Pred pred) {
    for (const QChar c : text) {
        if (!pred(c.unicode())) {
            return false;
        }
    }
    return true;
}

// A leading character of the first class, then up to maxRest characters of the second.
template <class First, class Rest>
bool isSlug(QStringView text, qsizetype maxRest, First first, Rest rest) {
    // The empty test must come before text[0]. The length limit is maxRest plus the leading
    // character: 63 allows 64 characters in all.
    return !text.isEmpty() && text.size() <= maxRest + 1 && first(text[0].unicode()) &&
           allOf(text.mid(1), rest);
}

bool isSlugChar(char16_t c) {
    return isAsciiAlnum(c) || c == '.' || c == '_' || c == '-';
}

// Lower case only, beginning with a letter or digit: "acme-2" passes, while "-acme" and "Acme"
// fail.
bool isBrandId(QStringView text) {
    return isSlug(
        text, 63, [](char16_t c) { return isAsciiLower(c) || isAsciiDigit(c); },
        [](char16_t c) {
            return isAsciiLower(c) || isAsciiDigit(c) || c == '.' || c == '_' || c == '-';
        });
}

// Refuses control characters below 0x20 and the characters that Windows forbids in file names.
// Spaces and letters of any script pass.
bool isDisplayName(QStringView text) {
    return allOf(text, [](char16_t c) {
        return c >= 0x20 && c != '\\' && c != '/' && c != ':' && c != '*' && c != '?' && c != '"' &&
               c != '<' && c != '>' && c != '|';
    });
}

// ^[A-Za-z][A-Za-z0-9]*(?:\.[A-Za-z][A-Za-z0-9]*)+$
bool isApplicationId(QStringView text) {
    // The split keeps empty parts, so a doubled, leading or trailing dot yields an empty part and
    // fails below. At least two parts are needed: "com.example" passes, "example" does not.
    const auto parts = text.split(QLatin1Char('.'));
    if (parts.size() < 2) {
        return false;
    }
    for (const auto& part : parts) {
        if (part.isEmpty() ||
            !(isAsciiLower(part[0].unicode()) || isAsciiUpper(part[0].unicode())) ||
            !allOf(part, isAsciiAlnum)) {
            return false;
        }
    }
    return true;
}

bool isDigits(QStringView text) {
    return !text.isEmpty() && allOf(text, isAsciiDigit);
}

// ^\d+(?:\.\d+){1,3}(?:-[0-9A-Za-z.-]+)?\+\d+$
bool isBuildVersion(QStringView text) {
    // Takes the text apart from its end. "1.2.3-beta.1+45" is cut at the "+" into the build number
    // "45" and the head "1.2.3-beta.1", then at the hyphen into "beta.1" and "1.2.3", which leaves
    // three numbers. A second "+" would land in the build number and fail the digit test.
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus < 0 || !isDigits(text.mid(plus + 1))) {
        return false;
    }
    QStringView head = text.first(plus);
    // The first hyphen ends the numbers; later ones belong to the pre-release text, which may
    // contain hyphens itself.
    const qsizetype dash = head.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        const QStringView pre = head.mid(dash + 1);
        if (pre.isEmpty() ||
            !allOf(pre, [](char16_t c) { return isAsciiAlnum(c) || c == '.' || c == '-'; })) {
            return false;
        }
        head = head.first(dash);
    }
    const auto numbers = head.split(QLatin1Char('.'));
    // Two to four numbers: "1+1" is refused, "1.0+1" accepted.
    if (numbers.size() < 2 || numbers.size() > 4) {
        return false;
    }
    for (const auto& n : numbers) {
        if (!isDigits(n)) {
            return false;
        }
    }
    return true;
}

// The reading rules over one object, with the section's dotted path for its messages.
class Section {
public:
    // Keeps a reference to the object, not a copy, so the JSON must outlive the Section.
    Section(const Json& object, QString path)
        : m_object(object)
        , m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    // Without this check a misspelled optional key would go unnoticed and its fallback would be
    // used. The match is exact, including case.
    void rejectUnknown(std::initializer_list<const char*> allowed) const {
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            bool known = false;
            for (const char* key : allowed) {
                known = known || it.key() == key;
            }
            if (!known) {
                fail(m_path + QStringLiteral(" contains an unsupported field."));
            }
        }
    }

    // True for a key whose value is null as well. The "Or" readers then call the typed reader,
    // which refuses the null; only a missing key gives the fallback.
    bool has(const char* key) const { return m_object.contains(key); }

    // Returns the trimmed text and measures it after trimming, in UTF-16 units, so surrounding
    // white space never counts against maxLength. With allowEmpty false, a text of spaces alone
    // fails like an empty one.
    QString string(const char* key, qsizetype maxLength, bool allowEmpty) const {
        const auto it = m_object.find(key);
        if (it == m_object.end() || !it->is_string()) {
            fail(QString::fromUtf8(key) + QStringLiteral(" must be a string."));
        }
        const QString text = trimText(QString::fromStdString(it->get_ref<const std::string&>()));
        if ((text.isEmpty() && !allowEmpty) || text.size() > maxLength) {
            fail(QString::fromUtf8(key) + QStringLiteral(" has an invalid length."));
        }
        return text;
    }

    // The fallback is returned as it is, without the length and emptiness checks that a given
    // value goes through.
    QString stringOr(const char* key, qsizetype maxLength, bool allowEmpty,
                     const QString& fallback) const {
        return has(key) ? string(key, maxLength, allowEmpty) : fallback;
    }

    int64_t integer(const char* key) const {
        const auto it = m_object.find(key);
        // An unsigned value above the int64_t maximum, such as 9223372036854775808, would turn
        // negative in the conversion below, so it is refused here. A floating-point number is
        // refused too, not rounded.
        if (it == m_object.end() || !it->is_number_integer() ||
            (it->is_number_unsigned() &&
             it->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))) {
            fail(QString::fromUtf8(key) + QStringLiteral(" must be an integer."));
        }
        return it->get<int64_t>();
    }

    int64_t integerOr(const char* key, int64_t fallback) const {
        return has(key) ? integer(key) : fallback;
    }

    bool boolean(const char* key) const {
        const auto it = m_object.find(key);
        if (it == m_object.end() || !it->is_boolean()) {
            fail(QString::fromUtf8(key) + QStringLiteral(" must be a boolean."));
        }
        return it->get<bool>();
    }

    bool booleanOr(const char* key, bool fallback) const {
        return has(key) ? boolean(key) : fallback;
    }

    // For sections that must be present. The result refers into the parent object and is valid
    // only as long as that object is.
    const Json& child(const char* key) const {
        const auto it = m_object.find(key);
        if (it == m_object.end()) {
            fail(QString::fromUtf8(key) + QStringLiteral(" must be an object."));
        }
        return objectRule(*it, QString::fromUtf8(key));
    }

    const Json& optionalChild(const char* key) const {
        // Static because a reference to it is returned. The section's reader then runs on an empty
        // object and fills in its own fallbacks, so a missing section passes the same code as a
        // given one.
        static const Json empty = Json::object();
        const auto it = m_object.find(key);
        // A null section counts as missing here, unlike a null value in the "Or" readers.
        if (it == m_object.end() || it->is_null()) {
            return empty;
        }
        return objectRule(*it, QString::fromUtf8(key));
    }

    const Json& value(const char* key) const { return m_object.at(key); }

    // Static so that the root can be checked before a Section is built on it. It returns the
    // reference it was given, so the call can stand inside an expression.
    static const Json& objectRule(const Json& value, const QString& name) {
        if (!value.is_object()) {
            fail(name + QStringLiteral(" must be an object."));
        }
        return value;
    }

private:
    const Json& m_object;
    QString m_path;
};

// Empty means not configured and passes through; any other text must satisfy httpsUrl and comes
// back in its normalized form.
QString optionalHttpsUrl(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    if (auto url = brand_rules::httpsUrl(text)) {
        return *url;
    }
    fail(QStringLiteral("A safe HTTPS URL is required."));
}

QString relativeAssetPath(const QString& text, const QString& path) {
    QString value = text;
    // Backslashes become slashes before the split, so that a ".." or a leading separator written
    // in the Windows way is caught too.
    value.replace(QLatin1Char('\\'), QLatin1Char('/'));
    bool bad = value.startsWith(QLatin1Char('/'));
    for (const auto& segment : QStringView(value).split(QLatin1Char('/'))) {
        // An empty segment comes from a doubled or trailing slash or from an empty text.
        bad = bad || segment.isEmpty() || segment == u"..";
    }
    if (bad) {
        fail(path + QStringLiteral(" must be a relative path."));
    }
    return value;
}

// Accepts one URL or a list of them and returns normalized URLs without repeats, in the order of
// their first appearance. A missing key gives an empty list; a null is refused.
QStringList readOssUrls(const Json& object) {
    const auto it = object.find("oss");
    if (it == object.end()) {
        return {};
    }
    Json entries;
    if (it->is_string()) {
        // Wraps a single string in an array so that both forms go through the same loop.
        entries = Json::array({*it});
    } else if (it->is_array()) {
        entries = *it;
    } else {
        fail(QStringLiteral("services.oss must be an HTTPS URL or a list of HTTPS URLs."));
    }
    // Counts the entries as written, before blanks and repeats are dropped: nine entries fail even
    // if they all name the same URL.
    if (entries.size() > 8) {
        fail(QStringLiteral("services.oss contains too many URLs."));
    }
    QStringList urls;
    for (const auto& entry : entries) {
        if (!entry.is_string()) {
            fail(QStringLiteral("Every services.oss URL must be a string."));
        }
        const QString text = trimText(QString::fromStdString(entry.get_ref<const std::string&>()));
        if (text.isEmpty()) {
            continue;
        }
        if (text.size() > 2048) {
            fail(QStringLiteral("services.oss URL is too long."));
        }
        const auto url = brand_rules::httpsUrl(text);
        if (!url) {
            fail(QStringLiteral("A safe HTTPS URL is required."));
        }
        // Compares normalized forms, so two spellings that differ only in the case of the host or
        // in an explicit port 443 count as one.
        if (!urls.contains(*url)) {
            urls.append(*url);
        }
    }
    return urls;
}

} // namespace

namespace brand_rules {

std::optional<QString> httpsUrl(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    // The scheme is compared without regard to case and rewritten below. User information is
    // refused so that no credentials travel inside a URL.
    if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasFragment()) {
        return std::nullopt;
    }
    url.setScheme(QStringLiteral("https"));
    url.setHost(url.host().toLower());
    // In QUrl, port -1 means that no port is written, so an explicit 443 and a missing port give
    // the same text.
    if (url.port() == 443) {
        url.setPort(-1);
    }
    return url.toString(QUrl::FullyEncoded);
}

bool isHostName(QStringView host) {
    if (host.isEmpty() || host.size() > 253) {
        return false;
    }
    const auto labels = host.split(QLatin1Char('.'));
    // A single label such as "localhost" is refused.
    if (labels.size() < 2) {
        return false;
    }
    for (const auto& label : labels) {
        if (!isDnsLabel(label, LetterCase::lowerOnly)) {
            return false;
        }
    }
    return true;
}

} // namespace brand_rules

// The limit of 64 for the id agrees with isBrandId, which allows one leading character and 63
// more.
BrandIdentity BrandIdentity::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("brand"));
    s.rejectUnknown({"id", "displayName", "userAgentProduct"});
    BrandIdentity r;
    r.id = s.string("id", 64, false);
    if (!isBrandId(r.id)) {
        fail(QStringLiteral("brand.id must be a lowercase slug."));
    }
    r.displayName = s.string("displayName", 64, false);
    if (!isDisplayName(r.displayName)) {
        fail(QStringLiteral("brand.displayName contains invalid characters."));
    }
    r.userAgentProduct = s.string("userAgentProduct", 64, false);
    if (!allOf(r.userAgentProduct, isSlugChar)) {
        fail(QStringLiteral("brand.userAgentProduct is invalid."));
    }
    return r;
}

BrandAssets BrandAssets::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("assets"));
    s.rejectUnknown({"logo", "macosInstallInstructions"});
    BrandAssets r;
    r.logo = relativeAssetPath(s.string("logo", 256, false), QStringLiteral("assets.logo"));
    const QStringView logo(r.logo);
    // Five characters are the shortest name with something before ".png": "a.png" passes, ".png"
    // does not. The stem may hold only slug characters, which exclude the slash and so keep the
    // logo out of subdirectories.
    if (logo.size() < 5 || !logo.endsWith(u".png", Qt::CaseInsensitive) ||
        !allOf(logo.first(logo.size() - 4), isSlugChar)) {
        fail(QStringLiteral("assets.logo must be a PNG filename next to config.json."));
    }
    // The fallback comes from a default-constructed BrandAssets, so the default name is kept in
    // one place, and it passes the same checks as a given name. Only slashes and the extension are
    // tested, not the alphabet, because the default name itself is not ASCII.
    r.macosInstallInstructions = relativeAssetPath(
        s.stringOr("macosInstallInstructions", 256, false, BrandAssets{}.macosInstallInstructions),
        QStringLiteral("assets.macosInstallInstructions"));
    if (r.macosInstallInstructions.contains(QLatin1Char('/')) ||
        !r.macosInstallInstructions.toLower().endsWith(u".txt")) {
        fail(QStringLiteral(
            "assets.macosInstallInstructions must be a TXT filename next to config.json."));
    }
    return r;
}

BrandLinks BrandLinks::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("links"));
    s.rejectUnknown({"website", "telegram", "project", "coreProject"});
    BrandLinks r;
    r.website = optionalHttpsUrl(s.stringOr("website", 2048, true, {}));
    // A missing website and an empty one both end as the placeholder; the other links stay empty
    // when not given.
    if (r.website.isEmpty()) {
        r.website = kPlaceholderUrl;
    }
    r.telegram = optionalHttpsUrl(s.stringOr("telegram", 2048, true, {}));
    r.project = optionalHttpsUrl(s.stringOr("project", 2048, true, {}));
    r.coreProject = optionalHttpsUrl(s.stringOr("coreProject", 2048, true, {}));
    return r;
}

BrandIpPool BrandIpPool::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("services.ipPool"));
    s.rejectUnknown({"url", "publicKey", "keyId"});
    BrandIpPool r;
    r.url = optionalHttpsUrl(s.stringOr("url", 2048, true, {}));
    r.publicKey = s.stringOr("publicKey", 128, true, {});
    r.keyId = s.stringOr("keyId", 64, true, {});
    // Counts the filled fields: 0 means no pool and 3 a complete one, so a pool read here is
    // either wholly usable or wholly empty. With a url and a keyId but no publicKey the count is 2
    // and the read fails.
    const int given = int(!r.url.isEmpty()) + int(!r.publicKey.isEmpty()) + int(!r.keyId.isEmpty());
    if (given != 0 && given != 3) {
        fail(QStringLiteral("services.ipPool requires url, publicKey, and keyId together."));
    }
    // Checks only the shape, the base64url alphabet and the length; the key is not decoded here.
    if (!r.publicKey.isEmpty() && (r.publicKey.size() != 43 || !allOf(r.publicKey, [](char16_t c) {
                                       return isAsciiAlnum(c) || c == '_' || c == '-';
                                   }))) {
        fail(QStringLiteral("services.ipPool.publicKey is invalid."));
    }
    return r;
}

BrandBuiltinProxy BrandBuiltinProxy::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("services.builtinProxy"));
    s.rejectUnknown({"enabled", "host", "port", "cipher", "password"});
    BrandBuiltinProxy r;
    // Read first, because it decides whether the texts below may be given as empty.
    r.enabled = s.booleanOr("enabled", false);
    // Lower-cased before the check, since isHostName accepts lower-case letters only.
    r.host = s.stringOr("host", 253, !r.enabled, {}).toLower();
    // The fallback 0 lies outside the range tested below, so an enabled proxy without a port is
    // refused.
    r.port = s.integerOr("port", 0);
    r.cipher = s.stringOr("cipher", 64, !r.enabled, BrandBuiltinProxy{}.cipher);
    r.password = s.stringOr("password", 512, !r.enabled, {});
    // While the proxy is disabled, its host, port and cipher may hold values that would fail here;
    // types and text lengths have been checked all the same.
    if (r.enabled) {
        if (!brand_rules::isHostName(r.host) || r.port < 1 || r.port > 65535) {
            fail(QStringLiteral("services.builtinProxy endpoint is invalid."));
        }
        if (r.cipher != u"chacha20-ietf-poly1305") {
            fail(QStringLiteral("Unsupported built-in proxy cipher."));
        }
    }
    return r;
}

BrandServices BrandServices::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("services"));
    s.rejectUnknown({"fallbackApi", "oss", "crispWebsiteId", "ipPool", "builtinProxy"});
    BrandServices r;
    // Lower-cased first, so the lower-case-only UUID check accepts an id written in either case.
    r.crispWebsiteId = s.stringOr("crispWebsiteId", 36, true, {}).toLower();
    if (!r.crispWebsiteId.isEmpty() && !isUuid(r.crispWebsiteId, LetterCase::lowerOnly)) {
        fail(QStringLiteral("services.crispWebsiteId is invalid."));
    }
    r.fallbackApi = optionalHttpsUrl(s.stringOr("fallbackApi", 2048, true, {}));
    // Takes the raw object because "oss" may be a string or a list, which the Section readers do
    // not cover. An empty result is accepted here; AppConfig::fromJson decides whether a URL is
    // needed.
    r.oss = readOssUrls(object);
    r.ipPool = BrandIpPool::fromJson(s.optionalChild("ipPool"));
    r.builtinProxy = BrandBuiltinProxy::fromJson(s.optionalChild("builtinProxy"));
    return r;
}

BrandFeatures BrandFeatures::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("features"));
    s.rejectUnknown({"hostedEnabled", "legalPromptsEnabled", "ossDiscoveryEnabled",
                     "remoteSsNodeVisibilityEnabled"});
    BrandFeatures r;
    // These fallbacks hold for a document that leaves the key out. They differ from the
    // initializers of BrandFeatures, where every flag but legalPromptsEnabled is false until a
    // document has been read.
    r.hostedEnabled = s.booleanOr("hostedEnabled", true);
    r.legalPromptsEnabled = s.booleanOr("legalPromptsEnabled", true);
    r.ossDiscoveryEnabled = s.booleanOr("ossDiscoveryEnabled", true);
    r.remoteSsNodeVisibilityEnabled = s.booleanOr("remoteSsNodeVisibilityEnabled", true);
    return r;
}

BrandNetwork BrandNetwork::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("network"));
    s.rejectUnknown({"policyRevision", "desktopCaptureMode", "ipv6Mode"});
    BrandNetwork r;
    r.policyRevision = s.integerOr("policyRevision", 0);
    if (r.policyRevision < 0) {
        fail(QStringLiteral("network.policyRevision is invalid."));
    }
    const QString capture =
        s.stringOr("desktopCaptureMode", 32, false, QStringLiteral("systemProxy"));
    const QString ipv6 = s.stringOr("ipv6Mode", 16, false, QStringLiteral("disabled"));
    const auto captureMode = enumFromName<BrandDesktopCaptureMode>(capture.toStdString());
    if (!captureMode) {
        fail(QStringLiteral("network.desktopCaptureMode is invalid."));
    }
    // Matched against the names in EnumWire, where auto_ is written "auto"; auto is a C++ keyword
    // and cannot be an enumerator.
    const auto ipv6Mode = enumFromWire<BrandIpv6Mode>(ipv6.toStdString());
    if (!ipv6Mode) {
        fail(QStringLiteral("network.ipv6Mode is invalid."));
    }
    r.desktopCaptureMode = *captureMode;
    r.ipv6Mode = *ipv6Mode;
    return r;
}

BrandWindows BrandWindows::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("platforms.windows"));
    s.rejectUnknown({"enabled", "appId", "helperServiceName", "helperPort"});
    BrandWindows r;
    // The four keys of this section must be present even when Windows is disabled; only appId may
    // then be empty, so enabled is read before it.
    r.enabled = s.boolean("enabled");
    r.appId = s.string("appId", 36, !r.enabled);
    if (!r.appId.isEmpty()) {
        if (!isUuid(r.appId)) {
            fail(QStringLiteral("platforms.windows.appId is invalid."));
        }
        // Kept in upper case, so ids that differ only in letter case compare equal.
        r.appId = r.appId.toUpper();
    }
    r.helperServiceName = s.string("helperServiceName", 128, false);
    if (!allOf(r.helperServiceName, isSlugChar)) {
        fail(QStringLiteral("platforms.windows.helperServiceName is invalid."));
    }
    r.helperPort = s.integer("helperPort");
    // Leaves out the system ports below 1024 and the dynamic range from 49152 up, from which
    // systems hand out temporary ports.
    if (r.helperPort < 1024 || r.helperPort > 49151) {
        fail(QStringLiteral("platforms.windows.helperPort is invalid."));
    }
    return r;
}

BrandPlatforms BrandPlatforms::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("platforms"));
    s.rejectUnknown({"applicationId", "windows"});
    BrandPlatforms r;
    r.applicationId = s.string("applicationId", 160, false);
    if (!isApplicationId(r.applicationId)) {
        fail(QStringLiteral("platforms.applicationId is invalid."));
    }
    // The windows section is required, unlike the optional sections of the root.
    r.windows = BrandWindows::fromJson(s.child("windows"));
    return r;
}

BrandBuild BrandBuild::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("build"));
    s.rejectUnknown({"version"});
    BrandBuild r;
    r.version = s.string("version", 64, false);
    if (!isBuildVersion(r.version)) {
        fail(QStringLiteral("build.version is invalid."));
    }
    return r;
}

BrandSecurity BrandSecurity::fromJson(const Json& object) {
    const Section s(object, QStringLiteral("security"));
    s.rejectUnknown({"zovikEncryptionRequired", "zovikKeyId", "siteKey", "clockSkewSeconds",
                     "offlineLeaseHours"});
    BrandSecurity r;
    r.zovikEncryptionRequired = s.boolean("zovikEncryptionRequired");
    // The key must be present in either case, but its text may be empty as long as encryption is
    // not required.
    r.zovikKeyId = s.string("zovikKeyId", 64, !r.zovikEncryptionRequired);
    // Begins with a letter or digit, followed by up to 63 slug characters, which agrees with the
    // limit of 64 above.
    if (!r.zovikKeyId.isEmpty() && !isSlug(r.zovikKeyId, 63, isAsciiAlnum, isSlugChar)) {
        fail(QStringLiteral("security.zovikKeyId is invalid."));
    }
    r.siteKey = s.stringOr("siteKey", 512, true, {});
    // The fallbacks here and for the lease lie within their ranges, so the checks can only fail on
    // a given value. The skew runs from half a minute to 15 minutes, the lease from one hour to a
    // week (7 * 24 = 168).
    r.clockSkewSeconds = s.integerOr("clockSkewSeconds", 300);
    if (r.clockSkewSeconds < 30 || r.clockSkewSeconds > 900) {
        fail(QStringLiteral("security.clockSkewSeconds must be between 30 and 900."));
    }
    r.offlineLeaseHours = s.integerOr("offlineLeaseHours", 24);
    if (r.offlineLeaseHours < 1 || r.offlineLeaseHours > 168) {
        fail(QStringLiteral("security.offlineLeaseHours must be between 1 and 168."));
    }
    return r;
}

AppConfig AppConfig::fromJsonString(const QString& text) {
    // Converted before the size check because the limit counts UTF-8 bytes: 50,000 CJK characters
    // at three bytes each make 150,000 bytes and are refused.
    return fromJsonBytes(text.toUtf8());
}

AppConfig AppConfig::fromJsonBytes(const QByteArray& utf8) {
    // Comes before the parser so that no oversized document is parsed.
    if (utf8.size() > kMaxBrandConfigBytes) {
        fail(QStringLiteral("Brand configuration is too large."));
    }
    // Syntax errors, nesting past the reader's cap, and numbers beyond what a double holds.
    const std::optional<Json> document =
        tryParseJson(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!document) {
        fail(QStringLiteral("Brand configuration is not valid JSON."));
    }
    // The document lives only until this call returns, which is enough, as the AppConfig holds its
    // own texts and no reference into the JSON.
    return fromJson(Section::objectRule(*document, QStringLiteral("root")));
}

AppConfig AppConfig::fromJson(const Json& object) {
    // Repeats the object rule because callers may pass Json straight to this function, without the
    // byte reader and its size limit.
    const Section s(Section::objectRule(object, QStringLiteral("root")), QStringLiteral("root"));
    s.rejectUnknown({"schemaVersion", "brand", "assets", "links", "services", "features", "network",
                     "platforms", "build", "security"});
    AppConfig r;
    r.schemaVersion = s.integer("schemaVersion");
    // Checked before any section is read, so a document of another schema is reported as such and
    // not by some field in it. An unknown top-level key is still reported first.
    if (r.schemaVersion != 1) {
        fail(QStringLiteral("Unsupported brand configuration schema."));
    }
    // Sections read with child() are mandatory, those with optionalChild() may be missing or null.
    // The order also decides which message appears when several sections are wrong.
    r.brand = BrandIdentity::fromJson(s.child("brand"));
    r.assets = BrandAssets::fromJson(s.child("assets"));
    r.links = BrandLinks::fromJson(s.optionalChild("links"));
    r.services = BrandServices::fromJson(s.optionalChild("services"));
    r.features = BrandFeatures::fromJson(s.optionalChild("features"));
    r.network = BrandNetwork::fromJson(s.optionalChild("network"));
    r.platforms = BrandPlatforms::fromJson(s.child("platforms"));
    r.build = BrandBuild::fromJson(s.child("build"));
    r.security = BrandSecurity::fromJson(s.child("security"));
    // Discovery is on unless the document turns it off, so a document without a features section
    // must list at least one OSS URL.
    if (r.features.ossDiscoveryEnabled && r.services.oss.isEmpty()) {
        fail(QStringLiteral("services.oss is required when OSS discovery is enabled."));
    }
    // Separate from the rule above: required encryption needs a URL even when discovery is off.
    if (r.security.zovikEncryptionRequired && r.services.oss.isEmpty()) {
        fail(QStringLiteral("Encrypted Zovik configuration requires an OSS URL."));
    }
    return r;
}

Json redactedJson(const AppConfig& config) {
    // Works on a fresh JSON form that still contains the secrets; the configuration itself is not
    // changed.
    Json json = toJson(config);
    const auto mask = [](Json& value) {
        // An empty secret stays empty, so the output still shows whether one was set, but not its
        // length.
        if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
            value = "***";
        }
    };
    // The keys must match the field names of the records. On a missing key, operator[] adds a
    // null, which mask passes over without an error, so a renamed secret field has to be renamed
    // here as well.
    mask(json["services"]["builtinProxy"]["password"]);
    mask(json["security"]["siteKey"]);
    return json;
}

} // namespace app
