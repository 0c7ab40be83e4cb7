/*
 * Starts a helper process and checks, over loopback HTTP, what a caller gets from its ping, start,
 * stop and logs routes. The fixture stores a secret in a fresh directory, starts the helper on a
 * free port and holds a client that carries the secret; raw sockets are used where the exact bytes
 * of a request matter. The core's state is judged from outside in two ways: by the text of the
 * logs route and by the child processes of the helper. Tests that compare the running core first
 * start it and wait for its line in the logs, since that output arrives independently of the
 * start's answer. The last two tests start a helper of their own, because they need one without a
 * stored secret or with its port taken.
 */
#include "service/hub/hub.h"
#include "test_support.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace helper {
namespace {

using namespace std::chrono_literals;

// Stored for the helper by SetUp, carried in the Authorization headers and used to compute the
// expected proofs, so all three have to come from this one constant.
const std::string kSecret = "hub-secret-for-tests-0123456789";
// Path of the core program, set by the build. It goes into JSON bodies unescaped, so it must hold
// no quote or backslash.
const std::string kCore = CORE_BINARY;
const std::string kPlain = "text/plain; charset=utf-8";

// One connection to the hub that sends requests as they stand and reads the answers one by one.
class RawConnection {
public:
    explicit RawConnection(uint16_t port)
        : m_fd(test::connectLoopback(port)) {
        // A read gives up after 5 s without data, so a hub that never answers leads to a failed
        // expectation and not to a hanging test.
        timeval timeout{5, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawConnection() { ::close(m_fd); }

    // Sends `request` and returns the head and body of its answer; a HEAD answer has no body.
    std::string exchange(const std::string& request, bool head = false) {
        // Without a connection the answer is empty, which fails the caller's checks on the status
        // line.
        if (m_fd < 0) {
            return {};
        }
        ::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL);
        // Reads on until the blank line that ends the head is in the buffer. The search comes
        // first, so an answer left over from an earlier read is found without touching the socket;
        // once receive() gives up, `end` stays npos.
        size_t end;
        while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos && receive()) {
        }
        // No whole head came: what did arrive is handed over, so that the failure message can show
        // it, and the buffer is left empty.
        if (end == std::string::npos) {
            return std::exchange(m_buffer, {});
        }
        // Steps over the four characters of the blank line; `end` is now the length of the head.
        end += 4;
        size_t length = 0;
        // `at < end` rules out both npos and a match inside the body; 16 is the length of
        // "Content-Length: ". A HEAD answer may name a length though no body follows, and waiting
        // for that body would run into the timeout.
        if (const size_t at = m_buffer.find("Content-Length: "); !head && at < end) {
            length = std::stoul(m_buffer.substr(at + 16));
        }
        // A head without a length counts as an answer without a body. If the connection ends
        // early, the answer is simply shorter, as substr stops at the end of the buffer.
        while (m_buffer.size() < end + length && receive()) {
        }
        std::string answer = m_buffer.substr(0, end + length);
        // Only this answer is taken out. Bytes of a following one stay for the next exchange(), so
        // a surplus answer from the hub would show up there.
        m_buffer.erase(0, answer.size());
        return answer;
    }

private:
    // Adds what the socket has, up to 4096 bytes, to the buffer; false means that nothing more
    // will be waited for.
    bool receive() {
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        // Zero is a connection closed by the hub, a negative value an error or the 5 s timeout;
        // the callers treat them alike.
        if (n <= 0) {
            return false;
        }
        m_buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }

