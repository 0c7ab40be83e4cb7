#include "support/test_process.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The settings states read key events and load QML, which need a GUI application object (on the
// offscreen platform, also when the tests are only listed).
int main(int argc, char** argv) {
    app::test::prepareTestProcess();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
