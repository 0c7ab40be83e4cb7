#include <QGuiApplication>
#include <gtest/gtest.h>
#include <openssl/crypto.h>

// The settings states read key events and load QML, which need a GUI application object (on the
// offscreen platform, also when the tests are only listed).
int main(int argc, char** argv) {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
