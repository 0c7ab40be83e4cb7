/*
 * Runs a real HubServer on a loopback port and talks to it through raw sockets, so malformed,
 * oversized and slow requests can be sent as they are. The fixture registers its routes, binds,
 * and serves on a thread of its own, while the test thread plays the clients through Peer. Limits
 * are lowered per test so that the bound in question is the one reached. TearDown stops the server
 * and waits for the serving thread, which must happen before the members its handlers use are
 * destroyed.
 */
#include "service/hub/hub_server.h"
#include "service/hub/peer_user.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>

namespace helper {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Small limits, so that every bound is reached with a few bytes.
HubServerLimits smallLimits() {
    HubServerLimits limits;
    limits.maxLineBytes = 64;
    limits.maxHeaderLines = 4;
    limits.maxHeadBytes = 256;
    limits.maxBodyBytes = 1024;
    limits.requestDeadline = 3s;
    // Much shorter than the request deadline, so a test can tell which of the two closed a
    // connection.
    limits.idleTimeout = 300ms;
    limits.writeDeadline = 3s;
    limits.maxConnections = 8;
    limits.maxConnectionsPerUser = 8;
    return limits;
}

// A client connection that reads with a bound of its own, so that no test can hang.
class Peer {
public:
    explicit Peer(uint16_t port)
        : m_fd(test::connectLoopback(port)) {
        // Longer than the 3 s deadlines in smallLimits, so running into it means that the hub did
        // not close in time.
        const timeval timeout{8, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~Peer() { close(); }
    // A copy would close the same descriptor a second time.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The hub may close while a large request is still being sent. MSG_NOSIGNAL keeps that from
    // ending the test process with SIGPIPE, and the result is ignored because the answer is what
    // counts.
    void send(const std::string& text) { ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL); }

    // Everything received until the hub closes the connection; "(open)" is appended when it
    // stayed open for the whole wait.
    std::string readToEnd() {
        std::string text;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            // A reset counts as a close: the kernel may send one when the hub closes with request
            // bytes still unread, as after an endless header line.
            if (n == 0 || (n < 0 && errno == ECONNRESET)) {
                return text;
            }
            if (n < 0) {
                return text + "(open)";
            }
            text.append(chunk, static_cast<size_t>(n));
        }
    }

    // Whether anything arrives within `wait`.
    bool answersWithin(std::chrono::milliseconds wait) {
        pollfd fd{m_fd, POLLIN, 0};
        // A close by the hub makes the socket readable too, so it counts as an arrival.
        return ::poll(&fd, 1, static_cast<int>(wait.count())) > 0;
    }

    void close() {
        if (m_fd >= 0) {
            ::close(m_fd);
            // Marks the descriptor as closed, so the destructor does nothing after an explicit
            // close().
            m_fd = -1;
        }
    }

private:
    int m_fd;
};

class HubServerTest : public ::testing::Test {
protected:
    void serve(const HubServerLimits& limits) {
        server.emplace(limits);
        httplib::Server& routes = server->routes();
        routes.Get("/ping", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("pong", "text/plain");
        });
        routes.Post("/echo", [this](const httplib::Request&, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
            size_t size = 0;
            // The reader returns false when the body could not be read to its end within the
            // limits; the handler then still answers, with \"cut\".
            const bool read = reader([&](const char*, size_t n) {
                size += n;
                return true;
            });
            bodyBytes = size;
            response.set_content(read ? "read " + std::to_string(size) : "cut", "text/plain");
        });
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            // A promise can be set only once, so a test may request /slow a single time, and it
            // must set slowRelease or the handler never returns.
            slowEntered.set_value();
            slowRelease.get_future().wait();
            response.set_content("late", "text/plain");
        });
        // Port 0 lets the system pick a free port, which is why the port is read only after
        // binding. A failed assertion here returns from serve() but does not end the calling test.
        ASSERT_TRUE(server->bind(0));
        port = server->port();
        serving = std::async(std::launch::async, [this] { server->serve(); });
    }

    void TearDown() override {
        if (server) {
            // Stopping comes first, since the wait below would otherwise not end. Some tests have
            // already called stop(), so it has to bear a second call.
            server->stop();
        }
        if (serving.valid()) {
            serving.wait();
        }
    }

    std::optional<HubServer> server;
    std::future<void> serving;
    uint16_t port = 0;
    // Written by the handler on a server thread and read by the test thread, hence atomic.
    std::atomic<size_t> bodyBytes{0};
    std::promise<void> slowEntered;
    std::promise<void> slowRelease;
};

std::string line(std::string start, size_t size) {
    // `size` includes the line end. For \"X-Long: \" and 64 that is 8 characters, 54 fillers and 2
    // for the line end. A start longer than size - 2 would be cut.
    start.resize(size - 2, 'a');
    return start + "\r\n";
}

