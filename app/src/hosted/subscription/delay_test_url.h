#pragma once

// The URL the node delay test asks.

#include <QString>

namespace app {

// The endpoint that answers 204, used when a hosted delay-test URL is not a safe HTTPS URL.
inline const QString kHostedDelayTestFallbackUrl =
    QStringLiteral("https://www.gstatic.com/generate_204");

// Outside hosted mode the trimmed URL; in hosted mode the normalised HTTPS URL or the fallback.
QString resolveClientDelayTestUrl(const QString& url, bool hosted);

} // namespace app
