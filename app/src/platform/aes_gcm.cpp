/*
 * Seals and opens byte arrays with AES-256-GCM through OpenSSL's EVP calls, and supplies random
 * bytes and wiping. Both directions start in newContext and then feed the associated data before
 * the text. Sealing reads the tag after the final step, while opening has to set it before that
 * step. Sealing reports failure by exception, opening by an empty optional. Nothing is remembered
 * between calls, so it is up to the caller never to use a nonce twice with one key.
 */
#include "platform/aes_gcm.h"

#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace app::platform {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext(const QByteArray& key, const QByteArray& nonce, bool encrypt) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // OpenSSL reads the key and nonce through bare pointers with no length, so a shorter array
    // would be read past its end. A null context stands for every failure here.
    if (!ctx || key.size() != kAesGcmKeyLength || nonce.size() != kAesGcmNonceLength) {
        return CipherContext(nullptr, &EVP_CIPHER_CTX_free);
    }
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* n = reinterpret_cast<const unsigned char*>(nonce.constData());
    const int ok = encrypt ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, n)
                           : EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, n);
    if (ok != 1) {
        return CipherContext(nullptr, &EVP_CIPHER_CTX_free);
    }
    return ctx;
}

const unsigned char* bytes(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// data() detaches a shared array first, so writing through this pointer leaves other copies
// unchanged.
unsigned char* bytes(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}

} // namespace

QByteArray secureRandomBytes(int length) {
    QByteArray out(length, Qt::Uninitialized);
    if (length > 0 && RAND_bytes(bytes(out), length) != 1) {
        throw std::runtime_error("secure random generator failed");
    }
    return out;
}

AesGcmSealed aesGcmSeal(const QByteArray& key, const QByteArray& nonce,
                        const QByteArray& associatedData, const QByteArray& plaintext) {
    auto ctx = newContext(key, nonce, true);
    if (!ctx) {
        throw std::runtime_error("AES-GCM setup failed");
    }
    int len = 0;
    // A null output pointer marks the input as associated data, which the tag covers but which is
    // not encrypted. GCM needs it before the text.
    if (!associatedData.isEmpty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(associatedData),
                          int(associatedData.size())) != 1) {
        throw std::runtime_error("AES-GCM failed");
    }
    AesGcmSealed sealed{QByteArray(plaintext.size(), Qt::Uninitialized),
                        QByteArray(kAesGcmTagLength, Qt::Uninitialized)};
    if (!plaintext.isEmpty() && EVP_EncryptUpdate(ctx.get(), bytes(sealed.ciphertext), &len,
                                                  bytes(plaintext), int(plaintext.size())) != 1) {
        throw std::runtime_error("AES-GCM failed");
    }
    int tail = 0;
    // The tag exists only once the final step has run, so the order of these two calls matters.
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(sealed.ciphertext) + len, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagLength, bytes(sealed.tag)) !=
            1) {
        throw std::runtime_error("AES-GCM failed");
    }
    return sealed;
}

std::optional<QByteArray> aesGcmOpen(const QByteArray& key, const QByteArray& nonce,
                                     const QByteArray& associatedData, const QByteArray& ciphertext,
                                     const QByteArray& tag) {
    // GCM itself allows shorter tags, which are easier to forge; only the full 16 bytes are
    // accepted.
    if (tag.size() != kAesGcmTagLength) {
        return std::nullopt;
    }
    auto ctx = newContext(key, nonce, false);
    if (!ctx) {
        return std::nullopt;
    }
    int len = 0;
    if (!associatedData.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(associatedData),
                          int(associatedData.size())) != 1) {
        return std::nullopt;
    }
    QByteArray plaintext(ciphertext.size(), Qt::Uninitialized);
    if (!ciphertext.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), bytes(plaintext), &len, bytes(ciphertext),
                          int(ciphertext.size())) != 1) {
        wipeBytes(plaintext);
        return std::nullopt;
    }
    // The control call takes a non-const pointer, so it gets a copy and the caller's tag stays
    // untouched.
    QByteArray tagCopy = tag;
    int tail = 0;
    // The final step compares the tags. Until it succeeds the plaintext is unverified, so on a
    // mismatch it is wiped and not returned.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kAesGcmTagLength, bytes(tagCopy)) !=
            1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(plaintext) + len, &tail) != 1) {
        wipeBytes(plaintext);
        return std::nullopt;
    }
    return plaintext;
}

// Because data() detaches, the original bytes are overwritten only when no other QByteArray shares
// them. The length stays the same.
void wipeBytes(QByteArray& bytes) {
    if (!bytes.isEmpty()) {
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    }
}

} // namespace app::platform
