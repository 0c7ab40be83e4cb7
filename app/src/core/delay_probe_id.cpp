#include "core/delay_probe_id.h"

namespace app {

uint64_t proxyNameHash(const QString& name) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    constexpr uint64_t kPrime = 0x100000001b3ULL;
    for (const QChar unit : name) {
        hash = (hash ^ (unit.unicode() >> 8)) * kPrime;
        hash = (hash ^ (unit.unicode() & 0xff)) * kPrime;
    }
    return hash;
}

QString delayProbeProxyIdOfHash(uint64_t hash) {
    // Negative as a signed number: its magnitude is the two's complement, taken in unsigned
    // arithmetic so that the smallest value needs no signed negation.
    const uint64_t magnitude = (hash >> 63) != 0 ? ~hash + 1 : hash;
    return QString::number(magnitude, 16);
}

QString delayProbeProxyId(const QString& name) {
    return delayProbeProxyIdOfHash(proxyNameHash(name));
}

} // namespace app
