#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of event-loop code need an application object; QCoro's waitFor runs its loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
