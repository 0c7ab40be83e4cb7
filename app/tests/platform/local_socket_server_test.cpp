/*
 * Drives LocalSocketServer with real QLocalSocket clients in the same process. The server reports
 * through one callback with frames whose first byte tells the kind (Ready, Connected, Data,
 * Disconnected, Error) and whose rest is the payload. The tests collect these frames and wait on
 * them, because server and clients share one event loop and nothing moves unless it runs.
 * Admission depends on the peer's process id: expectPeer opens a round, admitPeer names the
 * process later, and refusePeers closes the door. As every client here has this process's id, a
 * stranger is simulated by expecting that id plus one.
 */
#include "platform/local_socket_server.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <gtest/gtest.h>

#include <unistd.h>

namespace app::platform {
namespace {

// Each round runs a nested event loop for about 5 ms, so socket events are delivered between two
// looks at the condition. Returns false once the limit has passed.
bool spin(const std::function<bool()>& condition, int limitMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class LocalSocketServerTest : public ::testing::Test {
protected:
    // Waits for Ready and then clears the frames, so each test counts from its own first event.
    // The peer is named last, before any client connects.
    void SetUp() override {
        m_server.listen(QStringLiteral("lumeri_7"),
                        [this](const QByteArray& frame) { m_frames.push_back(frame); });
        ASSERT_TRUE(spin([&] { return !m_frames.empty(); }));
        EXPECT_EQ(m_frames.front(), QByteArray(1, LocalSocketServer::Ready));
        m_frames.clear();
        m_server.expectPeer(::getpid());
    }

    // Every frame has at least its kind byte, so at(0) is valid even for an empty message.
    size_t countFrames(char type) const {
        return size_t(
            std::count_if(m_frames.begin(), m_frames.end(),
                          [type](const QByteArray& frame) { return frame.at(0) == type; }));
    }

    bool sawFrame(char type) const {
        return std::any_of(m_frames.begin(), m_frames.end(),
                           [type](const QByteArray& frame) { return frame.at(0) == type; });
    }

    LocalSocketServer m_server;
    std::vector<QByteArray> m_frames;
};

TEST_F(LocalSocketServerTest, TheSocketLivesInAPrivateDirectoryUnderItsName) {
    const QFileInfo socket(m_server.serverPath());
    EXPECT_EQ(socket.fileName(), QStringLiteral("lumeri_7"));
    const QFileInfo directory(socket.absolutePath());
    // None of the group and other bits may be set, so only the owner can reach the socket through
    // its directory.
    EXPECT_EQ(directory.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(directory.ownerId(), ::geteuid());
    // A name with a path in it would put the socket outside the private directory.
    EXPECT_THROW(m_server.listen(QStringLiteral("../elsewhere"), {}), std::runtime_error);
}

TEST_F(LocalSocketServerTest, CarriesWholeMessagesBothWaysHoweverTheyAreSplit) {
    QLocalSocket client;
    client.connectToServer(m_server.serverPath());
    ASSERT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Connected); }));

    const QByteArray big(300'000, 'b');
    // The empty message in the middle must arrive as a message of its own and not vanish between
    // its neighbours.
    const QByteArray stream = LocalSocketServer::frameMessage("one") +
                              LocalSocketServer::frameMessage({}) +
                              LocalSocketServer::frameMessage(big);
    // Written in awkward pieces: the server still hands over whole messages.
    for (qsizetype at = 0; at < stream.size(); at += 3001) {
        client.write(stream.mid(at, 3001));
        client.flush();
    }
    // Four frames: Connected at index 0, then one Data frame for each message in the order sent.
    ASSERT_TRUE(spin([&] { return m_frames.size() >= 4; }));
    EXPECT_EQ(m_frames[1], QByteArray(1, LocalSocketServer::Data) + "one");
    EXPECT_EQ(m_frames[2], QByteArray(1, LocalSocketServer::Data));
    EXPECT_EQ(m_frames[3], QByteArray(1, LocalSocketServer::Data) + big);

    m_server.send("reply");
    // The client sees a raw stream, so a reply may come in parts. The framer lives outside the
    // lambda to keep an unfinished part from one read to the next.
    MessageFramer framer;
    std::vector<QByteArray> received;
    ASSERT_TRUE(spin([&] {
        for (QByteArray& message : framer.feed(client.readAll())) {
            received.push_back(message);
        }
        return !received.empty();
    }));
    EXPECT_EQ(received.front(), "reply");

    client.disconnectFromServer();
    ASSERT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Disconnected); }));
    // With no client connected, send throws and does not queue the message.
    EXPECT_THROW(m_server.send("nobody"), std::runtime_error);
}

TEST_F(LocalSocketServerTest, RefusesASecondClientAndAProcessThatIsNotTheExpectedOne) {
    QLocalSocket first;
    first.connectToServer(m_server.serverPath());
    ASSERT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Connected); }));
    QLocalSocket second;
    second.connectToServer(m_server.serverPath());
    // The second client is turned away while the first remains connected, as checked below.
    ASSERT_TRUE(spin([&] { return second.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Error); }));
    EXPECT_TRUE(m_frames.back().contains("another client is connected"));
    EXPECT_EQ(first.state(), QLocalSocket::ConnectedState);

    // The first client has to be gone before the next attempt, or the refusal would be for a
    // second client and not for the wrong process. Clearing the frames removes its Connected,
    // which would spoil the check below.
    first.disconnectFromServer();
    ASSERT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Disconnected); }));
    m_frames.clear();
    m_server.expectPeer(::getpid() + 1);
    QLocalSocket stranger;
    stranger.connectToServer(m_server.serverPath());
    ASSERT_TRUE(spin([&] { return stranger.state() == QLocalSocket::UnconnectedState; }));
    ASSERT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Error); }));
    EXPECT_TRUE(m_frames.back().contains("is not the core we started"));
    EXPECT_FALSE(sawFrame(LocalSocketServer::Connected));

    // The refused stranger has not used up the place: a new expectation admits the next matching
    // client.
    m_server.expectPeer(::getpid());
    QLocalSocket expected;
    expected.connectToServer(m_server.serverPath());
    EXPECT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Connected); }));
}

