#include "l10n/app_localizations.h"

#include "support/test_process.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The proxies page's rules read the English catalogue; its models run on a GUI application
// (offscreen).
int main(int argc, char** argv) {
    app::test::prepareTestProcess();
    QGuiApplication app(argc, argv);
    app::AppLocalizations::load(app::Locale(QStringLiteral("en")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
