/*
 * Checks the path of a link from a later start of the client to the handler in the running one.
 * SingleInstance owns a socket in a private folder: listen() decides the role, sendToPrimary()
 * delivers text, and messageReceived passes it to LinkManager::receive, which extracts the url
 * parameter or shows the window. Later starts are real processes, run from this same test binary
 * with special arguments. The instance under test mostly lives in the test's own process, so its
 * event loop must turn before anything arrives. The last tests starve that process of descriptors
 * and restore the limit afterwards.
 */
#include "desktop/link_manager.h"
#include "desktop_fakes.h"
#include "platform/single_instance.h"
#include "support/qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace app {
namespace {

using namespace std::chrono_literals;
using Role = platform::SingleInstance::Role;

// The members build on each other in declaration order: the folder lies in the temporary
// directory, the instance uses the folder, and the callback in links counts in shown.
struct LinkFixture : ::testing::Test {
    QTemporaryDir runtime;
    QString folder = runtime.filePath("org.lumeri.client");
    // Construction alone takes no role. A test that needs a running instance calls listen() first,
    // and one that leaves it out has nobody to receive the link.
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
        // The wait has to turn the event loop instead of blocking: the primary that must accept
        // the message lives in this very thread.
        EXPECT_TRUE(test::spinUntil([&] { return done; }, 15s));
        return second.exitCode();
    }
};

TEST_F(LinkFixture, ASecondStartHandsItsLinkToTheFirst) {
    ASSERT_EQ(primary.listen(), Role::primary);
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
    // The test binary's main returns 3 when sendToPrimary fails and 0 when it succeeds.
    EXPECT_EQ(startAgain("clash://install-config?url=https%3A%2F%2Fexample.com"), 3);
}

TEST_F(LinkFixture, EarlyLinksWaitForTheFirstSubscriptionAndEachIsHandledOnce) {
    links.receive("clash://install-config?url=https%3A%2F%2Fearly.example");
    links.initAppLinksListen([this](const QString& url) { urls << "first " + url; });
    // A second subscription replaces the first. The early link was already handed out when the
    // first handler subscribed, so it is not repeated here, and the late link reaches this handler
    // alone.
    links.initAppLinksListen([this](const QString& url) { urls << "second " + url; });
    links.receive("clashmeta://install-config?url=https%3A%2F%2Flate.example");
    // A link without a url parameter reaches no handler.
    links.receive("clash://install-config");
    EXPECT_EQ(urls, (QStringList{"first https://early.example", "second https://late.example"}));
    links.destroy();
    links.receive("clash://install-config?url=https%3A%2F%2Fgone.example");
    EXPECT_EQ(urls.size(), 2);
}

TEST_F(LinkFixture, AnOversizedMessageIsDropped) {
    ASSERT_EQ(primary.listen(), Role::primary);
    links.initAppLinksListen([this](const QString& url) { urls << url; });
    QLocalSocket socket;
    socket.connectToServer(primary.socketPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    // The padding alone is as long as the limit, so the link in front pushes the message over it.
    // That link is complete and valid by itself: a receiver that cut the message short instead of
    // dropping it would deliver the address and fail the test.
    socket.write("clash://install-config?url=https%3A%2F%2Fexample.com&pad=" +
                 QByteArray(platform::SingleInstance::kMaxMessageBytes, 'x'));
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    // The absence of a message can't be waited for, so the condition is never true and the loop
    // simply turns for the full 300 ms.
    test::spinUntil([] { return false; }, 300ms);
    EXPECT_TRUE(urls.isEmpty());
    EXPECT_EQ(shown, 0);
}

TEST(SingleInstanceFolder, AFolderOthersCanEnterIsMadePrivateAndALeftSocketReplaced) {
    QTemporaryDir runtime;
    const QString folder = runtime.filePath("app");
    // The umask can take bits away from the mode given to mkdir, so the chmod that follows is what
    // really opens the folder to everyone.
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0777), 0);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    {
        // The inner scope destroys this instance before the leftover file is made, so no running
        // instance competes with the next one.
        platform::SingleInstance first(folder, "links");
        ASSERT_EQ(first.listen(), Role::primary);
    }
    // A crashed run's socket file stays; the next start takes its place.
    QFile(folder + "/links").open(QIODevice::WriteOnly);
    // What lies at the socket's path now is a plain file that nobody listens on. listen() must get
    // past it and also tighten the existing folder from 0777 to 0700.
    platform::SingleInstance next(folder, "links");
    EXPECT_EQ(next.listen(), Role::primary);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Starts that race: one holds the lock and listens; the others neither take its socket for a
