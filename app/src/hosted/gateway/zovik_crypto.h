#pragma once

// The strict opener of the Zovik envelope: an AES-256-GCM ciphertext in a small JSON object,
// keyed per envelope by HKDF-SHA256 from the deployment's master key. It only opens; it never
// tells which check failed.

#include "common/base/errors.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace app {

// Every failure of the codec, without detail.
class HostedZovikCryptoException : public Error {
public:
    HostedZovikCryptoException()
        : Error(QStringLiteral("invalid zovik configuration")) {}
    QString typeName() const override { return QStringLiteral("HostedZovikCryptoException"); }
};

inline constexpr qsizetype kHostedZovikMaximumEnvelopeBytes = 131'072;
inline constexpr qsizetype kHostedZovikMaximumPlaintextBytes = 65'536;

// The master key of this build (43 base64url characters, a build setting that never lives in the
// repository); empty when the build has none.
QString hostedZovikMasterKeySetting();
// Tests stand in a key of their own; none restores the build's.
void setHostedZovikMasterKeyForTesting(std::optional<QString> key);

class HostedZovikCodec {
public:
    // ArgumentError "masterKey" unless 32 bytes; ArgumentError "keyId" unless 1 to 64 URL-safe
    // identifier characters.
    HostedZovikCodec(const QString& keyId, const QByteArray& masterKey);
    ~HostedZovikCodec();
    HostedZovikCodec(const HostedZovikCodec&) = default;
    HostedZovikCodec& operator=(const HostedZovikCodec&) = default;

    // Any failure (bad text, wrong length, bad key id) is HostedZovikCryptoException.
    static HostedZovikCodec fromBase64Url(const QString& masterKey, const QString& keyId);
    // With the build's master key; a build without one fails the same way, after logging why.
    static HostedZovikCodec fromEnvironment(const QString& keyId);

    // The enclosed JSON object's text; HostedZovikCryptoException for anything else.
    QString decrypt(const QString& envelope) const;

    const QString& keyId() const { return m_keyId; }

private:
    QString m_keyId;
    std::array<unsigned char, 32> m_masterKey{};
};

} // namespace app
