#include "web_engine/web_engine_view.h"

#include "support/clean_start_steps.h"
#include "support/test_process.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// Chromium's allocator frees some objects with a delete of another size than their new.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

int main(int argc, char** argv) {
    app::test::prepareTestProcess();
    // As root the engine starts only without its sandbox; this program alone runs it so.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    app::web_engine::prepareWebEngine();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    app::test::installCleanStart({app::test::languageStep()});
    return RUN_ALL_TESTS();
}
