// The brand reader on any bytes: it either reads a configuration or fails with a FormatError,
// and what it reads survives its own document form and the hosted site rules.
#include "config/brand_config.h"
#include "hosted/site/hosted_site_config.h"

#include <cstdlib>

using namespace app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const AppConfig config = AppConfig::fromJsonBytes(bytes);
        if (AppConfig::fromJson(toJson(config)) != config) {
            std::abort();
        }
        const HostedSiteConfig site = HostedSiteConfig::fromAppConfig(config);
        (void)HostedResolvedConfig::fromSiteConfig(site);
        (void)redactedJson(config);
    } catch (const FormatError&) {
    }
    const QString text = QString::fromUtf8(bytes);
    if (const auto url = normalizeHostedHttpsUrl(text)) {
        if (normalizeHostedHttpsUrl(*url) != url) {
            std::abort();
        }
    }
    (void)brand_rules::httpsUrl(text);
    (void)brand_rules::isHostName(text);
    return 0;
}
