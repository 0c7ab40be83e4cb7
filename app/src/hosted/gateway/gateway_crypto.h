#pragma once

// The gateway's cryptographic core: the sealed-payload envelope (XChaCha20-Poly1305 in a small
// JSON object), the HMAC-SHA256 signatures of requests and responses, strict base64url and the
// cutter that takes the trailing "sig" member out of a response before it is verified.

#include "common/base/base64url.h"
#include "common/base/errors.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace app {

APP_DECLARE_ERROR(HostedGatewayCryptoException, Error)

inline constexpr qint64 kHostedGatewayMaximumPayloadBytes = 2'097'152;
inline constexpr qint64 kHostedGatewayMaximumDecryptBytes = 20'971'520;
inline const QString kHostedGatewayCipherName = QStringLiteral("xchacha20poly1305-ietf");

// Immutable after construction; safe to share between calls.
class HostedGatewayCrypto {
public:
    // ArgumentError "siteKey" when the trimmed site key is empty or the key has more than 512
    // characters.
    explicit HostedGatewayCrypto(const QString& siteKey);
    ~HostedGatewayCrypto();
    HostedGatewayCrypto(const HostedGatewayCrypto&) = default;
    HostedGatewayCrypto& operator=(const HostedGatewayCrypto&) = default;

    // The envelope text of plaintext sealed with aad as associated data.
    QString encrypt(const QByteArray& plaintext, const QString& aad) const;
    // Opens an envelope whose associated data must be aad; HostedGatewayCryptoException with one
    // of the fixed messages otherwise. ArgumentError "maximumBytes" outside 0..20 MiB.
    QByteArray decrypt(const QString& envelope, const QString& aad,
                       qint64 maximumBytes = kHostedGatewayMaximumPayloadBytes) const;
    // The lower-case hex HMAC of "POST" LF path LF timestamp LF nonce LF hex SHA-256(body).
    QString sign(const QByteArray& body, const QString& path, const QString& nonce,
                 const QString& timestamp) const;
    // Compares in constant time; false at once for anything but 64 hex digits.
    bool verifySignature(const QString& signature, const QByteArray& body, const QString& path,
                         const QString& nonce, const QString& timestamp) const;

    // HostedGatewayCryptoException "Invalid base64 payload." for a text strict base64url refuses.
    static QByteArray decodeBase64Url(QStringView text);
    // The bytes a response signature covers: the body up to its trailing "sig" member, closed
    // again with "}"; none when the member is missing, misplaced or malformed.
    static std::optional<QByteArray> removeTrailingSignature(const QByteArray& body);
    // count bytes from the operating system's secure generator.
    static QByteArray randomBytes(int count);

private:
    std::array<unsigned char, 32> m_key{};
};

} // namespace app
