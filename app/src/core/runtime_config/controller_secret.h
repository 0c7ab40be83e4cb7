#pragma once

#include "platform/secret_store.h"

#include <QString>

namespace app {

// The per-install secret of the core's external controller, kept in the secret store so that no
// other local process can drive the core; created at the first call. Blocks on the store.
QString externalControllerSecret(platform::SecureValueStorage& storage);

inline QString externalControllerSecretEntry() {
    return QStringLiteral("external.controller.secret.v1");
}

} // namespace app
