// The object-storage manifest reader on any text: parsing never fails, the decoding chain fails
// only when a required Zovik envelope does not open, and a usable manifest's API bases are in
// their normal form.
#include "hosted/discovery/oss_manifest.h"
#include "hosted/gateway/zovik_crypto.h"
#include "hosted/site/hosted_site_config.h"

#include <cstdlib>

using namespace app;

namespace {

// No manifest is an accepted outcome. For a present one, each base URL must come out of the
// normaliser unchanged, which also fails if the normaliser rejects it.
void checkManifest(const std::optional<HostedOssManifest>& manifest) {
    if (!manifest) {
        return;
    }
    for (const QString& url : parseHostedApiBaseUrls(*manifest)) {
        if (normalizeHostedHttpsUrl(url) != url) {
            std::abort();
        }
    }
    // The two functions must agree: usable exactly when at least one base URL is parsed.
    if (hasUsableHostedManifest(*manifest) != !parseHostedApiBaseUrls(*manifest).isEmpty()) {
        std::abort();
    }
}

HostedSiteConfig fuzzSite(bool gatewayKey, bool zovikRequired) {
    HostedSiteConfig::Values values;
    values.gatewaySiteKey = gatewayKey ? QStringLiteral("fuzz-site-key") : QString();
    values.zovikEncryptionRequired = zovikRequired;
    values.zovikKeyId = QStringLiteral("fuzz-kid");
    return HostedSiteConfig(values);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser sets the key once per process, ahead of the first decode below.
    static const bool keyed = [] {
        setHostedZovikMasterKeyForTesting(
            QStringLiteral("WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo"));
        return true;
    }();
    (void)keyed;
    // The four combinations of gateway key present or absent and Zovik encryption required or not.
    static const HostedSiteConfig sites[] = {fuzzSite(false, false), fuzzSite(true, false),
                                             fuzzSite(false, true), fuzzSite(true, true)};
    const QString text =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Parsing stands outside any try block, so an exception from it escapes and ends the run as a
    // failure.
    checkManifest(parseHostedOssManifest(text, true, QStringLiteral("windows")));
    checkManifest(parseHostedOssManifest(text, false, QStringLiteral("windows")));
    for (const HostedSiteConfig& site : sites) {
        try {
            checkManifest(decodeHostedManifestPayload(text, site, QStringLiteral("windows")));
        } catch (const HostedZovikCryptoException&) {
            // The exception is legitimate only where encryption is required: the first two sites
            // abort on it, the last two carry on.
            if (!site.zovikEncryptionRequired) {
                std::abort();
            }
        }
    }
    return 0;
}
