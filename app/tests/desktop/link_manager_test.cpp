#include "desktop/link_manager.h"
#include "desktop_fakes.h"
#include "platform/single_instance.h"
#include "support/qt_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace app {
namespace {

using namespace std::chrono_literals;

struct LinkFixture : ::testing::Test {
    QTemporaryDir runtime;
    QString folder = runtime.filePath("org.lumeri.client");
    platform::SingleInstance primary{folder, "links"};
    int shown = 0;
    LinkManager links{[this] { ++shown; }};
    QStringList urls;

    LinkFixture() {
        QObject::connect(&primary, &platform::SingleInstance::messageReceived, &links,
                         &LinkManager::receive);
    }

    // A later start of the client, as its own process.
    int startAgain(const QString& link) {
        QProcess second;
        second.start(QCoreApplication::applicationFilePath(),
                     {"--send-link", folder, "links", link});
        EXPECT_TRUE(second.waitForStarted());
        bool done = false;
        QObject::connect(&second, &QProcess::finished, [&] { done = true; });
        EXPECT_TRUE(test::spinUntil([&] { return done; }, 15s));
        return second.exitCode();
    }
};

TEST_F(LinkFixture, ASecondStartHandsItsLinkToTheFirst) {
    ASSERT_TRUE(primary.listen());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    links.initAppLinksListen([this](const QString& url) { urls << url; });
    EXPECT_EQ(startAgain("clash://install-config?url=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1"), 0);
    ASSERT_TRUE(test::spinUntil([&] { return !urls.isEmpty(); }));
    EXPECT_EQ(urls, QStringList{"https://example.com/a?b=1"});

    // Without a link the window shows.
    EXPECT_EQ(startAgain(""), 0);
    ASSERT_TRUE(test::spinUntil([&] { return shown == 1; }));
    EXPECT_EQ(urls.size(), 1);
}

TEST_F(LinkFixture, WithoutAFirstStartTheSecondSaysSo) {
    EXPECT_EQ(startAgain("clash://install-config?url=https%3A%2F%2Fexample.com"), 3);
}

TEST_F(LinkFixture, EarlyLinksWaitForTheFirstSubscriptionAndEachIsHandledOnce) {
    links.receive("clash://install-config?url=https%3A%2F%2Fearly.example");
    links.initAppLinksListen([this](const QString& url) { urls << "first " + url; });
    links.initAppLinksListen([this](const QString& url) { urls << "second " + url; });
    links.receive("clashmeta://install-config?url=https%3A%2F%2Flate.example");
    links.receive("clash://install-config");
    EXPECT_EQ(urls, (QStringList{"first https://early.example", "second https://late.example"}));
    links.destroy();
    links.receive("clash://install-config?url=https%3A%2F%2Fgone.example");
    EXPECT_EQ(urls.size(), 2);
}

TEST_F(LinkFixture, AnOversizedMessageIsDropped) {
    ASSERT_TRUE(primary.listen());
    links.initAppLinksListen([this](const QString& url) { urls << url; });
    QLocalSocket socket;
    socket.connectToServer(primary.socketPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("clash://install-config?url=https%3A%2F%2Fexample.com&pad=" +
                 QByteArray(platform::SingleInstance::kMaxMessageBytes, 'x'));
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    test::spinUntil([] { return false; }, 300ms);
    EXPECT_TRUE(urls.isEmpty());
    EXPECT_EQ(shown, 0);
}

TEST(SingleInstanceFolder, AFolderOthersCanEnterIsMadePrivateAndALeftSocketReplaced) {
    QTemporaryDir runtime;
    const QString folder = runtime.filePath("app");
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0777), 0);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    {
        platform::SingleInstance first(folder, "links");
        ASSERT_TRUE(first.listen());
    }
    // A crashed run's socket file stays; the next start takes its place.
    QFile(folder + "/links").open(QIODevice::WriteOnly);
    platform::SingleInstance next(folder, "links");
    EXPECT_TRUE(next.listen());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

} // namespace
} // namespace app
