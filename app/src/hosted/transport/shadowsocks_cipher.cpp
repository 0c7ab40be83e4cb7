/*
 * Turns a password into ChaCha20-Poly1305 keys and converts between plaintext and a stream of
 * sealed chunks. The password gives a master key, the master key and a salt give a subkey, and an
 * AeadCipher holds that subkey with a nonce counter starting at zero. Sealing and opening both
 * move the counter one step per sealed part, so the two ends agree only while parts are handled
 * once and in stream order. Failures surface as exceptions.
 */
#include "hosted/transport/shadowsocks_cipher.h"

#include "common/base/errors.h"

#include <QHostAddress>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sodium.h>

#include <cstring>
#include <mutex>

namespace app::shadowsocks {

namespace {

void ensureSodium() {
    static std::once_flag once;
    // A throw inside call_once leaves the flag unset, so the next caller tries the initialisation
    // again.
    std::call_once(once, [] {
        if (sodium_init() < 0) {
            throw StateError("libsodium could not be initialised");
        }
    });
}

QByteArray md5(const QByteArray& data) {
    QByteArray digest(16, '\0');
    unsigned int size = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()),
                   reinterpret_cast<unsigned char*>(digest.data()), &size, EVP_md5(),
                   nullptr) != 1) {
        throw StateError("MD5 failed");
    }
    return digest;
}

// One HKDF implementation for the process, fetched at first use.
EVP_KDF* hkdf() {
    // The static is initialised once even with several threads. A failed fetch stays stored as
    // null, so later calls throw as well.
    static EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (kdf == nullptr) {
        throw StateError("HKDF is not available");
    }
    return kdf;
}

} // namespace

QByteArray evpBytesToKey(const QByteArray& password) {
    QByteArray key;
    QByteArray block;
    // Each round hashes the previous digest followed by the password. Two 16-byte rounds fill the
    // 32 bytes: MD5(password), then MD5(first digest + password). An empty password still yields a
    // full key.
    while (key.size() < kKeySize) {
        block = md5(block + password);
        key += block;
    }
    return key.left(kKeySize);
}

QByteArray deriveSubkey(const QByteArray& masterKey, const QByteArray& salt) {
    EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(hkdf());
    if (ctx == nullptr) {
        throw StateError("HKDF failed");
    }
    // The OSSL_PARAM constructors take non-const pointers and keep them without copying, hence the
    // local arrays and copies, which must live until EVP_KDF_derive returns.
    char digest[] = "SHA1";
    char info[] = "ss-subkey";
    QByteArray key = masterKey;
    QByteArray saltCopy = salt;
    // The digest length 0 lets OpenSSL measure the string itself. The info length leaves out the
    // terminating zero, so 9 bytes enter the derivation; a tenth would give a different subkey.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, key.data(), size_t(key.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(),
                                          size_t(saltCopy.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info, sizeof(info) - 1),
        OSSL_PARAM_construct_end(),
    };
    QByteArray out(kKeySize, '\0');
    const int ok = EVP_KDF_derive(ctx, reinterpret_cast<unsigned char*>(out.data()),
                                  size_t(out.size()), params);
    // Freed before the result is checked, so the throw below does not leak the context.
    EVP_KDF_CTX_free(ctx);
    if (ok != 1) {
        throw StateError("HKDF failed");
    }
    return out;
}

QByteArray randomSalt() {
    ensureSodium();
    QByteArray salt(kSaltSize, '\0');
    randombytes_buf(salt.data(), size_t(salt.size()));
    return salt;
}

QByteArray encodeDestination(const QString& host, int port) {
    QByteArray header;
    QHostAddress address;
    // Only plain literals count as addresses; a scope or a partial form is a name.
    if (!host.contains(QLatin1Char('%')) && address.setAddress(host) &&
        address.protocol() == QAbstractSocket::IPv4Protocol && host.count(QLatin1Char('.')) == 3) {
        header.append(char(0x01));
        const quint32 v4 = address.toIPv4Address();
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.append(char((v4 >> shift) & 0xFF));
        }
    } else if (!host.contains(QLatin1Char('%')) && address.setAddress(host) &&
               address.protocol() == QAbstractSocket::IPv6Protocol) {
        header.append(char(0x04));
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        header.append(reinterpret_cast<const char*>(v6.c), 16);
    } else {
        // The limit counts UTF-8 bytes, not characters, because the length has to fit the single
        // byte written before the name.
        const QByteArray name = host.toUtf8();
        if (name.isEmpty() || name.size() > 255) {
            throw FormatError("invalid destination");
        }
        header.append(char(0x03));
        header.append(char(name.size()));
        header.append(name);
    }
    header.append(char((port >> 8) & 0xFF));
    header.append(char(port & 0xFF));
    return header;
}

AeadCipher::AeadCipher(const QByteArray& subkey) {
    ensureSodium();
    // The memcpy below reads exactly kKeySize bytes, so a shorter subkey must not get past this
    // check.
    if (subkey.size() != kKeySize) {
        throw ArgumentError("subkey");
    }
    std::memcpy(m_key.data(), subkey.constData(), kKeySize);
}

