#include <QApplication>
#include <gtest/gtest.h>
#include <openssl/crypto.h>

// Text metrics and Qt Quick items need an application object (offscreen, also when the tests
// are only listed).
int main(int argc, char** argv) {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The fake panel's certificates come from the source tree unless the caller says otherwise.
    if (qEnvironmentVariableIsEmpty("APP_SOURCE_DIR")) {
        qputenv("APP_SOURCE_DIR", APP_SOURCE_DIR_DEFAULT);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