    int m_fd;
    // Bytes received but not yet returned by exchange().
    std::string m_buffer;
};

// Gives each test its own directory, port and helper process. The order of the members matters:
// `client` is built from `port`, and on destruction the helper goes before the directory it works
// in.
class HubServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before the helper starts. The file ends in a newline while the requests carry
        // the secret without one, so the tests also show that the line end is not part of the
        // secret.
        test::writeFile(dir / "hub-token", kSecret + "\n");
        helper.emplace(port, dir.path());
        // A failure here ends SetUp, and GoogleTest then skips the body of the test.
        ASSERT_TRUE(helper->waitReady());
        // Every request of this client is authorized; tests that need a caller without the secret
        // make a client of their own.
        client.set_default_headers({{"Authorization", "Bearer " + kSecret}});
    }

    // A status of 200 does not yet mean that the core runs: the body is empty on success and
    // otherwise holds the reason. The result itself is empty when no answer came.
    httplib::Result start(const std::string& path, const std::string& argument) {
        const std::string body = nlohmann_body(path, argument);
        return client.Post("/start", body, "application/json");
    }

    static std::string nlohmann_body(const std::string& path, const std::string& argument) {
        std::string body = "{\"path\":\"" + path + "\",\"arg\":\"";
        for (char c : argument) {
            if (c == '\0') {
                body += "\\u0000";
            } else {
                body += c;
            }
        }
        return body + "\"}";
    }

    std::string logs() {
        const auto result = client.Get("/logs");
        return result ? result->body : "(no answer)";
    }

    // Polls, because the core's output reaches the logs at its own pace after the start was
    // answered.
    bool logsEventually(const std::string& piece) {
        return test::waitUntil([&] { return logs().find(piece) != std::string::npos; });
    }

    // Counts every child of the helper as a core. The process ids also let a test tell an
    // untouched core from one that was restarted.
    std::vector<pid_t> cores() { return test::childrenOf(helper->pid()); }

    test::TempDir dir;
    uint16_t port = test::freeLoopbackPort();
    // Optional, so that the process is started by SetUp after the secret is written and not when
    // the fixture is built.
    std::optional<test::HelperProcess> helper;
    httplib::Client client{"127.0.0.1", port};
};

TEST_F(HubServiceTest, PingAnswersTheDigestOfTheCoreBuiltAlongside) {
    const std::string digest = test::sha256OfFile(kCore);
    // A SHA-256 has 64 hexadecimal digits; checked first so that two empty texts cannot pass as
    // equal below.
    ASSERT_EQ(digest.size(), 64u);
    httplib::Client anonymous("127.0.0.1", port);
    // Ping needs no secret, and a trailing slash, a longer path or a query still lead to it.
    // Capital letters do not, as the CapitalPing row below shows.
    for (const std::string path : {"/ping", "/ping/", "/ping/further?x=1"}) {
        const auto result = anonymous.Get(path.c_str());
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_EQ(result->body, digest) << path;
        EXPECT_EQ(result->get_header_value("Content-Type"), kPlain) << path;
    }
}

// A caller's challenge on ping and start is answered with the proof of the stored secret, so
// that the caller can tell the installed helper from another program on the port; a challenge
// that is not a short run of letters and digits gets none.
TEST_F(HubServiceTest, PingAndStartProveTheSecretForTheCallersChallenge) {
    const std::string digest = test::sha256OfFile(kCore);
    httplib::Client anonymous("127.0.0.1", port);
    const std::string challenge = "0123456789abcdefABCDEF";
    const auto ping = anonymous.Get("/ping", {{"X-Hub-Challenge", challenge}});
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->body, digest);
    // The proof is computed from the secret, the route's name, the challenge and the digest in the
    // body, so it fits this one answer only. For a start, the process id takes the digest's place.
    EXPECT_EQ(ping->get_header_value("X-Hub-Proof"),
              helper::hubProof(kSecret, "ping", challenge, digest));
    // In turn: empty, with a blank, too long at 129 letters, and with a backslash. The ping is
    // still answered; only the proof is left out.
    for (const std::string bad :
         {std::string(), std::string("a b"), std::string(129, 'a'), std::string("x\\y")}) {
        const auto answer = anonymous.Get("/ping", {{"X-Hub-Challenge", bad}});
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->has_header("X-Hub-Proof")) << bad;
    }

    // Goes through the authorized client, as start is a guarded route; the challenge is added to
    // its default headers.
    const auto started = client.Post("/start", {{"X-Hub-Challenge", challenge}},
                                     nlohmann_body(kCore, "pipe_proof"), "application/json");
    ASSERT_TRUE(started);
    // Read first, because the expected proof is computed from the very process id that the answer
    // names.
    const std::string pid = started->get_header_value("X-Core-Pid");
    ASSERT_FALSE(pid.empty());
    EXPECT_EQ(started->get_header_value("X-Hub-Proof"),
              helper::hubProof(kSecret, "start", challenge, pid));
}

