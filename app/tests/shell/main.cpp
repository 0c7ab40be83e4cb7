#include "l10n/app_localizations.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <openssl/crypto.h>

// The shell's rules read the English catalogue; its forms need a GUI application (offscreen).
int main(int argc, char** argv) {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    // The fake panel's certificate is read from the source tree.
    if (qEnvironmentVariableIsEmpty("APP_SOURCE_DIR")) {
        qputenv("APP_SOURCE_DIR", APP_SOURCE_DIR_DEFAULT);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    app::AppLocalizations::load(app::Locale(QStringLiteral("en")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
