/*
 * Recognises internal proxy names by their prefix; the comparison is case-sensitive.
 */
#include "hosted/subscription/ip_pool_names.h"

namespace app {

bool isHostedIpPoolInternalProxyName(const QString& name) {
    return name.startsWith(kHostedIpPoolInternalPrefix);
}

} // namespace app
