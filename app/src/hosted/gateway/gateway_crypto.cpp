/*
 * Turns a site key into one 32-byte key and uses it both to seal payloads and to sign messages.
 * The constructor hashes a fixed label and the site key into m_key, which encrypt, decrypt and
 * sign then read without changing it. On the way out, encrypt yields an envelope text and sign
 * covers a body together with its path, timestamp and nonce. On the way back,
 * removeTrailingSignature recovers the signed bytes, verifySignature recomputes their HMAC, and
 * decrypt opens an envelope only under the associated data the caller expects.
 */
#include "hosted/gateway/gateway_crypto.h"

#include "common/data/json.h"

#include <QRegularExpression>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <mutex>

namespace app {

namespace {

// The context label shared with the gateway server: twelve characters naming the API and its
// version, then a zero byte.
constexpr char kGatewayKeyLabel[13] = {'o', 'r', 'l', 'e', 's', 't', '-',
                                       'g', 'w', '-', 'v', '1', 0};

// sodium_init returns 1 when the library is already initialised, so only a negative result is a
// failure. If the lambda throws, call_once leaves the flag unset and the next caller tries again.
void gatewayEnsureSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) {
            throw StateError("libsodium could not be initialised");
        }
    });
}

QByteArray gatewaySha256(const QByteArray& data) {
    QByteArray digest(32, '\0');
    unsigned int size = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()),
                   reinterpret_cast<unsigned char*>(digest.data()), &size, EVP_sha256(),
                   nullptr) != 1) {
        throw StateError("SHA-256 failed");
    }
    return digest;
}