// A request line of `size` bytes, its line end included.
std::string requestLine(size_t size) {
    const std::string start = "GET /ping?q=";
    const std::string end = " HTTP/1.1\r\n";
    // The fixed parts take 12 and 11 bytes, so a size of 64 leaves 41 fillers. The size must be at
    // least 23, or the unsigned subtraction wraps round.
    return start + std::string(size - start.size() - end.size(), 'a') + end;
}

struct HeadCase {
    std::string name;
    std::string request;
    std::string statusLine;
};

// Googletest prints parameters through this function, so the output shows the name instead of a
// request of up to 110,000 bytes.
void PrintTo(const HeadCase& c, std::ostream* out) {
    *out << c.name;
}

class HubServerHeadTest : public HubServerTest, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HubServerHeadTest, AnswersOrRefusesAndClosesARefusedConnection) {
    serve(smallLimits());
    Peer peer(port);
    peer.send(GetParam().request);
    // An accepted request leaves the connection open, and the read then ends through the 300 ms
    // idle timeout.
    const std::string answer = peer.readToEnd();
    EXPECT_TRUE(answer.starts_with(GetParam().statusLine + "\r\n")) << answer;
    EXPECT_FALSE(answer.ends_with("(open)")) << answer;
    if (!GetParam().statusLine.ends_with("200 OK")) {
        // The search starts at 1 to pass over the first status line. A second one would mean that
        // the rest of a refused request had been read as a new request.
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << "one answer, then the close";
    }
}

const std::string kRequestLine = "GET /ping HTTP/1.1\r\n";
const std::string kHeader = "X-Test: 1\r\n";

// Each case is meant to cross one limit only. In HeadOverItsSize the request line has 20 bytes and
// the four headers 60 each, 260 in all and so past 256, while each line stays under 64 and their
// number within 4. In OneHeaderLineTooMany the five headers of 11 bytes keep the head at 77 bytes,
// so only the count is exceeded. An overlong request line gets 414, and the header limits get 431.
INSTANTIATE_TEST_SUITE_P(
    Limits, HubServerHeadTest,
    ::testing::Values(
        HeadCase{"RequestLineAtTheLimit", requestLine(64) + "\r\n", "HTTP/1.1 200 OK"},
        HeadCase{"RequestLineOverTheLimit", requestLine(65) + "\r\n", "HTTP/1.1 414 URI Too Long"},
        HeadCase{"EndlessRequestLine", "GET /" + std::string(100000, 'a'),
                 "HTTP/1.1 414 URI Too Long"},
        HeadCase{"HeaderLineAtTheLimit", kRequestLine + line("X-Long: ", 64) + "\r\n",
                 "HTTP/1.1 200 OK"},
        HeadCase{"HeaderLineOverTheLimit", kRequestLine + line("X-Long: ", 65) + "\r\n",
                 "HTTP/1.1 431 Request Header Fields Too Large"},
        HeadCase{"EndlessHeaderLine", kRequestLine + "X-Long: " + std::string(100000, 'a'),
                 "HTTP/1.1 431 Request Header Fields Too Large"},
        HeadCase{"HeaderLinesAtTheLimit",
                 kRequestLine + kHeader + kHeader + kHeader + kHeader + "\r\n", "HTTP/1.1 200 OK"},
        HeadCase{"OneHeaderLineTooMany",
                 kRequestLine + kHeader + kHeader + kHeader + kHeader + kHeader + "\r\n",
                 "HTTP/1.1 431 Request Header Fields Too Large"},
        HeadCase{"EndlessHeaderLines",
                 kRequestLine +
                     [] {
                         std::string many;
                         for (int i = 0; i < 10000; ++i) {
                             many += kHeader;
                         }
                         return many;
                     }(),
                 "HTTP/1.1 431 Request Header Fields Too Large"},
        HeadCase{"HeadOverItsSize",
                 kRequestLine + line("A: ", 60) + line("B: ", 60) + line("C: ", 60) +
                     line("D: ", 60) + "\r\n",
                 "HTTP/1.1 431 Request Header Fields Too Large"},
        HeadCase{"UnreadableRequestLine", "NONSENSE\r\n" + kHeader + "\r\n",
                 "HTTP/1.1 400 Bad Request"}),
    [](const ::testing::TestParamInfo<HeadCase>& info) { return info.param.name; });

