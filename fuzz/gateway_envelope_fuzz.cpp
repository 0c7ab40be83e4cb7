// The gateway envelope's readers on any bytes: opening an envelope fails only with the
// envelope's own error, strict base64url reads back exactly what it accepts, the signature
// cutter keeps what it promises, and whatever is sealed opens again unchanged.
#include "hosted/gateway/gateway_crypto.h"

#include <cstdlib>

using namespace app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const HostedGatewayCrypto crypto(QStringLiteral("fuzz-site-key"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    const QString aad = QStringLiteral("POST\n/newapi/fuzz\n1700000000\nnonce");

    try {
        (void)crypto.decrypt(text, aad, qint64(size % 4096));
        (void)crypto.decrypt(text, aad);
    } catch (const HostedGatewayCryptoException&) {
    }
    if (const auto decoded = decodeBase64UrlStrict(text)) {
        if (encodeBase64Url(*decoded) != text) {
            std::abort();
        }
    }
    if (const auto signedBytes = HostedGatewayCrypto::removeTrailingSignature(bytes)) {
        // The signed bytes are the body before the member, closed again: 73 bytes shorter at
        // least (the member) and never longer than the body.
        if (!signedBytes->endsWith('}') || signedBytes->size() + 73 > bytes.size() ||
            !bytes.startsWith(signedBytes->left(signedBytes->size() - 1))) {
            std::abort();
        }
    }
    if (size > 0 && data[0] == 0x01) {
        const QByteArray plain = bytes.mid(1);
        if (crypto.decrypt(crypto.encrypt(plain, aad), aad) != plain) {
            std::abort();
        }
    }
    return 0;
}