// Both letter cases pass, so a caller that compares text must first bring it to one case.
bool isHex64(QStringView text) {
    if (text.size() != 64) {
        return false;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Structural faults share this one message, so the caller can't tell which field was wrong; bad
// base64, oversize and failed decryption have messages of their own.
[[noreturn]] void envelopeFault() {
    throw HostedGatewayCryptoException("Invalid encrypted envelope.");
}

} // namespace

// Trimming serves only the emptiness test: the key is hashed as given, so "abc" and "abc " produce
// different keys. The 512 limit counts UTF-16 units, not UTF-8 bytes.
HostedGatewayCrypto::HostedGatewayCrypto(const QString& siteKey) {
    if (siteKey.trimmed().isEmpty() || siteKey.size() > 512) {
        throw ArgumentError(QStringLiteral("Invalid argument (siteKey): Invalid site key."));
    }
    // sizeof takes in the label's closing zero byte, so 13 bytes precede the site key; "abc" makes
    // a 16-byte input. Building this from a C string would drop the zero and change every derived
    // key.
    QByteArray input(kGatewayKeyLabel, sizeof(kGatewayKeyLabel));
    input += siteKey.toUtf8();
    const QByteArray digest = gatewaySha256(input);
    sodium_memzero(input.data(), size_t(input.size()));
    std::copy(digest.begin(), digest.end(), m_key.begin());
}

HostedGatewayCrypto::~HostedGatewayCrypto() {
    sodium_memzero(m_key.data(), m_key.size());
}

// count must not be negative, since it is cast to size_t for the fill.
QByteArray HostedGatewayCrypto::randomBytes(int count) {
    gatewayEnsureSodium();
    QByteArray bytes(count, '\0');
    randombytes_buf(bytes.data(), size_t(count));
    return bytes;
}

QByteArray HostedGatewayCrypto::decodeBase64Url(QStringView text) {
    auto decoded = decodeBase64UrlStrict(text);
    if (!decoded) {
        throw HostedGatewayCryptoException("Invalid base64 payload.");
    }
    return std::move(*decoded);
}

// Base64url is applied twice, first to the ciphertext and then to the whole JSON, so the text
// grows to about 16/9 of the plaintext. The final length check is therefore the tighter one:
// plaintext beyond roughly 1.18 million bytes is refused there although it passes the first check.
QString HostedGatewayCrypto::encrypt(const QByteArray& plaintext, const QString& aad) const {
    if (plaintext.size() > kHostedGatewayMaximumPayloadBytes) {
        throw HostedGatewayCryptoException("Payload is too large.");
    }
    gatewayEnsureSodium();
    // A fresh 24-byte random nonce for each call; reusing one under the same key would break the
    // cipher's guarantees.
    const QByteArray nonce = randomBytes(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    const QByteArray ad = aad.toUtf8();
    // The 16-byte Poly1305 tag is appended to the ciphertext, so 100 bytes of plaintext need a
    // 116-byte buffer.
    QByteArray sealed(plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(sealed.data()), &sealedSize,
        reinterpret_cast<const unsigned char*>(plaintext.constData()),
        (unsigned long long)plaintext.size(),
        reinterpret_cast<const unsigned char*>(ad.constData()), (unsigned long long)ad.size(),
        nullptr, reinterpret_cast<const unsigned char*>(nonce.constData()), m_key.data());
    if (sealedSize != (unsigned long long)sealed.size()) {
        throw HostedGatewayCryptoException("Invalid cipher output.");
    }
    Json envelope = Json::object();
    envelope["v"] = 1;
    envelope["alg"] = kHostedGatewayCipherName.toStdString();
    envelope["nonce"] = encodeBase64Url(nonce).toStdString();
    envelope["aad"] = aad.toStdString();
    envelope["ct"] = encodeBase64Url(sealed).toStdString();
    const std::string text = envelope.dump();
    const QString encoded = encodeBase64Url(QByteArray(text.data(), qsizetype(text.size())));
    if (encoded.size() > kHostedGatewayMaximumPayloadBytes) {
        throw HostedGatewayCryptoException("Payload is too large.");
    }
    return encoded;
}

// maximumBytes bounds the envelope text, the decoded JSON and the plaintext in turn. As the text
// is the longest of the three, a caller must allow for the encoding overhead and not just the
// plaintext. Zero is in range but refuses every envelope.
QByteArray HostedGatewayCrypto::decrypt(const QString& envelope, const QString& aad,
                                        qint64 maximumBytes) const {
    if (maximumBytes < 0 || maximumBytes > kHostedGatewayMaximumDecryptBytes) {
        throw ArgumentError(QStringLiteral("Invalid argument (maximumBytes): ") +
                            QString::number(maximumBytes));
    }
    if (envelope.isEmpty() || envelope.size() > maximumBytes) {
        envelopeFault();
    }
    const QByteArray decoded = decodeBase64Url(envelope);
    if (decoded.size() > maximumBytes) {
        throw HostedGatewayCryptoException("Payload is too large.");
    }
    Json object;
    try {
        object = parseJson(decoded);
    } catch (const std::exception&) {
        envelopeFault();
    }
    // Five members, each with one of the five known names, means that all of them are present. The
    // lookups below rely on this, because operator[] on a non-const object would insert a missing
    // key.
    if (!object.is_object() || object.size() != 5) {
        envelopeFault();
    }
    for (const auto& [key, value] : object.items()) {
        if (key != "v" && key != "alg" && key != "nonce" && key != "aad" && key != "ct") {
            envelopeFault();
        }
    }
    const Json& v = object["v"];
    // The number must be stored as an integer: 1 passes, 1.0 and "1" do not.
    if (!v.is_number_integer() || v.get<int64_t>() != 1) {
        envelopeFault();
    }
    const Json& alg = object["alg"];
    const Json& ad = object["aad"];
    const Json& nonceText = object["nonce"];
    const Json& ctText = object["ct"];
    if (!alg.is_string() || alg.get<std::string>() != kHostedGatewayCipherName.toStdString() ||
        !ad.is_string() || ad.get<std::string>() != aad.toStdString() || !nonceText.is_string() ||
        !ctText.is_string()) {
        envelopeFault();
    }
    const QByteArray nonce = decodeBase64Url(QString::fromStdString(nonceText.get<std::string>()));
    const QByteArray ct = decodeBase64Url(QString::fromStdString(ctText.get<std::string>()));
    // The lower bound keeps the subtraction below from going negative; a ct of exactly 16 bytes is
    // a bare tag and opens to an empty plaintext.
    if (nonce.size() != crypto_aead_xchacha20poly1305_ietf_NPUBBYTES ||
        ct.size() < crypto_aead_xchacha20poly1305_ietf_ABYTES) {
        envelopeFault();
    }
    gatewayEnsureSodium();
    const QByteArray associated = aad.toUtf8();
    QByteArray plain(ct.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainSize, nullptr,
            reinterpret_cast<const unsigned char*>(ct.constData()), (unsigned long long)ct.size(),
            reinterpret_cast<const unsigned char*>(associated.constData()),
            (unsigned long long)associated.size(),
            reinterpret_cast<const unsigned char*>(nonce.constData()), m_key.data()) != 0) {
        throw HostedGatewayCryptoException("Unable to decrypt payload.");
    }
    plain.resize(qsizetype(plainSize));
    if (plain.size() > maximumBytes) {
        throw HostedGatewayCryptoException("Payload is too large.");
    }
    return plain;
}

// The timestamp precedes the nonce in the signed text, the reverse of the parameter order. Path
// "/a", nonce "n" and timestamp "1" give "POST\n/a\n1\nn\n" followed by the 64 hex digits of the
// body hash.
QString HostedGatewayCrypto::sign(const QByteArray& body, const QString& path, const QString& nonce,
                                  const QString& timestamp) const {
    const QByteArray canonical = QByteArrayLiteral("POST\n") + path.toUtf8() + '\n' +
                                 timestamp.toUtf8() + '\n' + nonce.toUtf8() + '\n' +
                                 gatewaySha256(body).toHex();
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macSize = 0;
    if (HMAC(EVP_sha256(), m_key.data(), int(m_key.size()),
             reinterpret_cast<const unsigned char*>(canonical.constData()),
             size_t(canonical.size()), mac, &macSize) == nullptr) {
        throw StateError("HMAC-SHA256 failed");
    }
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(mac), int(macSize)).toHex());
}

