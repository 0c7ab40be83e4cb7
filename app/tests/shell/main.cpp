#include "l10n/app_localizations.h"

#include "support/clean_start_steps.h"
#include "support/test_process.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The shell's rules read the English catalogue; its forms need a GUI application (offscreen).
int main(int argc, char** argv) {
    app::test::prepareTestProcess();
    QGuiApplication app(argc, argv);
    app::AppLocalizations::load(app::Locale(QStringLiteral("en")));
    ::testing::InitGoogleTest(&argc, argv);
    app::test::installCleanStart({app::test::languageStep()});
    return RUN_ALL_TESTS();
}