AeadCipher::~AeadCipher() {
    // sodium_memzero is not optimised away, as a plain memset before the end of the object's life
    // could be.
    sodium_memzero(m_key.data(), m_key.size());
}

void AeadCipher::seal(QByteArrayView plaintext, QByteArray& out) {
    // The old size marks where the ciphertext goes, since out may already hold earlier parts. The
    // resize can move the buffer, so plaintext must not be a view into out.
    const qsizetype start = out.size();
    out.resize(start + plaintext.size() + kTagSize);
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(out.data() + start), &written,
        reinterpret_cast<const unsigned char*>(plaintext.data()),
        static_cast<unsigned long long>(plaintext.size()), nullptr, 0, nullptr, m_nonce.data(),
        m_key.data());
    // Counts up as a little-endian number. Using a nonce twice under one key would break the
    // encryption, so the step belongs to every seal.
    sodium_increment(m_nonce.data(), m_nonce.size());
}

QByteArray AeadCipher::open(QByteArrayView sealed) {
    if (sealed.size() < kTagSize) {
        sodium_increment(m_nonce.data(), m_nonce.size());
        throw FormatError("");
    }
    QByteArray plain(sealed.size() - kTagSize, '\0');
    unsigned long long written = 0;
    const int result = crypto_aead_chacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(plain.data()), &written, nullptr,
        reinterpret_cast<const unsigned char*>(sealed.data()),
        static_cast<unsigned long long>(sealed.size()), nullptr, 0, m_nonce.data(), m_key.data());
    // Stepped before the result is looked at, so the counter moves for a refused part too.
    sodium_increment(m_nonce.data(), m_nonce.size());
    if (result != 0) {
        throw FormatError("");
    }
    return plain;
}

void sealChunks(AeadCipher& cipher, QByteArrayView plaintext, QByteArray& out) {
    // Each chunk adds 34 bytes: the 2-byte length and two 16-byte tags. For 16,384 bytes the loop
    // makes chunks of 16,383 and 1, and 16,384 + 2 * 34 = 16,452 bytes are reserved. Empty
    // plaintext produces no chunk.
    out.reserve(out.size() + plaintext.size() +
                (plaintext.size() / kMaxPayload + 1) * (2 + 2 * kTagSize));
    for (qsizetype offset = 0; offset < plaintext.size(); offset += kMaxPayload) {
        const auto chunk =
            plaintext.sliced(offset, std::min<qsizetype>(kMaxPayload, plaintext.size() - offset));
        const char length[2] = {char((chunk.size() >> 8) & 0xFF), char(chunk.size() & 0xFF)};
        // The length is sealed first and the payload second, so the first chunk uses nonces 0 and
        // 1 and the next one 2 and 3.
        cipher.seal(QByteArrayView(length, 2), out);
        cipher.seal(chunk, out);
    }
}

StreamOpener::StreamOpener(QByteArray masterKey)
    : m_masterKey(std::move(masterKey)) {}

// Works as a small state machine: no cipher means the salt is still awaited, no pending length
// means a length part comes next, otherwise a payload does. Each early return waits for more
// bytes.
void StreamOpener::feed(QByteArrayView block, QByteArray& out) {
    m_buffer.append(block);
    qsizetype offset = 0;
    // Whatever happens, the unprocessed rest stays for the next block.
    struct Keep {
        QByteArray& buffer;
        qsizetype& offset;
        ~Keep() { buffer.remove(0, offset); }
    } keep{m_buffer, offset};

    if (!m_cipher) {
        if (m_buffer.size() < kSaltSize) {
            return;
        }
        m_cipher.emplace(deriveSubkey(m_masterKey, m_buffer.left(kSaltSize)));
        offset = kSaltSize;
    }
    for (;;) {
        // The view stays valid because m_buffer is not changed inside the loop; Keep trims it
        // once, on the way out.
        const QByteArrayView rest = QByteArrayView(m_buffer).sliced(offset);
        if (!m_pendingLength) {
            if (rest.size() < 2 + kTagSize) {
                return;
            }
            const QByteArray length = m_cipher->open(rest.first(2 + kTagSize));
            offset += 2 + kTagSize;
            if (length.size() != 2) {
                throw FormatError("");
            }
            // The casts to uint8_t prevent sign extension of bytes from 0x80 up. Bytes 01 2C give
            // 300, and the payload step then waits for 316 bytes.
            const int value = (uint8_t(length[0]) << 8) | uint8_t(length[1]);
            if (value > kMaxPayload) {
                throw FormatError("");
            }
            // Kept across calls, so a length whose payload has not arrived is not opened a second
            // time, which would use up another nonce. A length of 0 also counts as pending.
            m_pendingLength = value;
            continue;
        }
        if (rest.size() < *m_pendingLength + kTagSize) {
            return;
        }
        const QByteArray payload = m_cipher->open(rest.first(*m_pendingLength + kTagSize));
        offset += *m_pendingLength + kTagSize;
        m_pendingLength.reset();
        out.append(payload);
    }
}

} // namespace app::shadowsocks