// Before any start the body is the state line alone; later the core's output stands before it,
// parted by a blank line. The content type carries no charset here, unlike kPlain.
TEST_F(HubServiceTest, LogsBeforeAnyStart) {
    const auto result = client.Get("/logs");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "[helper] core_process=not_managed");
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain");
}

// One row of the refusal table: the request to send and the answer it must get.
struct Refusal {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    std::string name;
    std::string method;
    std::string path;
    // Sent as they stand; "{auth}" stands for a valid Authorization header.
    std::string headers;
    // When empty, the request goes out without a Content-Length.
    std::string body;
    int status;
    // The whole body of the answer, not just a part of it; empty for HEAD.
    std::string text;
};

// Turns a row into the bytes for the socket: request line, Host, the row's headers, a length if
// there is a body, a blank line and the body.
std::string request(const Refusal& r) {
    std::string headers = r.headers;
    if (const size_t at = headers.find("{auth}"); at != std::string::npos) {
        // The 6 characters of the placeholder give way to a header with its own line end, which is
        // why rows put the next header right behind "{auth}".
        headers.replace(at, 6, "Authorization: Bearer " + kSecret + "\r\n");
    }
    std::string text = r.method + " " + r.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    // PostPing, with the body "x", gets "Content-Length: 1".
    if (!r.body.empty()) {
        text += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    }
    return text + "\r\n" + r.body;
}

// SetUp runs for every row, so each refusal meets a new helper that has not started a core.
class HubRefusalTest : public HubServiceTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HubRefusalTest, AnswersTheRefusalAndKeepsTheConnectionInStep) {
    const Refusal& r = GetParam();
    RawConnection connection(port);
    const std::string first = connection.exchange(request(r), r.method == "HEAD");
    EXPECT_TRUE(first.starts_with("HTTP/1.1 " + std::to_string(r.status) + " ")) << first;
    EXPECT_NE(first.find("Content-Type: " + kPlain + "\r\n"), std::string::npos) << first;
    // With the blank line in front, the text must be the entire body. For HeadPing the text is
    // empty, so the answer has to end with its head.
    EXPECT_TRUE(first.ends_with("\r\n\r\n" + r.text)) << first;

