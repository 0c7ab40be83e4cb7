// The client's web engine module as the client loads it: nothing of the engine is mapped until
// the first view is asked for, and then the view draws pages in the window.

#include "support/clean_start.h"
#include "support/test_process.h"
#include "web_engine_loader.h"

#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace app {
namespace {

bool engineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

TEST(WebEngineModule, IsMappedOnlyOnceAViewIsAskedForAndDrawsInTheWindow) {
    EXPECT_FALSE(engineMapped());
    const std::unique_ptr<platform::WebView> view =
        makeModuleWebView(QStringLiteral("/nonexistent"), QStringLiteral(WEB_ENGINE_MODULE_DIR));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->showsPagesInWindow()) << "the module did not load; the browser stood in";
    EXPECT_TRUE(engineMapped());
}

} // namespace
} // namespace app

int main(int argc, char** argv) {
    app::test::prepareTestProcess();
    app::prepareWebEngineModule();
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    app::test::installCleanStart();
    return RUN_ALL_TESTS();
}
