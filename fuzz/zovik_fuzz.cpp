// The Zovik opener on any text: it fails only with its one exception and what it opens is a
// JSON object; reading a master key setting fails the same way.
#include "common/data/json.h"
#include "hosted/gateway/zovik_crypto.h"

#include <cstdlib>

using namespace app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A key of this program only; deployments set their own at build time.
    static const HostedZovikCodec codec(QStringLiteral("fuzz-kid"), QByteArray(32, '\x5a'));
    const QString text =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        const QString opened = codec.decrypt(text);
        if (!parseJson(opened.toUtf8()).is_object()) {
            std::abort();
        }
    } catch (const HostedZovikCryptoException&) {
    }
    try {
        (void)HostedZovikCodec::fromBase64Url(text, QStringLiteral("fuzz-kid"));
    } catch (const HostedZovikCryptoException&) {
    }
    return 0;
}