// A client that comes before anyone is expected is refused; one admitted under an earlier
// expectation is dropped by the next, and its going is reported once.
TEST_F(LocalSocketServerTest, AdmitsNobodyUntilToldAndANewExpectationDropsTheEarlierClient) {
    // A separate server, as the fixture's has already been told whom to expect.
    LocalSocketServer fresh;
    std::vector<QByteArray> frames;
    fresh.listen(QStringLiteral("lumeri_8"),
                 [&](const QByteArray& frame) { frames.push_back(frame); });
    QLocalSocket early;
    early.connectToServer(fresh.serverPath());
    ASSERT_TRUE(spin([&] { return early.state() == QLocalSocket::UnconnectedState; }));
    // Index 0 is Ready, so the refusal is the second frame.
    ASSERT_TRUE(spin([&] { return frames.size() >= 2; }));
    EXPECT_EQ(frames[1].at(0), LocalSocketServer::Error);
    EXPECT_TRUE(frames[1].contains("no client is expected"));

    // While the process to admit is not named, a client waits unadmitted; named, it is admitted.
    m_server.expectPeer(std::nullopt);
    QLocalSocket earlier;
    earlier.connectToServer(m_server.serverPath());
    // A pause of 100 ms with a condition that is never true, long enough for a wrong admission to
    // show.
    spin([] { return false; }, 100);
    EXPECT_FALSE(sawFrame(LocalSocketServer::Connected));
    EXPECT_EQ(earlier.state(), QLocalSocket::ConnectedState);
    m_server.admitPeer(::getpid());
    ASSERT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Connected); }));
    // The process id is the same as before, yet the call starts a new round and drops the client
    // of the old one.
    m_server.expectPeer(::getpid());
    ASSERT_TRUE(spin([&] { return earlier.state() == QLocalSocket::UnconnectedState; }));
    ASSERT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Disconnected); }));
    // Time for a second Disconnected to arrive, if the drop were reported both by the server's own
    // action and by the socket's closing.
    spin([] { return false; }, 100);
    EXPECT_EQ(countFrames(LocalSocketServer::Disconnected), 1u);
    EXPECT_THROW(m_server.send("nobody"), std::runtime_error);

    // After refusePeers the connected client stays and no further one is admitted.
    QLocalSocket admitted;
    // The expectation set above still stands, so this client is admitted and brings the count of
    // Connected frames to two.
    admitted.connectToServer(m_server.serverPath());
    ASSERT_TRUE(spin([&] { return countFrames(LocalSocketServer::Connected) == 2; }));
    m_server.refusePeers();
    m_server.send("still here");
    // The bytes arriving show that the connection survived refusePeers in the sending direction.
    EXPECT_TRUE(spin([&] { return admitted.bytesAvailable() > 0; }));
}

// Clients that wait for the process to be named are refused when another is named, and once the
// admitted client has gone nobody is admitted, not even the same process again, until the next
// expectation.
TEST_F(LocalSocketServerTest, OnlyTheNamedProcessIsAdmittedAndNobodyAfterItWent) {
    LocalSocketServer server;
    std::vector<QByteArray> frames;
    server.listen(QStringLiteral("lumeri_9"),
                  [&](const QByteArray& frame) { frames.push_back(frame); });
    const auto count = [&](char type) {
        return std::count_if(frames.begin(), frames.end(),
                             [type](const QByteArray& f) { return f.at(0) == type; });
    };
    // An expectation without a process id lets clients connect and wait undecided.
    server.expectPeer(std::nullopt);
    QLocalSocket waiting;
    waiting.connectToServer(server.serverPath());
    spin([] { return false; }, 100);
    // Naming another process settles the matter for the waiting client: it is closed without a
    // Connected frame.
    server.admitPeer(::getpid() + 1);
    ASSERT_TRUE(spin([&] { return waiting.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(count(LocalSocketServer::Connected), 0);

    server.expectPeer(::getpid());
    QLocalSocket core;
    core.connectToServer(server.serverPath());
    ASSERT_TRUE(spin([&] { return count(LocalSocketServer::Connected) == 1; }));
    core.disconnectFromServer();
    ASSERT_TRUE(spin([&] { return count(LocalSocketServer::Disconnected) == 1; }));
    // Same process id as the client that left, but the expectation ended with that client, so it
    // is refused until expectPeer is called again.
    QLocalSocket after;
    after.connectToServer(server.serverPath());
    ASSERT_TRUE(spin([&] { return after.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(count(LocalSocketServer::Connected), 1);
    EXPECT_TRUE(frames.back().contains("no client is expected"));
}

TEST_F(LocalSocketServerTest, DropsAClientThatAnnouncesAnOversizedMessage) {
    QLocalSocket client;
    client.connectToServer(m_server.serverPath());
    ASSERT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Connected); }));
    // Read high byte first, the prefix announces 2147483647 bytes and a single one follows. The
    // server must give up on the announcement alone, since waiting for the rest would never end.
    client.write(QByteArray::fromHex("7fffffff") + "x");
    client.flush();
    ASSERT_TRUE(spin([&] { return sawFrame(LocalSocketServer::Disconnected); }));
    EXPECT_TRUE(sawFrame(LocalSocketServer::Error));
    EXPECT_FALSE(sawFrame(LocalSocketServer::Data));
}

} // namespace
} // namespace app::platform
