/*
 * Small text helpers: MD5 digests, tests on links, base64 payloads and the choice of a first
 * non-blank text. They share no state; the text overload of the digest and the two link tests only
 * prepare arguments for a common helper. Failure comes back as false, an absent value or an empty
 * text.
 */
#include "common/data/string_ext.h"

#include "common/base/ecma_regex.h"

#include <QCryptographicHash>
#include <QUrl>

namespace app {

QString toMd5(const QString& text) {
    return toMd5OfBytes(text.toUtf8());
}

QString toMd5OfBytes(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

namespace {
bool hasSchemeAndHost(const QString& text, std::initializer_list<QLatin1String> schemes) {
    const QUrl url(text);
    // QUrl gives the scheme in lower case, so "HTTP" matches as well. The host test turns away a
    // text such as "http:name", whose remainder is only a path.
    return url.isValid() &&
           std::find(schemes.begin(), schemes.end(), url.scheme()) != schemes.end() &&
           !url.host().isEmpty();
}
} // namespace

bool isUrl(const QString& text) {
    return hasSchemeAndHost(text,
                            {QLatin1String("http"), QLatin1String("https"), QLatin1String("ftp")});
}

bool isWebUrl(const QString& text) {
    return hasSchemeAndHost(text, {QLatin1String("http"), QLatin1String("https")});
}

bool isSvg(const QString& text) {
    return text.endsWith(QLatin1String(".svg"));
}

std::optional<QByteArray> getBase64(const QString& text) {
    static const EcmaRegex pattern(u"base64,(.*)");
    EcmaRegex::Match match;
    // An empty group counts as no data, so a text ending in "base64," gives none rather than an
    // empty array.
    if (!pattern.find(text, 0, match) || match.end(1) == match.start(1)) {
        return std::nullopt;
    }
    // Without the abort flag Qt would skip invalid characters and return bytes for a damaged text.
    auto decoded = QByteArray::fromBase64Encoding(
        QStringView(text).mid(match.start(1), match.end(1) - match.start(1)).toUtf8(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return std::move(*decoded);
}

QString takeFirstValid(const std::optional<QString>& text,
                       const QList<std::optional<QString>>& others) {
    if (text) {
        const QString trimmed = text->trimmed();
        if (!trimmed.isEmpty()) {
            return trimmed;
        }
    }
    for (const auto& other : others) {
        if (other) {
            const QString trimmed = other->trimmed();
            if (!trimmed.isEmpty()) {
                return trimmed;
            }
        }
    }
    return {};
}

} // namespace app
