#include "common/base/base64url.h"

namespace app {

QByteArray toBase64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString encodeBase64Url(const QByteArray& bytes) {
    return QString::fromLatin1(toBase64Url(bytes));
}

std::optional<QByteArray> decodeBase64UrlStrict(QByteArrayView text) {
    if (text.isEmpty() || text.size() % 4 == 1) {
        return std::nullopt;
    }
    for (const char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_')) {
            return std::nullopt;
        }
    }
    QByteArray padded = text.toByteArray();
    while (padded.size() % 4 != 0) {
        padded.append('=');
    }
    auto decoded = QByteArray::fromBase64Encoding(
        padded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // A last character with bits set beyond the bytes would decode to the same bytes.
    if (!decoded || toBase64Url(*decoded) != text) {
        return std::nullopt;
    }
    return std::move(*decoded);
}

std::optional<QByteArray> decodeBase64UrlStrict(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x7f) {
            return std::nullopt;
        }
    }
    return decodeBase64UrlStrict(QByteArrayView(text.toLatin1()));
}

} // namespace app
