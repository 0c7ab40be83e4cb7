#include "support/child_process.h"
#include "support/clean_start.h"
#include "support/test_process.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <string_view>

int main(int argc, char** argv) {
    app::test::prepareTestProcess();
    // Tests of event-loop code need an application object; QCoro's waitFor runs its loop.
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::string_view(argv[1]) == "--child") {
        return app::test::runChild(argv[2], QCoreApplication::arguments().mid(3));
    }
    ::testing::InitGoogleTest(&argc, argv);
    app::test::installSharedMainCleanStart();
    return RUN_ALL_TESTS();
}
