#include "platform/single_instance.h"
#include "support/clean_start_steps.h"
#include "support/test_process.h"

#include <QApplication>
#include <QQuickStyle>
#include <cstdio>
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <string_view>

namespace app::test {
int runConnectivitySteps();
void registerRealWindowCases();
} // namespace app::test

// The tray's menu and the window need a widget application (offscreen, also when the tests are
// only listed).
int main(int argc, char** argv) {
    // "--send-link <folder> <name> <link>": a later start of the client, for the single-instance
    // tests.
    if (argc == 5 && std::string_view(argv[1]) == "--send-link") {
        QCoreApplication app(argc, argv);
        app::platform::SingleInstance instance(QString::fromLocal8Bit(argv[2]),
                                               QString::fromLocal8Bit(argv[3]));
        return instance.sendToPrimary(QString::fromLocal8Bit(argv[4])) ? 0 : 3;
    }
    // "--race-listen FOLDER NAME": one of several starts racing for the instance; prints its role
    // and, as the running instance, stays until its input closes so that the others find it.
    if (argc == 4 && std::string_view(argv[1]) == "--race-listen") {
        QCoreApplication app(argc, argv);
        app::platform::SingleInstance instance(QString::fromLocal8Bit(argv[2]),
                                               QString::fromLocal8Bit(argv[3]));
        const auto role = instance.listen();
        using Role = app::platform::SingleInstance::Role;
        std::printf("%s\n", role == Role::primary     ? "primary"
                            : role == Role::secondary ? "secondary"
                                                      : "unavailable");
        std::fflush(stdout);
        if (role == Role::primary) {
            while (std::getchar() != EOF) {
            }
        }
        return 0;
    }
    // "--connectivity-steps": link changes inside a network namespace, for the connectivity test.
    if (argc == 2 && std::string_view(argv[1]) == "--connectivity-steps") {
        QCoreApplication app(argc, argv);
        return app::test::runConnectivitySteps();
    }
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    // "--real-window": the window's cases on the X server that DISPLAY names.
    if (argc == 2 && std::string_view(argv[1]) == "--real-window") {
        QApplication app(argc, argv);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        app::test::registerRealWindowCases();
        char filter[] = "--gtest_filter=RealWindow.*";
        char* gtestArgv[] = {argv[0], filter, nullptr};
        int gtestArgc = 2;
        ::testing::InitGoogleTest(&gtestArgc, gtestArgv);
        app::test::installCleanStart({app::test::languageStep()});
        return RUN_ALL_TESTS();
    }
    app::test::prepareTestProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    app::test::installCleanStart({app::test::languageStep()});
    return RUN_ALL_TESTS();
}