// crashed run's nor run beside it, and hand their message over once it listens.
TEST(SingleInstanceRace, OneStartWinsAndTheOthersHandOver) {
    QTemporaryDir runtime;
    const QString folder = runtime.filePath("app");
    platform::SingleInstance first(folder, "links");
    platform::SingleInstance second(folder, "links");
    QStringList messages;
    QObject::connect(&first, &platform::SingleInstance::messageReceived,
                     [&](const QString& message) { messages << message; });
    ASSERT_EQ(first.listen(), Role::primary);
    EXPECT_EQ(second.listen(), Role::secondary);
    EXPECT_FALSE(second.isListening());
    // An instance that lost the race does not listen, but can still send to the winner.
    EXPECT_TRUE(second.sendToPrimary("second"));
    ASSERT_TRUE(test::spinUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{"second"});

    // Eight processes started at once: exactly one of them becomes the running instance.
    QTemporaryDir other;
    const QString raced = other.filePath("app");
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < 8; ++i) {
        auto start = std::make_unique<QProcess>();
        start->start(QCoreApplication::applicationFilePath(), {"--race-listen", raced, "links"});
        starts.push_back(std::move(start));
    }
    // Each says its role at once; the running one stays until its input closes.
    int primaries = 0;
    int secondaries = 0;
    for (const auto& start : starts) {
        ASSERT_TRUE(test::spinUntil([&] { return start->canReadLine(); }, 20s));
        const QByteArray said = start->readLine().trimmed();
        // The comparison adds 0 or 1. A start that prints "unavailable" counts in neither sum, so
        // 1 and 7 together also show that none of the eight failed to get a role.
        primaries += said == "primary";
        secondaries += said == "secondary";
    }
    // Inputs are closed only after every role has been read. Closing them in the loop above could
    // let the primary exit while another start is still deciding, and that one could then become
    // primary as well.
    for (const auto& start : starts) {
        start->closeWriteChannel();
        // waitForFinished returns false for a process that has already ended, so the state is
        // asked first.
        EXPECT_TRUE(start->state() == QProcess::NotRunning || start->waitForFinished(15000));
    }
    EXPECT_EQ(primaries, 1);
    EXPECT_EQ(secondaries, 7);
}

// An accept that fails for want of descriptors while no connection is open: the instance keeps
// listening, and takes the connection once descriptors are free again.
TEST(SingleInstanceSocket, AnAcceptThatFailsForWantOfDescriptorsLeavesTheListener) {
    QTemporaryDir runtime;
    const QString folder = runtime.filePath("app");
    platform::SingleInstance primary(folder, "links");
    QStringList messages;
    QObject::connect(&primary, &platform::SingleInstance::messageReceived,
                     [&](const QString& message) { messages << message; });
    ASSERT_EQ(primary.listen(), Role::primary);

    // Zeroed first, because the path is copied in without its terminator and the remaining zeros
    // end it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(primary.socketPath());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The connection completes in the listener's backlog before the instance accepts it. The text
    // and the end of the stream wait in the kernel, so they can still be read after the shortage
    // is over.
    ASSERT_EQ(::send(client, "early", 5, MSG_NOSIGNAL), 5);
    ::shutdown(client, SHUT_WR);

    // No descriptor to spare: the instance's accept fails while the event loop turns.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    const qsizetype openNow = QDir("/proc/self/fd")
                                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                  .size();
    rlimit tight = before;
    // The limit sits just above what is open now, so the loop below needs few descriptors to use
    // it up. The hard limit caps it, since a soft limit may not exceed that.
    tight.rlim_cur = std::min<rlim_t>(before.rlim_max, rlim_t(openNow + 64));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        filler.push_back(fd);
    }
    // EMFILE shows that opening stopped at the process's own limit and not for some other reason.
    ASSERT_EQ(errno, EMFILE);
    test::spinUntil([] { return false; }, 300ms);
    for (const int fd : filler) {
        ::close(fd);
    }
    // The limit goes back up before the wait below, since the pending connection can be accepted
    // only with a free descriptor.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);

    EXPECT_TRUE(test::spinUntil([&] { return messages.size() == 1; }, 5s));
    EXPECT_TRUE(primary.isListening());
    platform::SingleInstance later(folder, "links");
    EXPECT_TRUE(later.sendToPrimary("later"));
    EXPECT_TRUE(test::spinUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages, (QStringList{"early", "later"}));
    ::close(client);
}

