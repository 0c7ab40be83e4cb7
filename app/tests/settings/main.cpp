#include "support/clean_start_steps.h"
#include "support/test_process.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The settings states read key events and load QML, which need a GUI application object (on the
// offscreen platform, also when the tests are only listed).
int main(int argc, char** argv) {
    app::test::prepareTestProcess();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    app::test::installCleanStart({app::test::languageStep()});
    return RUN_ALL_TESTS();
}
