#include <QApplication>
#include <gtest/gtest.h>

// Text metrics and Qt Quick items need an application object (offscreen, also when the tests
// are only listed).
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
