/*
 * Works through OpenSSL's process-wide initialisation and environment variables, so it has to run
 * before other code initialises OpenSSL or Qt reads its platform.
 */
#include "support/test_process.h"

#include <QByteArray>
#include <QtGlobal>
#include <openssl/crypto.h>

namespace app::test {

void prepareTestProcess() {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    if (qEnvironmentVariableIsEmpty("APP_SOURCE_DIR")) {
        qputenv("APP_SOURCE_DIR", APP_SOURCE_DIR_DEFAULT);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace app::test
