/*
 * Encrypts a diagnostics text so that it can be opened only with the private half of the support
 * key. Each call makes its own key pair, agrees on a shared secret with the support key, derives
 * an AES key from that and a random salt, and seals the text with it. The result is a JSON
 * envelope holding the public values the opener needs to repeat the derivation. One context label
 * goes into both the derivation and the authenticated data, so a change to it makes envelopes
 * unreadable for a tool that still uses the old label.
 */
#include "hosted/gateway/diagnostic_crypto.h"

#include "common/base/base64url.h"
#include "common/base/errors.h"
#include "common/data/json.h"
#include "platform/aes_gcm.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sodium.h>
#include <stdexcept>

namespace app {

#ifndef APP_SUPPORT_PUBLIC_KEY
#define APP_SUPPORT_PUBLIC_KEY ""
#endif

#define APP_DIAGNOSTICS_KEY_ID "support-2026-09"
#define APP_DIAGNOSTICS_LABEL                                                                      \
    "quillon.diagnostics/1|X25519-HKDF-SHA256-A256GCM|" APP_DIAGNOSTICS_KEY_ID
// The parts add up as 21 + 1 + 26 + 1 + 15 = 64, and sizeof counts the closing zero as well. A key
// identifier of another length stops the build here until the number is adapted.
static_assert(sizeof(APP_DIAGNOSTICS_LABEL) == 64 + 1, "the context label is 64 bytes");

const QString DiagnosticLogCrypto::kKeyId = QStringLiteral(APP_DIAGNOSTICS_KEY_ID);
const QByteArray DiagnosticLogCrypto::kContextLabel = QByteArrayLiteral(APP_DIAGNOSTICS_LABEL);

QString DiagnosticLogCrypto::supportPublicKey() {
    return QStringLiteral(APP_SUPPORT_PUBLIC_KEY);
}

namespace {

// Runs extract and expand in one go and returns 32 bytes, the key size of AES-256. The chain stops
// at the first step that fails, and the context is freed before the result is looked at, so the
// failure path releases it too.
QByteArray diagnosticHkdf(const QByteArray& secret, const QByteArray& salt,
                          const QByteArray& info) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
    if (context == nullptr) {
        throw std::runtime_error("HKDF is unavailable");
    }
    QByteArray key(32, '\0');
    size_t length = size_t(key.size());
    const bool ok =
        EVP_PKEY_derive_init(context) > 0 && EVP_PKEY_CTX_set_hkdf_md(context, EVP_sha256()) > 0 &&
        EVP_PKEY_CTX_set1_hkdf_salt(context, reinterpret_cast<const unsigned char*>(salt.data()),
                                    int(salt.size())) > 0 &&
        EVP_PKEY_CTX_set1_hkdf_key(context, reinterpret_cast<const unsigned char*>(secret.data()),
                                   int(secret.size())) > 0 &&
        EVP_PKEY_CTX_add1_hkdf_info(context, reinterpret_cast<const unsigned char*>(info.data()),
                                    int(info.size())) > 0 &&
        EVP_PKEY_derive(context, reinterpret_cast<unsigned char*>(key.data()), &length) > 0;
    EVP_PKEY_CTX_free(context);
    if (!ok || length != 32) {
        throw std::runtime_error("HKDF failed");
    }
    return key;
}

} // namespace

QString DiagnosticLogCrypto::b64(const QByteArray& bytes) {
    return encodeBase64Url(bytes);
}

QString DiagnosticLogCrypto::seal(const QString& text) {
    const QString key = supportPublicKey();
    if (key.isEmpty()) {
        throw StateError(QStringLiteral(
            "This build has no support key (APP_SUPPORT_PUBLIC_KEY): diagnostics cannot be "
            "sealed."));
    }
    return seal(text, key);
}

QString DiagnosticLogCrypto::seal(const QString& text, const QString& publicKey) {
    QByteArray plaintext = text.toUtf8();
    // The limit applies to UTF-8 bytes and not to characters: a text of 5 million two-byte letters
    // makes 10 million bytes and is refused.
    if (plaintext.isEmpty() || plaintext.size() > kMaximumPayloadBytes) {
        throw FormatError("diagnostic payload size");
    }
    // A negative result is the only failure; libsodium returns 1 when it was already initialised.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium is unavailable");
    }
    const QByteArray supportKey =
        decodeBase64UrlStrict(QStringView(publicKey)).value_or(QByteArray());
    // A key that can't be decoded becomes an empty array and is caught here as well. The check has
    // to precede the exchange, which reads 32 bytes from the pointer without knowing the array's
    // length.
    if (supportKey.size() != crypto_scalarmult_BYTES) {
        throw std::runtime_error("invalid support key");
    }
    QByteArray ephemeralPublic(crypto_box_PUBLICKEYBYTES, '\0');
    QByteArray ephemeralSecret(crypto_box_SECRETKEYBYTES, '\0');
    crypto_box_keypair(reinterpret_cast<unsigned char*>(ephemeralPublic.data()),
                       reinterpret_cast<unsigned char*>(ephemeralSecret.data()));
    QByteArray shared(crypto_scalarmult_BYTES, '\0');
    const int exchanged =
        crypto_scalarmult(reinterpret_cast<unsigned char*>(shared.data()),
                          reinterpret_cast<const unsigned char*>(ephemeralSecret.constData()),
                          reinterpret_cast<const unsigned char*>(supportKey.constData()));
    // Wiped before the result is tested, so the secret is cleared on failure as well. Once it is
    // gone, this side can't derive the same key again from the envelope.
    platform::wipeBytes(ephemeralSecret);
    // libsodium reports failure when the exchange yields all zeros, as it does for a public key of
    // low order.
    if (exchanged != 0) {
        throw std::runtime_error("X25519 failed");
    }
    const QByteArray salt = platform::secureRandomBytes(16);
    const QByteArray nonce = platform::secureRandomBytes(12);
    // The raw exchange result is not used as the cipher key; the derivation mixes in the salt and
    // ties the key to the label.
    QByteArray key = diagnosticHkdf(shared, salt, kContextLabel);
    platform::wipeBytes(shared);
    const platform::AesGcmSealed sealed =
        platform::aesGcmSeal(key, nonce, kContextLabel, plaintext);
    platform::wipeBytes(key);
    platform::wipeBytes(plaintext);
    // The public key, salt and nonce travel in clear because the opener needs them: private key
    // and epk give the shared secret, the salt then gives the AES key. A changed value among them
    // yields another key or nonce, and the tag no longer verifies.
    Json envelope = Json::object();
    envelope["format"] = "quillon.diagnostics";
    envelope["v"] = 1;
    envelope["alg"] = "X25519-HKDF-SHA256-A256GCM";
    envelope["kid"] = APP_DIAGNOSTICS_KEY_ID;
    envelope["epk"] = toStd(b64(ephemeralPublic));
    envelope["salt"] = toStd(b64(salt));
    envelope["nonce"] = toStd(b64(nonce));
    envelope["ciphertext"] = toStd(b64(sealed.ciphertext));
    envelope["tag"] = toStd(b64(sealed.tag));
    return toQ(dumpJson(envelope));
}

} // namespace app
