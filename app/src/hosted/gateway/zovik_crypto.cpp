/*
 * Opens sealed JSON envelopes with AES-256-GCM under a key derived for each envelope. A codec
 * holds a key id and a 32-byte master key, given directly or read from the setting as base64url.
 * Its decrypt checks the envelope's header, decodes the binary members, runs HKDF over the master
 * key and the envelope's salt, and returns the plaintext only if the tag matches and the text is a
 * JSON object. Rejected envelopes end in one exception type that carries no detail about the
 * cause.
 */
#include "hosted/gateway/zovik_crypto.h"

#include "common/data/json.h"
#include "common/log/log.h"
#include "hosted/gateway/gateway_crypto.h"

#include <QRegularExpression>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <sodium.h>

#ifndef APP_ZOVIK_MASTER_KEY
#define APP_ZOVIK_MASTER_KEY ""
#endif

namespace app {

namespace {

// Deployment constants shared with the publisher of the envelopes: the 15-character format tag
// and the 26-character HKDF context that begins with it.
const QString kZovikFormat = QStringLiteral("zovik-envelope1");
const QByteArray kZovikInfo = QByteArrayLiteral("zovik-envelope1|v1|A256GCM");
const QString kZovikAlgorithm = QStringLiteral("A256GCM-HKDF-SHA256");

// Returning a reference to a function-local static gives the setter and the getter the same
// process-wide slot.
std::optional<QString>& zovikKeyOverride() {
    static std::optional<QString> key;
    return key;
}

[[noreturn]] void zovikInvalid() {
    throw HostedZovikCryptoException();
}

// One leading letter or digit plus up to 63 further characters makes the 64-character limit. The
// pattern is compiled once and reused.
bool isZovikKeyId(const QString& keyId) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$"));
    return pattern.match(keyId).hasMatch();
}

// Decodes one base64url member and checks its decoded size, not its text length: exact demands
// that size, maximum only caps it. The member must exist, which decrypt checks beforehand.
QByteArray zovikMember(const Json& object, const char* name, std::optional<qsizetype> exact,
                       std::optional<qsizetype> maximum = std::nullopt) {
    const Json& value = object.at(name);
    if (!value.is_string()) {
        zovikInvalid();
    }
    const auto bytes = decodeBase64UrlStrict(QString::fromStdString(value.get<std::string>()));
    if (!bytes || (exact && bytes->size() != *exact) || (maximum && bytes->size() > *maximum)) {
        zovikInvalid();
    }
    return *bytes;
}

// The algorithm handle is fetched once and kept for the life of the process, so a failed fetch
// makes every later call fail as well. salt is taken by value because the OpenSSL parameter
// constructors want writable pointers; digest, key and info are local copies for the same reason.
QByteArray zovikDeriveKey(const std::array<unsigned char, 32>& masterKey, QByteArray salt) {
    static EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (kdf == nullptr) {
        zovikInvalid();
    }
    EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
    if (ctx == nullptr) {
        zovikInvalid();
    }
    char digest[] = "SHA256";
    std::array<unsigned char, 32> key = masterKey;
    QByteArray info = kZovikInfo;
    // A size of 0 for the digest name tells OpenSSL to measure the string itself. These entries
    // only point at the buffers, so the buffers must stay alive until the derive call returns.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, key.data(), key.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), size_t(salt.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), size_t(info.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray out(32, '\0');
    const int ok = EVP_KDF_derive(ctx, reinterpret_cast<unsigned char*>(out.data()),
                                  size_t(out.size()), params);
    // The context is freed and the key copy wiped before the result is examined, so a failed
    // derivation cleans up too.
    EVP_KDF_CTX_free(ctx);
    sodium_memzero(key.data(), key.size());
    if (ok != 1) {
        zovikInvalid();
    }
    return out;
}

// AES-256-GCM open; none on a tag mismatch or any cipher error.
std::optional<QByteArray> zovikOpen(const QByteArray& key, const QByteArray& nonce,
                                    const QByteArray& ciphertext, const QByteArray& tag,
                                    const QByteArray& aad) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr) {
        return std::nullopt;
    }
    // Decryption fills this buffer before the tag has been checked, so its contents must not leave
    // the function unless the final step succeeds.
    QByteArray plain(ciphertext.size(), '\0');
    int length = 0;
    int total = 0;
    QByteArray tagCopy = tag;
    // The order matters: the nonce length is set before the key and nonce are loaded, associated
    // data goes in before ciphertext, and the tag is set before the final call, which does the
    // comparison. The chain stops at the first failure. The comma expression saves the plaintext
    // length midway, because the final call overwrites length.
    const bool ok =
        EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx, nullptr, nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
        EVP_DecryptUpdate(ctx, nullptr, &length,
                          reinterpret_cast<const unsigned char*>(aad.constData()),
                          int(aad.size())) == 1 &&
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &length,
                          reinterpret_cast<const unsigned char*>(ciphertext.constData()),
                          int(ciphertext.size())) == 1 &&
        (total = length, true) &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, int(tagCopy.size()), tagCopy.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &length) ==
            1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        return std::nullopt;
    }
    plain.resize(total + length);
    return plain;
}

} // namespace

// An override wins even when it holds an empty string, which lets a test act out a build without a
// key.
QString hostedZovikMasterKeySetting() {
    if (zovikKeyOverride()) {
        return *zovikKeyOverride();
    }
    return QStringLiteral(APP_ZOVIK_MASTER_KEY);
}

