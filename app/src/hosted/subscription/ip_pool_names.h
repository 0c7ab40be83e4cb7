#pragma once

#include <QString>

namespace app {

// Every proxy copy that the IP-pool rewrite makes has a name with this prefix.
inline const QString kHostedIpPoolInternalPrefix = QStringLiteral("__quill_ip_pool__");

bool isHostedIpPoolInternalProxyName(const QString& name);

} // namespace app
