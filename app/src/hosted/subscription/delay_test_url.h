#pragma once

// The URL the node delay test asks.

#include "models/config.h"

#include <QString>

namespace app {

// Outside hosted mode the trimmed URL; in hosted mode the normalised HTTPS URL, or the default
// (kDefaultTestUrl) where it is not a safe HTTPS URL.
QString resolveClientDelayTestUrl(const QString& url, bool hosted);

} // namespace app
