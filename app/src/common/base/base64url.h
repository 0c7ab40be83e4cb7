#pragma once

// Base64url without "=", the form of the envelopes, keys and sealed files, and its strict reader.

#include <QByteArray>
#include <QString>
#include <optional>

namespace app {

QByteArray toBase64Url(const QByteArray& bytes);
QString encodeBase64Url(const QByteArray& bytes);
// Strict base64url: the URL-safe alphabet only, no "=", no length of 1 modulo 4, and only texts
// that encode back to themselves (so that one byte string has one text); none otherwise.
std::optional<QByteArray> decodeBase64UrlStrict(QByteArrayView text);
std::optional<QByteArray> decodeBase64UrlStrict(QStringView text);

} // namespace app