    // A ping follows on the same connection: the refused request's body must not leak into it.
    const std::string second =
        connection.exchange("GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(second.starts_with("HTTP/1.1 200 OK")) << second;
    EXPECT_TRUE(second.ends_with(test::sha256OfFile(kCore))) << second;
    EXPECT_EQ(logs(), "[helper] core_process=not_managed") << "a refusal changes nothing";
}

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Refusal.
// Failure messages then show the row's name instead of the raw bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

// A body in good order, so that rows using it are refused for their method, secret or content type
// and not for their JSON.
const std::string kStartBody = "{\"path\":\"" + kCore + "\",\"arg\":\"p\"}";
const std::string kJson = "Content-Type: application/json\r\n";

// Rows differ from a good request in the point they test. The wrong secret is the right one with
// an "x" added, so a matching beginning is not enough. StartMissingArg reports column 13 because
// its body is 13 characters long and the lack is noticed at the closing brace. The large body has
// 70008 bytes, above the limit of 65536, and the ping that follows must still be answered on the
// same connection.
INSTANTIATE_TEST_SUITE_P(
    Refusals, HubRefusalTest,
    ::testing::Values(
        Refusal{"Root", "GET", "/", "", "", 405, "HTTP method not allowed"},
        Refusal{"CapitalPing", "GET", "/PING", "", "", 405, "HTTP method not allowed"},
        Refusal{"PostPing", "POST", "/ping", "", "x", 405, "HTTP method not allowed"},
        Refusal{"GetStart", "GET", "/start", "{auth}", "", 405, "HTTP method not allowed"},
        Refusal{"PostLogs", "POST", "/logs", "{auth}", "", 405, "HTTP method not allowed"},
        Refusal{"HeadPing", "HEAD", "/ping", "", "", 405, ""},
        Refusal{"PutStart", "PUT", "/start", "{auth}" + kJson, kStartBody, 405,
                "HTTP method not allowed"},
        Refusal{"DeleteStop", "DELETE", "/stop", "{auth}", "", 405, "HTTP method not allowed"},
        Refusal{"StartWithoutSecret", "POST", "/start", kJson, kStartBody, 403,
                "The request does not carry the helper's caller secret"},
        Refusal{"StartWithWrongSecret", "POST", "/start",
                "Authorization: Bearer " + kSecret + "x\r\n" + kJson, kStartBody, 403,
                "The request does not carry the helper's caller secret"},
        Refusal{"StartWithOtherScheme", "POST", "/start",
                "Authorization: Basic " + kSecret + "\r\n" + kJson, kStartBody, 403,
                "The request does not carry the helper's caller secret"},
        Refusal{"StopWithoutSecret", "POST", "/stop", "", "", 403,
                "The request does not carry the helper's caller secret"},
        Refusal{"LogsWithoutSecret", "GET", "/logs", "", "", 403,
                "The request does not carry the helper's caller secret"},
        Refusal{"StartAsPlainText", "POST", "/start", "{auth}Content-Type: text/plain\r\n",
                kStartBody, 415, "The request's content-type is not supported"},
        Refusal{"StartWithoutContentType", "POST", "/start", "{auth}", kStartBody, 415,
                "The request's content-type is not supported"},
        Refusal{"StartMissingArg", "POST", "/start", "{auth}" + kJson, "{\"path\":\"/x\"}", 400,
                "Request body deserialize error: missing field `arg` at line 1 column 13"},
        Refusal{"StartNotJson", "POST", "/start", "{auth}" + kJson, "path=/x", 400,
                "Request body deserialize error: parse error at line 1, column 1: syntax error "
                "while parsing value - invalid literal; last read: 'p'"},
        Refusal{"StartBodyTooLarge", "POST", "/start", "{auth}" + kJson,
                "[\"" + std::string(70000, 'a') + "\",\"b\"]", 413,
                "Request body read error: the body is longer than 65536 bytes"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST_F(HubServiceTest, StartRunsTheCoreAndLogsShowItsOutput) {
    const auto result = start(kCore, "pipe_1234");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "");
    EXPECT_EQ(result->get_header_value("Content-Type"), kPlain);
    // The core prints the argument it was given, so this line shows that `arg` arrived and that
    // the state line follows the output.
    EXPECT_TRUE(logsEventually("core started with pipe_1234\n\n[helper] core_process=running"))
        << logs();
    // The reply names the process that was started: the caller admits it alone.
    ASSERT_EQ(cores().size(), 1u);
    EXPECT_EQ(result->get_header_value("X-Core-Pid"), std::to_string(cores().front()));
}

TEST_F(HubServiceTest, ACopyUnderAnotherNameStartsAllTheSame) {
    const auto copy = dir / "elsewhere-core";
    // The copy has the same bytes and thus the same digest, which is what counts; the file's name
    // and folder do not.
    std::filesystem::copy_file(kCore, copy);
    const auto result = start(copy.string(), "pipe_copy");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "");
    EXPECT_TRUE(logsEventually("core started with pipe_copy")) << logs();
}

TEST_F(HubServiceTest, AnotherDigestIsRefusedAndTheRunningCoreStays) {
    ASSERT_EQ(start(kCore, "first")->body, "");
    ASSERT_TRUE(logsEventually("core started with first"));
    // Kept to be compared after the refusals: equal process ids prove that the core was neither
    // stopped nor restarted.
    const auto running = cores();

    // Of the same size, so that it is read and its digest compared.
    const auto changed = dir / "changed-core";
    std::string bytes = test::readFile(kCore);
    // One flipped bit in the last byte changes the digest and keeps the size.
    bytes.back() ^= 1;
    test::writeFile(changed, bytes);
    ::chmod(changed.c_str(), 0755);
    const std::string expected = test::sha256OfFile(kCore);
    const auto result = start(changed.string(), "second");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, digestMismatchText(test::sha256OfFile(changed), expected));

    // A file that does not exist is answered with the same text, only with an empty digest in
    // place of the file's own.
    const auto missing = start((dir / "missing").string(), "third");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->body, digestMismatchText("", expected));

