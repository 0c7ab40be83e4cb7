#pragma once

#include <QString>

namespace app {

// SHA-256 of the core executable that this build ships, as 64 lower-case hex digits: what the
// helper's ping must answer before the client lets it start the core.
QString expectedCoreDigest();

} // namespace app