bool HostedGatewayCrypto::verifySignature(const QString& signature, const QByteArray& body,
                                          const QString& path, const QString& nonce,
                                          const QString& timestamp) const {
    if (!isHex64(signature)) {
        return false;
    }
    // The hex check above guarantees 64 characters on both sides, which the fixed loop needs.
    // Lowering the given signature matches the lower-case output of sign.
    const QByteArray expected = sign(body, path, nonce, timestamp).toLatin1();
    const QByteArray given = signature.toLower().toLatin1();
    unsigned char difference = 0;
    for (int i = 0; i < 64; ++i) {
        difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
    }
    return difference == 0;
}

// Works on raw bytes, because parsing and writing the JSON again could change spacing or member
// order and so the hash. For {"ok":1,"sig":"<64 hex>"} the marker is found at 7, the digits start
// at 15 and end is 81 = 15 + 66, so the result is {"ok":1}. Whitespace after the closing brace is
// dropped too.
std::optional<QByteArray> HostedGatewayCrypto::removeTrailingSignature(const QByteArray& body) {
    qsizetype end = body.size();
    while (end > 0) {
        const char c = body[end - 1];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            break;
        }
        --end;
    }
    if (end < 2 || body[end - 1] != '}') {
        return std::nullopt;
    }
    static const QByteArray marker = QByteArrayLiteral(",\"sig\":\"");
    const qsizetype from = end - marker.size();
    if (from < 0) {
        return std::nullopt;
    }
    // The search runs backwards so that an earlier "sig" in nested data is passed over in favour
    // of the last one.
    const qsizetype match = body.lastIndexOf(marker, from);
    if (match < 0) {
        return std::nullopt;
    }
    const qsizetype start = match + marker.size();
    // 66 is the 64 digits plus the closing quote and brace; a member placed after "sig" breaks the
    // equation and gives none.
    if (end != start + 66 || body[end - 2] != '"') {
        return std::nullopt;
    }
    if (!isHex64(QString::fromLatin1(body.mid(start, 64)))) {
        return std::nullopt;
    }
    return body.left(match) + '}';
}

} // namespace app
