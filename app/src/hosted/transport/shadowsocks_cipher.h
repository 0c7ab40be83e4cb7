#pragma once

// The client side of the Shadowsocks AEAD construction with chacha20-ietf-poly1305, without any
// socket: key derivation, the address header, sealing a stream into chunks and opening the
// server's stream again. The tunnel puts these on a TCP connection.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace app::shadowsocks {

inline constexpr int kKeySize = 32;
inline constexpr int kSaltSize = 32;
inline constexpr int kTagSize = 16;
inline constexpr int kNonceSize = 12;
inline constexpr int kMaxPayload = 0x3FFF;

using Nonce = std::array<uint8_t, kNonceSize>;

// The master key: EVP_BytesToKey with MD5, no salt, one iteration, cut to 32 bytes.
QByteArray evpBytesToKey(const QByteArray& password);
// HKDF-SHA1 of the master key with the salt and the info "ss-subkey", 32 bytes.
QByteArray deriveSubkey(const QByteArray& masterKey, const QByteArray& salt);
// 32 bytes from the secure random source.
QByteArray randomSalt();
// The target address header: an IPv4, IPv6 or name form, then the port high byte first. A name
// of 0 or more than 255 bytes fails with FormatError "invalid destination".
QByteArray encodeDestination(const QString& host, int port);

// ChaCha20-Poly1305 (IETF) under one subkey with the nonce counter of one direction.
class AeadCipher {
public:
    explicit AeadCipher(const QByteArray& subkey);
    ~AeadCipher();
    AeadCipher(const AeadCipher&) = delete;
    AeadCipher& operator=(const AeadCipher&) = delete;

    // Appends the ciphertext and its tag to out and moves the nonce on.
    void seal(QByteArrayView plaintext, QByteArray& out);
    // The plaintext of ciphertext-and-tag; a part that does not authenticate fails with
    // FormatError. Moves the nonce on either way.
    QByteArray open(QByteArrayView sealed);
    const Nonce& nonce() const { return m_nonce; }

private:
    std::array<uint8_t, kKeySize> m_key{};
    Nonce m_nonce{};
};

// Seals plaintext as chunks of at most 16,383 bytes, each a sealed 2-byte length and the sealed
// payload, appended to out.
void sealChunks(AeadCipher& cipher, QByteArrayView plaintext, QByteArray& out);

// The server's side of the stream as it arrives: its salt, then length and payload chunks, which
// may be split anywhere between blocks.
class StreamOpener {
public:
    explicit StreamOpener(QByteArray masterKey);

    // Takes one received block and appends the plaintext of every chunk it completes to out. A
    // chunk that fails authentication or announces more than 16,383 bytes fails with
    // FormatError; out then holds the plaintext of the chunks before it.
    void feed(QByteArrayView block, QByteArray& out);
    bool hasSubkey() const { return m_cipher.has_value(); }
    std::optional<int> pendingLength() const { return m_pendingLength; }
    const Nonce* nonce() const { return m_cipher ? &m_cipher->nonce() : nullptr; }

private:
    QByteArray m_masterKey;
    QByteArray m_buffer;
    std::optional<AeadCipher> m_cipher;
    std::optional<int> m_pendingLength;
};

} // namespace app::shadowsocks
