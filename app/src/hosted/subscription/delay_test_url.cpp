/*
 * Trims the delay test URL and, in hosted mode only, passes it through HTTPS normalisation with a
 * default.
 */
#include "hosted/subscription/delay_test_url.h"

#include "hosted/site/hosted_site_config.h"

namespace app {

QString resolveClientDelayTestUrl(const QString& url, bool hosted) {
    const QString trimmed = url.trimmed();
    if (!hosted) {
        return trimmed;
    }
    return normalizeHostedHttpsUrl(trimmed).value_or(kDefaultTestUrl);
}

} // namespace app