// A local program opens a thousand connections to the instance socket and says nothing, in a
// process with few descriptors to spare. The instance holds only a few of them at a time, closes
// each unheard after the message time, keeps its socket, and a later start still hands its link
// over.
TEST(SingleInstanceSocket, AThousandIdleConnectionsNeitherEndTheListenerNorStay) {
    QTemporaryDir runtime;
    const QString folder = runtime.filePath("app");
    // The message time is set to 300 ms so that the idle connections run out within the test.
    platform::SingleInstance primary(folder, "links", nullptr, 300ms);
    QStringList messages;
    QObject::connect(&primary, &platform::SingleInstance::messageReceived,
                     [&](const QString& message) { messages << message; });
    ASSERT_EQ(primary.listen(), Role::primary);

    // Room for the idle connections' client ends and little more.
    const qsizetype openNow = QDir("/proc/self/fd")
                                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                  .size();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    constexpr int kIdle = 1000;
    rlimit tight = before;
    // Both ends of each accepted connection belong to this process. The 1000 client ends have
    // their place, and the instance must manage its own ends within the 64 to spare. A lower hard
    // limit may shrink that reserve, but the next check demands at least 32.
    tight.rlim_cur = std::min<rlim_t>(before.rlim_max, rlim_t(openNow + kIdle + 64));
    ASSERT_GE(tight.rlim_cur, rlim_t(openNow + kIdle + 32)) << "too few descriptors to test";
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(primary.socketPath());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    std::vector<int> idle;
    while (int(idle.size()) < kIdle) {
        // Non-blocking, so that a full backlog makes connect fail at once. A blocking connect
        // would stall the thread whose event loop has to accept the waiting connections.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            // A full backlog: let the instance take what waits.
            ASSERT_TRUE(errno == EAGAIN || errno == ECONNREFUSED) << std::strerror(errno);
            QCoreApplication::processEvents();
            continue;
        }
        idle.push_back(fd);
        if (idle.size() % 50 == 0) {
            QCoreApplication::processEvents();
        }
    }
    test::spinUntil([] { return false; }, 100ms);
    EXPECT_TRUE(primary.isListening());
    EXPECT_TRUE(QFileInfo::exists(primary.socketPath()));
    EXPECT_LE(primary.openConnections(), platform::SingleInstance::kMaxOpenConnections);

    platform::SingleInstance later(folder, "links");
    EXPECT_TRUE(later.sendToPrimary("clash://install-config?url=https%3A%2F%2Flater.example"));
    EXPECT_TRUE(test::spinUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{"clash://install-config?url=https%3A%2F%2Flater.example"});

    // Every idle connection ends unheard: none is left open by the instance.
    const auto closedByPeer = [](int fd) {
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        // A read of 0 bytes means the other end closed. EAGAIN or EWOULDBLOCK means the connection
        // is still open with nothing to read, and any other error, such as a reset, counts as
        // ended too.
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    };
    EXPECT_TRUE(
        test::spinUntil([&] { return std::all_of(idle.begin(), idle.end(), closedByPeer); }, 10s));
    EXPECT_EQ(primary.openConnections(), 0);
    for (const int fd : idle) {
        ::close(fd);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    EXPECT_EQ(messages.size(), 1);
}

} // namespace
} // namespace app
