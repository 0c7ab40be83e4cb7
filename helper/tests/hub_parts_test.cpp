/*
 * Table tests for the hub's small building blocks that need no running server: route matching,
 * media types, message texts, the keyed proof, the log ring, line splitting, UTF-8 repair and
 * helper settings. Most are pure functions checked by input and exact output. LogRing and
 * LineSplitter hold state between calls, so their tests also fix what a sequence of calls leaves
 * behind. Several expected texts are compared byte for byte, so a change of wording or separators
 * shows up here.
 */
#include "service/helper_settings.h"
#include "service/hub/core_status.h"
#include "service/hub/hub.h"
#include "service/hub/line_splitter.h"
#include "service/hub/log_ring.h"
#include "service/hub/media_type.h"
#include "service/utf8.h"

#include <gtest/gtest.h>

namespace helper {
namespace {

TEST(HubRoutes, MethodAndFirstPathSegmentChooseTheRoute) {
    struct Case {
        std::string method;
        std::string path;
        HubRoute route;
    };
    // Whatever follows the first segment is ignored, but the segment itself must match in full and
    // in case. \"//ping\" finds no route because its first segment is empty. A known path under
    // the wrong method gives None too, HEAD on a GET route included.
    const std::vector<Case> cases = {
        {"GET", "/ping", HubRoute::Ping},
        {"GET", "/ping/", HubRoute::Ping},
        {"GET", "/ping/more/x", HubRoute::Ping},
        {"GET", "/logs", HubRoute::Logs},
        {"POST", "/start", HubRoute::Start},
        {"POST", "/start/x", HubRoute::Start},
        {"POST", "/stop", HubRoute::Stop},
        {"GET", "/", HubRoute::None},
        {"GET", "", HubRoute::None},
        {"GET", "/PING", HubRoute::None},
        {"GET", "/pingx", HubRoute::None},
        {"GET", "//ping", HubRoute::None},
        {"GET", "/start", HubRoute::None},
        {"GET", "/stop", HubRoute::None},
        {"POST", "/ping", HubRoute::None},
        {"POST", "/logs", HubRoute::None},
        {"HEAD", "/ping", HubRoute::None},
        {"PUT", "/start", HubRoute::None},
        {"OPTIONS", "/ping", HubRoute::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchRoute(c.method, c.path), c.route) << c.method << " " << c.path;
    }
}

TEST(HubRoutes, JsonMediaTypes) {
    // Type and subtype are compared without regard to case, and white space may surround the
    // semicolons. The parameters must be well formed although their meaning does not matter: a
    // missing value, an unclosed quote or a non-ASCII byte makes the whole value fail.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"application/json", true},
        {"Application/JSON", true},
        {"application/json; charset=utf-8", true},
        {"application/json;charset=\"utf-8\"", true},
        {"application/json ;\tcharset=utf-8 ; q=1", true},
        {"text/plain", false},
        {"application/jsonx", false},
        {"application/problem+json", false},
        {"application/json+x", false},
        {"application", false},
        {"application/", false},
        {"/json", false},
        {"application/json; charset", false},
        {"application/json; charset=", false},
        {"application/json; a=\"open", false},
        {"application/json x", false},
        {"application/json\x01", false},
        {"application/json; n=caf\xc3\xa9", false},
        {"", false},
    };
    for (const auto& [value, json] : cases) {
        EXPECT_EQ(isJsonMediaType(value), json) << value;
    }
}

TEST(HubRoutes, DigestMismatchText) {
    // An empty digest is put in as it is, leaving nothing between the colon's space and the full
    // stop.
    EXPECT_EQ(digestMismatchText("", "abc"),
              "The SHA256 hash of the program requesting execution is: . The helper program only "
              "allows execution of applications with the SHA256 hash: abc.");
    EXPECT_EQ(digestMismatchText("12", "34"),
              "The SHA256 hash of the program requesting execution is: 12. The helper program only "
              "allows execution of applications with the SHA256 hash: 34.");
}

// The proof that the hub holds the caller secret, checked against Python's hmac module:
//   hmac.new(secret, route + b"\n" + challenge + b"\n" + answer, hashlib.sha256).hexdigest()
TEST(HubRoutes, ProofIsTheKeyedDigestOfRouteChallengeAndAnswer) {
    EXPECT_EQ(
        helper::hubProof("caller-secret-0123", "ping", std::string(64, '0'), std::string(64, 'a')),
        "c48e40bb5deeb6959c7507074c07f1f97c78f3e4f74ac577fcf6dfa328b12de9");
    // A different route with short values shows that the challenge and the answer need not be 64
    // characters long.
    EXPECT_EQ(helper::hubProof("caller-secret-0123", "start", "c0ffee", "4242"),
              "746db7dcd4a3934af7dbedb67306336fab6307866e8ab9fd8562f3871cba9717");
}

TEST(CoreStatus, Texts) {
    using Kind = CoreState::Kind;
    // The flag in the second member tells a signal from an exit code. Exit codes up to 2147483647,
    // the largest signed 32-bit value, are expected in decimal; 0xC0000005 has the top bit set and
    // is expected in hexadecimal.
    const std::vector<std::pair<CoreState, std::string>> cases = {
        {{Kind::NotManaged, {}, {}}, "core_process=not_managed"},
        {{Kind::Running, {}, {}}, "core_process=running"},
        {{Kind::Exited, {false, 0}, {}}, "core_process=exited status=exit code: 0"},
        {{Kind::Exited, {false, 2147483647}, {}},
         "core_process=exited status=exit code: 2147483647"},
        {{Kind::Exited, {false, 0xC0000005}, {}},
         "core_process=exited status=exit code: 0xc0000005"},
        {{Kind::Exited, {true, 9}, {}}, "core_process=exited status=signal: 9 (SIGKILL)"},
        {{Kind::StatusError, {}, "No child processes (os error 10)"},
         "core_process=status_error error=No child processes (os error 10)"},
    };
    for (const auto& [state, text] : cases) {
        EXPECT_EQ(coreStatusText(state), text);
    }
}

TEST(LogRing, KeepsTheNewestEntriesEachEndedByALineFeed) {
    LogRing ring;
    ring.push("");
    EXPECT_EQ(ring.entries(), std::vector<std::string>{"\n"});
    for (int i = 1; i <= 101; ++i) {
        ring.push("line " + std::to_string(i));
    }
    std::vector<std::string> expected;
    for (int i = 2; i <= 101; ++i) {
        expected.push_back("line " + std::to_string(i) + "\n");
    }
    EXPECT_EQ(ring.entries(), expected);
}

TEST(LogRing, LogsTextJoinsEntriesAndAddsTheStatus) {
    const std::string status = "core_process=running";
    // Entries already end in a line feed and are joined with one more, which leaves a blank line
    // between them. If they hold nothing but white space, Unicode spaces such as U+3000 and U+00A0
    // included, they are dropped together. One entry with text keeps the blank ones as well.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "[helper] core_process=running"},
        {{"alpha\n", "beta\n"}, "alpha\n\nbeta\n\n[helper] core_process=running"},
        {{"x\n"}, "x\n\n[helper] core_process=running"},
        {{"\n", " \t\n", "\xe3\x80\x80\xc2\xa0\n"}, "[helper] core_process=running"},
        {{"\n", "y\n"}, "\n\ny\n\n[helper] core_process=running"},
    };
    for (const auto& [entries, text] : cases) {
        EXPECT_EQ(formatLogsText(entries, status), text);
    }
}