    EXPECT_EQ(cores(), running);
    // The first start's output is still the last thing in the logs, so neither refusal added a
    // line.
    EXPECT_TRUE(logs().ends_with("core started with first\n\n[helper] core_process=running"));
}

TEST_F(HubServiceTest, AFileOfAnotherSizeIsRefusedWithoutACopy) {
    ASSERT_EQ(start(kCore, "first")->body, "");
    ASSERT_TRUE(logsEventually("core started with first"));
    const auto running = cores();
    // A copy can no longer be made: a file that reached the copy would be answered so.
    std::filesystem::remove_all(dir / "cores");
    // A plain file now stands where the folder for copies was, which blocks new copies even for
    // root. This has to come after the first start, which needs the folder.
    test::writeFile(dir / "cores", "");

    const std::string core = test::readFile(kCore);
    const std::string expected = test::sha256OfFile(kCore);
    // Each maker writes a file whose size differs from the core's, by one byte in the first two
    // cases.
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> cases = {
        {"longer", [&](const std::string& path) { test::writeFile(path, core + "x"); }},
        {"shorter", [&](const std::string& path) { test::writeFile(path, core.substr(1)); }},
        {"empty", [&](const std::string& path) { test::writeFile(path, ""); }},
        {"sparse",
         [&](const std::string& path) {
             test::writeFile(path, core);
             // Extends the file to 2^34 bytes, 16 GiB, with almost no disk space used. Hashing or
             // copying that much would take far longer than a refusal by size.
             std::filesystem::resize_file(path, uint64_t{1} << 34);
         }},
    };
    for (const auto& [name, make] : cases) {
        const std::string path = (dir / name).string();
        make(path);
        const auto result = start(path, "second");
        ASSERT_TRUE(result) << name;
        // The digest in the text is empty, as the file is refused before one is computed.
        EXPECT_EQ(result->body, digestMismatchText("", expected)) << name;
    }
    EXPECT_EQ(cores(), running);
    EXPECT_TRUE(logs().ends_with("core started with first\n\n[helper] core_process=running"));

    // The right size reaches the copy, which fails.
    const auto same = start(kCore, "third");
    ASSERT_TRUE(same);
    // The cause after the colon is left open.
    EXPECT_TRUE(same->body.starts_with("unable to make a private copy of the core: "))
        << same->body;
}

TEST_F(HubServiceTest, ArgumentWithNulIsRefusedBeforeTheCoreIsTouched) {
    ASSERT_EQ(start(kCore, "first")->body, "");
    ASSERT_TRUE(logsEventually("core started with first"));
    const auto running = cores();

    // The length 3 is needed: built from the literal alone, the string would end at the NUL and
    // hold just "a".
    const auto result = start(kCore, std::string("a\0b", 3));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "nul byte found in provided data");
    EXPECT_EQ(cores(), running);
    // Unlike a digest mismatch, this refusal does leave a line in the logs.
    EXPECT_TRUE(
        logs().ends_with("nul byte found in provided data\n\n[helper] core_process=running"));
}

TEST_F(HubServiceTest, StopEndsTheCore) {
    // Stopping with no core running is a success too.
    const auto none = client.Post("/stop");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 200);
    EXPECT_EQ(none->body, "");

    ASSERT_EQ(start(kCore, "to-stop")->body, "");
    ASSERT_TRUE(logsEventually("core started with to-stop"));
    const auto running = cores();
    ASSERT_EQ(running.size(), 1u);

    const auto result = client.Post("/stop");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "");
    // Checked without waiting, because stop may answer only once the process is gone.
    EXPECT_FALSE(test::processExists(running.front())) << "ended before the answer";
    // The output of the ended core stays readable; only the state line changes.
    EXPECT_TRUE(logs().ends_with("core started with to-stop\n\n[helper] core_process=not_managed"));
}