TEST_F(HubServerTest, BodiesAreReadWithinTheirBoundAndCutPastIt) {
    struct Case {
        std::string name;
        std::string framingAndBody;
        std::string ending;
    };
    const std::string large(100000, 'b');
    // The chunk size 186a0 is 100000 in hexadecimal, the length of `large`. EndlessChunkSize sends
    // digits with no line end, so no body byte is ever announced.
    const std::vector<Case> cases = {
        {"Length", "Content-Length: 1000\r\n\r\n" + std::string(1000, 'b'), "read 1000"},
        {"Chunked", "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n",
         "read 8"},
        {"LengthPastTheBound", "Content-Length: 100000\r\n\r\n" + large, "cut"},
        {"ChunkPastTheBound", "Transfer-Encoding: chunked\r\n\r\n186a0\r\n" + large, "cut"},
        {"EndlessChunkSize", "Transfer-Encoding: chunked\r\n\r\n" + std::string(100000, '1'),
         "cut"},
    };
    serve(smallLimits());
    for (const Case& c : cases) {
        // Reset so that the count of the case before cannot stand in for this one.
        bodyBytes = 0;
        Peer peer(port);
        peer.send("POST /echo HTTP/1.1\r\nConnection: close\r\n" + c.framingAndBody);
        const std::string answer = peer.readToEnd();
        EXPECT_FALSE(answer.ends_with("(open)")) << c.name;
        // With the blank line in front, the ending must be the whole response body and not just
        // its tail.
        EXPECT_TRUE(answer.ends_with("\r\n\r\n" + c.ending)) << c.name << ": " << answer;
        EXPECT_LE(bodyBytes.load(), 1024u) << c.name;
    }
}

TEST_F(HubServerTest, AnInterimAnswerGoesOutBeforeTheBodyIsAwaited) {
    serve(smallLimits());
    Peer peer(port);
    peer.send("POST /echo HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n"
              "Connection: close\r\n\r\n");
    // The body is held back until something arrives. A hub that waited for the body first would
    // send nothing here.
    ASSERT_TRUE(peer.answersWithin(3s));
    peer.send("hello");
    const std::string answer = peer.readToEnd();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n")) << answer;
    EXPECT_TRUE(answer.ends_with("read 5")) << answer;
}

TEST_F(HubServerTest, KeptAliveConnectionsTakePipelinedRequestsThenCloseWhenIdle) {
    serve(smallLimits());
    Peer peer(port);
    const std::string ping = "GET /ping HTTP/1.1\r\n\r\n";
    peer.send(ping + ping);
    ASSERT_TRUE(peer.answersWithin(3s));
    // Shorter than the 300 ms idle timeout, so the connection must still be open for the third
    // request.
    std::this_thread::sleep_for(100ms);
    peer.send(ping);
    const auto begin = Clock::now();
    const std::string answers = peer.readToEnd();
    EXPECT_LT(Clock::now() - begin, 3s) << "closed after the idle time";
    size_t count = 0;
    // Stepping on by one after each match makes the next search find the following status line.
    for (size_t at = 0; (at = answers.find("HTTP/1.1 200 OK\r\n", at)) != std::string::npos; ++at) {
        ++count;
    }
    EXPECT_EQ(count, 3u) << answers;
}

TEST_F(HubServerTest, AQuietConnectionIsClosedAfterTheIdleTime) {
    serve(smallLimits());
    Peer peer(port);
    // With no request begun, the idle close sends nothing, not even a 408.
    EXPECT_EQ(peer.readToEnd(), "");
}

TEST_F(HubServerTest, ARequestThatDripsPastItsDeadlineIsRefused) {
    HubServerLimits limits = smallLimits();
    // At one 11-byte header per 100 ms, the usual limit of four lines would be passed before the
    // 600 ms are over. Raising both head limits leaves the deadline as the only reason to refuse.
    limits.maxHeaderLines = 1000;
    limits.maxHeadBytes = 16 * 1024;
    limits.requestDeadline = 600ms;
    serve(limits);
    Peer peer(port);
    const auto begin = Clock::now();
    peer.send(kRequestLine);
    // Every line comes well within any read timeout; the head as a whole does not.
    while (!peer.answersWithin(100ms) && Clock::now() - begin < 5s) {
        peer.send(kHeader);
    }
    const std::string answer = peer.readToEnd();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 408 Request Timeout\r\n")) << answer;
    // Below the 3 s of smallLimits, so the 600 ms set here must be what ended the request.
    EXPECT_LT(Clock::now() - begin, 3s);
}