TEST(LineSplitter, CutsLinesAcrossChunks) {
    struct Case {
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
    };
    const std::string replacement = "\xef\xbf\xbd";
    // A carriage return is removed only right before a line feed, even when the two come in
    // different chunks; elsewhere, or at the end of the input, it stays. UTF-8 is repaired on
    // whole lines rather than on chunks, so a character split as E2 82 | AC survives. Input
    // without any bytes gives no line at all.
    const std::vector<Case> cases = {
        {{"a\nb\n"}, {"a", "b"}},
        {{"a\r\nb"}, {"a", "b"}},
        {{"a\rb\n"}, {"a\rb"}},
        {{"a", "b\n", "c"}, {"ab", "c"}},
        {{"a\r", "\n"}, {"a"}},
        {{"a\r\nlast\r"}, {"a", "last\r"}},
        {{"\n", "\r\n"}, {"", ""}},
        {{"x\xffy\n", "next\n"}, {"x" + replacement + "y", "next"}},
        {{"\xe2\x82", "\xac\n"}, {"\xe2\x82\xac"}},
        {{"", ""}, {}},
    };
    for (const Case& c : cases) {
        // The splitter carries an unfinished line from one feed to the next, so each case needs
        // its own.
        LineSplitter splitter;
        std::vector<std::string> lines;
        const auto collect = [&](std::string line) { lines.push_back(std::move(line)); };
        for (const std::string& chunk : c.chunks) {
            splitter.feed(chunk, collect);
        }
        // Hands out a last line that had no line feed; without this call \"c\" in the fourth case
        // would be lost.
        splitter.finish(collect);
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.chunks);
    }
}

