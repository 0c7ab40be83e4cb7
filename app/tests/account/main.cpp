#include "support/clean_start_steps.h"
#include "support/test_process.h"

#include <QApplication>
#include <gtest/gtest.h>

// Text metrics and Qt Quick items need an application object (offscreen, also when the tests
// are only listed).
int main(int argc, char** argv) {
    app::test::prepareTestProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    app::test::installCleanStart({app::test::languageStep()});
    return RUN_ALL_TESTS();
}
