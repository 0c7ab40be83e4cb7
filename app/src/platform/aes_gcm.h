#pragma once

// AES-256-GCM through OpenSSL: 32-byte key, 12-byte nonce, 16-byte tag.

#include <QByteArray>
#include <optional>

namespace app::platform {

inline constexpr int kAesGcmKeyLength = 32;
inline constexpr int kAesGcmNonceLength = 12;
inline constexpr int kAesGcmTagLength = 16;

struct AesGcmSealed {
    QByteArray ciphertext; // as long as the plaintext
    QByteArray tag;
};

// Bytes from the system's cryptographically secure generator; throws std::runtime_error when
// it cannot deliver.
QByteArray secureRandomBytes(int length);

// Encrypts; throws std::runtime_error on a wrong key or nonce length or a library failure.
AesGcmSealed aesGcmSeal(const QByteArray& key, const QByteArray& nonce,
                        const QByteArray& associatedData, const QByteArray& plaintext);

// Decrypts; nothing when the tag does not verify or the input is malformed.
std::optional<QByteArray> aesGcmOpen(const QByteArray& key, const QByteArray& nonce,
                                     const QByteArray& associatedData, const QByteArray& ciphertext,
                                     const QByteArray& tag);

// Overwrites the buffer's bytes with zeros in a way the compiler keeps.
void wipeBytes(QByteArray& bytes);

} // namespace app::platform