// Passing nullopt brings back the value compiled into the build.
void setHostedZovikMasterKeyForTesting(std::optional<QString> key) {
    zovikKeyOverride() = std::move(key);
}

HostedZovikCodec::HostedZovikCodec(const QString& keyId, const QByteArray& masterKey)
    : m_keyId(keyId) {
    // The length test must come before the copy below, which writes as many bytes as it is given
    // into a fixed 32-byte array.
    if (masterKey.size() != 32) {
        throw ArgumentError(
            QStringLiteral("Invalid argument (masterKey): Must contain exactly 32 bytes."));
    }
    if (!isZovikKeyId(keyId)) {
        throw ArgumentError(QStringLiteral(
            "Invalid argument (keyId): Must be 1-64 URL-safe identifier characters."));
    }
    std::copy(masterKey.begin(), masterKey.end(), m_masterKey.begin());
}

HostedZovikCodec::~HostedZovikCodec() {
    sodium_memzero(m_masterKey.data(), m_masterKey.size());
}

// Surrounding whitespace is trimmed from both arguments here, whereas the constructor takes the
// key id as it stands. Standard exceptions from decoding or construction are turned into the
// codec's own type, so callers have one failure to handle.
HostedZovikCodec HostedZovikCodec::fromBase64Url(const QString& masterKey, const QString& keyId) {
    try {
        auto bytes = decodeBase64UrlStrict(masterKey.trimmed());
        if (!bytes) {
            zovikInvalid();
        }
        HostedZovikCodec codec(keyId.trimmed(), *bytes);
        // The codec now has its own copy of the key, so the decoded buffer can be wiped.
        sodium_memzero(bytes->data(), size_t(bytes->size()));
        return codec;
    } catch (const HostedZovikCryptoException&) {
        throw;
    } catch (const std::exception&) {
        zovikInvalid();
    }
}

HostedZovikCodec HostedZovikCodec::fromEnvironment(const QString& keyId) {
    const QString key = hostedZovikMasterKeySetting();
    // The exception says nothing about the cause, so the log line is what tells a missing key
    // apart from a malformed one.
    if (key.isEmpty()) {
        logWarning(QStringLiteral("[HOSTED] this build has no Zovik master key; sealed manifests "
                                  "cannot be opened"));
        zovikInvalid();
    }
    return fromBase64Url(key, keyId);
}

QString HostedZovikCodec::decrypt(const QString& envelope) const {
    try {
        const QByteArray utf8 = envelope.toUtf8();
        if (utf8.isEmpty() || utf8.size() > kHostedZovikMaximumEnvelopeBytes) {
            zovikInvalid();
        }
        const Json object = parseJson(utf8);
        // Exactly eight members, together with the presence test for eight names below, rules out
        // unknown extras.
        if (!object.is_object() || object.size() != 8) {
            zovikInvalid();
        }
        for (const char* name :
             {"format", "v", "alg", "kid", "salt", "nonce", "ciphertext", "tag"}) {
            if (!object.contains(name)) {
                zovikInvalid();
            }
        }
        const Json& format = object.at("format");
        const Json& v = object.at("v");
        const Json& alg = object.at("alg");
        const Json& kid = object.at("kid");
        // The version is compared as a double, so both 1 and 1.0 are accepted. The key id must
        // equal this codec's own; no other key is tried.
        if (!format.is_string() || format.get<std::string>() != kZovikFormat.toStdString() ||
            !v.is_number() || v.get<double>() != 1.0 || !alg.is_string() ||
            alg.get<std::string>() != kZovikAlgorithm.toStdString() || !kid.is_string() ||
            kid.get<std::string>() != m_keyId.toStdString()) {
            zovikInvalid();
        }
        const QByteArray salt = zovikMember(object, "salt", 16);
        const QByteArray nonce = zovikMember(object, "nonce", 12);
        const QByteArray ciphertext =
            zovikMember(object, "ciphertext", std::nullopt, kHostedZovikMaximumPlaintextBytes);
        const QByteArray tag = zovikMember(object, "tag", 16);
        // GCM can authenticate an empty message, so emptiness has to be refused explicitly.
        if (ciphertext.isEmpty()) {
            zovikInvalid();
        }
        QByteArray key = zovikDeriveKey(m_masterKey, salt);
        // Rebuilt from the expected values, so the tag also covers the header. With key id "k1" it
        // reads "zovik-envelope1|1|A256GCM-HKDF-SHA256|k1", and a single changed character makes
        // the open fail.
        const QByteArray aad =
            (kZovikFormat + QStringLiteral("|1|") + kZovikAlgorithm + QLatin1Char('|') + m_keyId)
                .toUtf8();
        const auto plain = zovikOpen(key, nonce, ciphertext, tag, aad);
        // Wiped before the result is checked, so that the throw below can't skip it.
        sodium_memzero(key.data(), size_t(key.size()));
        if (!plain || plain->isEmpty() || plain->size() > kHostedZovikMaximumPlaintextBytes) {
            zovikInvalid();
        }
        // The parsed value is discarded; the caller receives the decrypted text unchanged and
        // parses it again if needed.
        if (!parseJson(*plain).is_object()) { // strict UTF-8 as well
            zovikInvalid();
        }
        return QString::fromUtf8(*plain);
    } catch (const HostedZovikCryptoException&) {
        throw;
    } catch (const std::exception&) {
        zovikInvalid();
    }
}

} // namespace app
