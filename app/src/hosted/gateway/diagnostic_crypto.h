#pragma once

// Seals a diagnostics export to the support team's X25519 public key (ephemeral X25519,
// HKDF-SHA256, AES-256-GCM), so that only the holder of the private key can read it.

#include <QByteArray>
#include <QString>

namespace app {

class DiagnosticLogCrypto {
public:
    // The support team's public key (base64url without padding): the build setting
    // APP_SUPPORT_PUBLIC_KEY, empty in a build given none. The private half never ships.
    static QString supportPublicKey();
    // The identifier of that key, carried as "kid".
    static const QString kKeyId;
    // HKDF info and AES-GCM associated data, shared with the support team's opening tool; it
    // names the key identifier, so that a label and a "kid" always agree.
    static const QByteArray kContextLabel;

    // The sealed export as compact JSON; FormatError "diagnostic payload size" for an empty text
    // or one above 8 MiB of UTF-8. A build without a support key refuses with StateError.
    static QString seal(const QString& text);
    static QString seal(const QString& text, const QString& publicKey);
    // Base64url without padding.
    static QString b64(const QByteArray& bytes);

    static constexpr qint64 kMaximumPayloadBytes = 8'388'608;
};

} // namespace app