TEST(Utf8, InvalidSequencesAreReplacedPerMaximalSubpart) {
    const std::string r = "\xef\xbf\xbd";
    // A sequence cut short counts as one error: F0 9F 98 gives one replacement. Where the second
    // byte is already impossible, each byte counts alone: ED A0 80 would be a surrogate and gives
    // three, F4 90 80 80 lies above U+10FFFF and gives four. The literal with \"b\" is split
    // because a hex escape would take in the b as another digit.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"a\xe2\x82"
         "b",
         "a" + r + "b"},
        {"\xe2\x82", r},
        {"\xed\xa0\x80", r + r + r},
        {"\xc0\x80", r + r},
        {"\xf4\x90\x80\x80", r + r + r + r},
        {"\xf0\x9f\x98", r},
        {"\x80", r},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(toValidUtf8(in), out) << testing::PrintToString(in);
        // Repair changes each invalid input in the table and leaves the valid ones alone, so
        // equality doubles as the expected validity.
        EXPECT_EQ(isValidUtf8(in), in == out) << testing::PrintToString(in);
    }
}

TEST(Utf8, WhiteSpaceIsUnicodeWhiteSpace) {
    // The third case is made of U+00A0, U+3000, U+2028 and U+0085. An invalid byte such as FF
    // counts as text.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {" \t\r\n\v\f", false},
        {"\xc2\xa0\xe3\x80\x80\xe2\x80\xa8\xc2\x85", false},
        {"x", true},
        {" \xe2\x80\x8b", true}, // A zero-width space is not white space.
        {"\xff", true},
    };
    for (const auto& [text, hasText] : cases) {
        EXPECT_EQ(hasNonWhiteSpace(text), hasText) << testing::PrintToString(text);
    }
}

TEST(Settings, PortText) {
    // A leading plus sign and leading zeros are accepted, and so is port 0.
    const std::vector<std::pair<std::string, uint16_t>> valid = {
        {"28191", 28191}, {"0", 0}, {"65535", 65535}, {"+80", 80}, {"00080", 80}};
    for (const auto& [text, port] : valid) {
        EXPECT_EQ(parsePort(text), port) << text;
    }
    // Digits that exceed 16 bits are reported as too large, whereas a minus sign or a space is an
    // invalid digit, so \"-1\" is not a range error.
    const std::vector<std::pair<std::string, std::string>> invalid = {
        {"", "cannot parse integer from empty string"},
        {"65536", "number too large to fit in target type"},
        {"99999999999", "number too large to fit in target type"},
        {"8o", "invalid digit found in string"},
        {"-1", "invalid digit found in string"},
        {" 80", "invalid digit found in string"},
        {"+", "invalid digit found in string"},
    };
    for (const auto& [text, reason] : invalid) {
        try {
            parsePort(text);
            // Reached only if parsePort returns; without it, an accepted bad value would pass
            // unnoticed.
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), reason) << text;
        }
    }
}

TEST(Settings, NamesDerivedFromTheBrand) {
    const HelperSettings settings{
        "com.example.client", "ExampleHelper.com.example.client", "1", "0123456789abcdef0123", 1024,
        std::nullopt};
    EXPECT_EQ(settings.displayName(), "com.example.client TUN Helper");
    EXPECT_EQ(settings.description(), "TUN helper for com.example.client");
    // Only the first 16 characters of the 20-character value go into the file name.
    EXPECT_EQ(settings.copyFileName(), "helper-0123456789abcdef");
    EXPECT_EQ(settings.helperDirectory("/var/lib"), "/var/lib/VarnelHelper/com.example.client");
}

} // namespace
} // namespace helper
