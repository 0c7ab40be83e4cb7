// The client as main() builds it, in a test process: the same start-up over private data
// folders, the stand-in core, the fake panel and a loopback address check.

#include "config/config_manager_reset.h"
#include "controller/core_runtime.h"
#include "controller/desktop_services.h"
#include "controller/guarded_context.h"
#include "core/core_controller.h"
#include "core/core_service.h"
#include "kit/font_setup.h"
#include "support/clean_start_steps.h"
#include "support/test_process.h"

#include <QQuickStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    app::test::prepareTestProcess();
    // Every folder the client keeps things in is the run's own.
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        qputenv(variable, folder.toUtf8());
    }
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());

    app::kit::preferPlainIconFont();
    app::GuardedApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("app"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    app::installGuardedContext();
    ::testing::InitGoogleTest(&argc, argv);
    // Each case starts the client as a new process does: it loads its brand again and makes its
    // own core and link channels.
    app::test::installCleanStart(
        {app::test::languageStep(),
         {"the brand configuration", app::resetConfigManagerForTesting, {}},
         {"the core channel", [] { app::replaceProcessCoreForTesting({}); }, {}},
         {"the link channel", app::resetProcessLinkChannelForTesting, {}}});
    return RUN_ALL_TESTS();
}