TEST_F(HubServerTest, ConnectionsPastTheCapWaitForAFreeOne) {
    HubServerLimits limits = smallLimits();
    limits.maxConnections = 2;
    // Keeps the two silent connections from timing out and giving up their places before the test
    // closes one.
    limits.idleTimeout = 10s;
    serve(limits);
    Peer first(port);
    Peer second(port);
    Peer third(port);
    // The request is sent while the hub is full; after first.close() it must be answered without
    // being sent again.
    third.send("GET /ping HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_FALSE(third.answersWithin(300ms)) << "served past the cap";
    first.close();
    EXPECT_TRUE(third.readToEnd().starts_with("HTTP/1.1 200 OK\r\n"));
}

// A user's connections beyond their share are closed at once rather than held in the queue; a
// free slot of that user is taken again.
TEST_F(HubServerTest, AUsersConnectionsBeyondTheirShareAreClosedAtOnce) {
    HubServerLimits limits = smallLimits();
    // Below the total of 8, so the share is what refuses the third. The peers belong to one
    // process and so to one user.
    limits.maxConnectionsPerUser = 2;
    limits.idleTimeout = 10s;
    serve(limits);
    Peer first(port);
    Peer second(port);
    // Gives the hub time to take the first two, so that the third is the one beyond the share.
    std::this_thread::sleep_for(100ms);
    Peer third(port);
    const auto begin = Clock::now();
    EXPECT_EQ(third.readToEnd(), "");
    EXPECT_LT(Clock::now() - begin, 2s);
    first.close();
    // Gives the hub time to notice the close and free the place.
    std::this_thread::sleep_for(100ms);
    Peer fourth(port);
    fourth.send("GET /ping HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(fourth.readToEnd().starts_with("HTTP/1.1 200 OK\r\n"));
}

// The user of a connection is the owner of the peer's socket, as the kernel records it.
TEST(LoopbackPeerUser, IsTheOwnerOfThePeersSocket) {
    const test::LoopbackListener listener;
    const int client = test::connectLoopback(listener.port());
    ASSERT_GE(client, 0);
    const int accepted = ::accept(listener.fd(), nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(loopbackPeerUser(accepted), ::geteuid());
    ::close(accepted);
    ::close(client);
    // The check above holds for any user, but only root can switch to another one, so the rest is
    // skipped otherwise.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "another user's connection needs root";
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after giving up root the process could no longer change
        // it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        // Connected after the switch, so the socket belongs to the new user. The sleep that
        // follows keeps it open while the parent looks up its owner.
        const int fd = test::connectLoopback(listener.port());
        ::sleep(3);
        ::close(fd);
        ::_exit(0);
    }
    const int fromOther = ::accept(listener.fd(), nullptr, nullptr);
    ASSERT_GE(fromOther, 0);
    EXPECT_EQ(loopbackPeerUser(fromOther), uid_t(65534));
    ::close(fromOther);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(HubServerTest, StopIsPromptWhileClientsAreSlowOrQuiet) {
    HubServerLimits limits = smallLimits();
    // With both timeouts at 30 s, only stop() can end the connections within the 3 s checked
    // below.
    limits.requestDeadline = 30s;
    limits.idleTimeout = 30s;
    serve(limits);
    const test::DrippingClients slow(port, 4, 100ms);
    Peer quiet(port);
    Peer halfway(port);
    // Three of ten announced bytes leave the handler waiting in its reader when the stop comes.
    halfway.send("POST /echo HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
    std::this_thread::sleep_for(300ms);

    const auto begin = Clock::now();
    server->stop();
    // Ready means that serve() has returned, not just that stop() has.
    EXPECT_EQ(serving.wait_for(3s), std::future_status::ready);
    EXPECT_LT(Clock::now() - begin, 3s);
    EXPECT_FALSE(quiet.readToEnd().ends_with("(open)"));
}

TEST_F(HubServerTest, ARequestBeingHandledIsAnsweredBeforeTheStopEnds) {
    serve(smallLimits());
    Peer peer(port);
    peer.send("GET /slow HTTP/1.1\r\n\r\n");
    // Waits until the handler is running, since the test is about a request already being handled
    // and not one still unread.
    slowEntered.get_future().wait();
    // Must return while the handler is still blocked, because slowRelease is set only afterwards
    // on this same thread.
    server->stop();
    EXPECT_EQ(serving.wait_for(200ms), std::future_status::timeout) << "waits for the handler";
    slowRelease.set_value();
    const std::string answer = peer.readToEnd();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
    EXPECT_TRUE(answer.ends_with("late")) << answer;
    EXPECT_EQ(serving.wait_for(3s), std::future_status::ready);
}

TEST(HubServerStart, AStopBeforeServingEndsServingAtOnce) {
    HubServer server;
    ASSERT_TRUE(server.bind(0));
    server.stop();
    // Runs on the test's own thread, so serve() must remember the earlier stop; if it did not, the
    // test would hang here.
    server.serve();
}

TEST(HubServerStart, ATakenPortCannotBeBound) {
    const test::LoopbackListener taken;
    HubServer server;
    EXPECT_FALSE(server.bind(taken.port()));
    // After a failed bind the port stays 0.
    EXPECT_EQ(server.port(), 0u);
}

} // namespace
} // namespace helper