TEST_F(HubServiceTest, StartReplacesTheRunningCore) {
    ASSERT_EQ(start(kCore, "one")->body, "");
    ASSERT_TRUE(logsEventually("core started with one"));
    const auto first = cores();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(start(kCore, "two")->body, "");
    // No wait here either: the second start answers after the first core has ended.
    EXPECT_FALSE(test::processExists(first.front()));
    EXPECT_TRUE(logsEventually("core started with two")) << logs();
    EXPECT_EQ(cores().size(), 1u);
}

TEST_F(HubServiceTest, ConcurrentStartsLeaveOneCore) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([this, i] {
            // Each thread has its own connection, so that the three starts can overlap at the hub.
            httplib::Client own("127.0.0.1", port);
            own.set_default_headers({{"Authorization", "Bearer " + kSecret}});
            const auto result = own.Post("/start", nlohmann_body(kCore, "c" + std::to_string(i)),
                                         "application/json");
            EXPECT_TRUE(result && result->body.empty());
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // All three starts succeeded, each replacing the core before it. Which one is left depends on
    // timing, so only the number is checked.
    EXPECT_EQ(cores().size(), 1u);
}

TEST_F(HubServiceTest, TerminationStopsTheHubThenTheCoreThenEnds) {
    ASSERT_EQ(start(kCore, "last")->body, "");
    ASSERT_TRUE(logsEventually("core started with last"));
    // Saved now, since the helper's children can no longer be listed once the helper has ended.
    const auto running = cores();
    ASSERT_EQ(running.size(), 1u);

    // An orderly end has exit code 0; the core must be gone with the helper and not live on
    // without it.
    EXPECT_EQ(helper->terminate(), 0);
    EXPECT_FALSE(test::processExists(running.front()));
    EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/ping"));
}

// A ping on a fresh connection that waits at most 2 s for its answer, as the client does.
bool pingAnswers(uint16_t port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2s);
    client.set_read_timeout(2s);
    const auto result = client.Get("/ping");
    return result && result->status == 200 && result->body == test::sha256OfFile(kCore);
}

TEST_F(HubServiceTest, MemoryStaysBoundedWhileAPeerSendsAnEndlessHead) {
    const size_t limit = 64 * 1024 * 1024;
    // Two ways to make a head endless: one header line that never ends, and short lines without
    // number. A limit on the line length alone would miss the second.
    const std::vector<std::pair<std::string, std::string>> floods = {
        {"GET /ping HTTP/1.1\r\nX-Endless: ", "a"},
        {"GET /ping HTTP/1.1\r\n", "X-Many: 1\r\n"},
    };
    for (const auto& [start, piece] : floods) {
        // Taken anew for each flood, as a peak never falls: growth from the first flood is already
        // part of the second's starting value, and the difference below cannot go negative.
        const size_t before = test::peakMemoryKiB(helper->pid());
        ASSERT_GT(before, 0u);
        const size_t sent = test::flood(port, start, piece, limit);
        // Fewer than the 64 MiB on offer were taken, so the hub stopped reading or closed the
        // connection.
        EXPECT_LT(sent, limit) << piece << ": the hub took everything";
        const size_t after = test::peakMemoryKiB(helper->pid());
        EXPECT_LT(after - before, 32u * 1024)
            << piece << ": peak grew by " << after - before << " KiB";
        EXPECT_TRUE(pingAnswers(port)) << piece;
    }
}

TEST_F(HubServiceTest, TooManyHeaderLinesAreRefused) {
    std::string headers;
    for (int i = 0; i < 1000; ++i) {
        headers += "X-Many-" + std::to_string(i) + ": 1\r\n";
    }
    RawConnection connection(port);
    const std::string answer =
        connection.exchange("GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 431 Request Header Fields Too Large\r\n")) << answer;
    // Here the connection is given up, unlike after the refusals in the table, so the next ping
    // uses a new one.
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
    EXPECT_TRUE(pingAnswers(port));
}

