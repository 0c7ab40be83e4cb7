#include "support/child_process.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <string_view>

int main(int argc, char** argv) {
    // OpenSSL's exit clean-up frees only the exiting thread's state and forgets that of worker
    // threads still alive at exit, which the leak checker then reports. Without it, live threads
    // keep their state reachable and ended threads have freed theirs.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    // Tests that read files of the source tree find it here unless the caller says otherwise.
    if (qEnvironmentVariableIsEmpty("APP_SOURCE_DIR")) {
        qputenv("APP_SOURCE_DIR", APP_SOURCE_DIR_DEFAULT);
    }
    // Tests of event-loop code need an application object; QCoro's waitFor runs its loop.
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::string_view(argv[1]) == "--child") {
        return app::test::runChild(argv[2], QCoreApplication::arguments().mid(3));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
