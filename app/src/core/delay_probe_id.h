#pragma once

#include <QString>
#include <cstdint>

namespace app {

// The FNV-1a 64 hash of a proxy name over its UTF-16 code units, high byte first.
uint64_t proxyNameHash(const QString& name);

// The id that names a proxy in delay-probe log lines without its name: the hash read as a signed
// 64-bit number, made non-negative, in lower-case hex. The smallest 64-bit value has no positive
// counterpart of its own type; its magnitude 2^63 is written instead.
QString delayProbeProxyId(const QString& name);
QString delayProbeProxyIdOfHash(uint64_t hash);

} // namespace app