TEST_F(HubServiceTest, PingAnswersWhileSlowClientsDrip) {
    // Fewer than one user's share, so that this user's own ping has a slot.
    const test::DrippingClients slow(port, 6, 2s);
    ASSERT_EQ(slow.connected(), 6u);
    std::this_thread::sleep_for(300ms); // The hub takes them all in.
    ASSERT_TRUE(pingAnswers(port));
    // Start and logs must get through as well, not just the ping.
    ASSERT_EQ(start(kCore, "while-dripping")->body, "");
    EXPECT_TRUE(logsEventually("core started with while-dripping")) << logs();
}

// One local user cannot keep another's requests waiting: with 32 dripping connections of this
// user, and then 160 that reconnect as soon as they are closed, a ping of another user is
// answered in time. The client waits two seconds; the limit here is twice that, for a loaded
// machine running the sanitizers, and still far below what a starved request would wait.
TEST_F(HubServiceTest, OneUsersConnectionsNeverStarveAnotherUser) {
    constexpr auto kLimit = 4s;
    // A trial before any load: no value means that the test cannot act as user 65534, which is a
    // reason to skip and not a failure.
    if (!test::pingAnsweredAs(65534, port, kLimit).has_value()) {
        GTEST_SKIP() << "acting as a second user needs root";
    }
    const test::DrippingClients slow(port, 32, 1s);
    std::this_thread::sleep_for(300ms);
    // Compared with true, so that a late answer and a ping that could not be made both fail.
    EXPECT_EQ(test::pingAnsweredAs(65534, port, kLimit), true);
    // Comes on top of the 32 slow connections, which stay open until the end of the test.
    const test::ReconnectingClients storm(port, 160);
    std::this_thread::sleep_for(500ms);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(test::pingAnsweredAs(65534, port, kLimit), true) << i;
    }
    // The connections beyond this user's share were closed at once and came back: more were
    // opened than the storm holds (how soon depends on the machine's speed).
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Ends as soon as one reconnection is seen; the 20 s are spent only if none comes.
    while (storm.opened() <= 160u && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_GT(storm.opened(), 160u);
}

TEST_F(HubServiceTest, TerminationIsPromptWhileSlowClientsDrip) {
    const test::DrippingClients slow(port, 12, 2s);
    // With 60 s in place of 2 s, these four stay quiet far longer than the 5 s allowed below, so
    // the end cannot hinge on their next bytes.
    const test::DrippingClients quiet(port, 4, 60s);
    std::this_thread::sleep_for(300ms);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(helper->terminate(), 0);
    // Far below the request deadline, which would otherwise end the slow requests.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

TEST(HubServiceStart, WithoutAStoredSecretEveryGuardedRouteRefuses) {
    test::TempDir dir;
    const uint16_t port = test::freeLoopbackPort();
    // No hub-token was written, unlike in the fixture: guarded routes must then refuse every
    // caller, while ping keeps working.
    test::HelperProcess helper(port, dir.path());
    ASSERT_TRUE(helper.waitReady());
    httplib::Client client("127.0.0.1", port);
    client.set_default_headers({{"Authorization", "Bearer "}});
    EXPECT_EQ(client.Get("/logs")->status, 403);
    EXPECT_EQ(client.Post("/stop")->status, 403);
    const auto ping = client.Get("/ping", {{"X-Hub-Challenge", "c0ffee"}});
    EXPECT_EQ(ping->status, 200);
    // Nothing to prove with.
    EXPECT_FALSE(ping->has_header("X-Hub-Proof"));
}

TEST(HubServiceStart, TakenPortEndsTheServiceWithCodeOne) {
    test::TempDir dir;
    // Holds the port from before the helper starts until after it has ended, so the helper cannot
    // get it by trying again.
    const test::LoopbackListener taken;
    test::HelperProcess helper(taken.port(), dir.path());
    EXPECT_EQ(helper.waitExit(), 1);
}

} // namespace
} // namespace helper
