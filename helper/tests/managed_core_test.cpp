/*
 * These tests drive one ManagedCore with small shell scripts as the managed process and observe it
 * through state(), logsText() and the process table. A script's standard error becomes log
 * entries, and its exit or its replacement changes the state. Output and exit are noticed
 * asynchronously, so the tests poll for them, whereas the effects of stop() and replace() are
 * checked as soon as the call returns.
 */
#include "service/hub/managed_core.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace helper {
namespace {

using namespace std::chrono_literals;

class ManagedCoreTest : public ::testing::Test {
protected:
    // An executable shell script; its one argument arrives as $1.
    std::filesystem::path script(const std::string& name, const std::string& body) {
        const auto path = dir / name;
        test::writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // The result is an empty string on success and the error text otherwise, so callers compare it
    // with "".
    std::string start(const std::filesystem::path& program, const std::string& argument = "x") {
        return core.replace(program, program.string(), argument);
    }

    CoreState::Kind waitForState(CoreState::Kind kind) {
        // The result of the wait is dropped on purpose: the state is read again, so a timeout
        // appears in the caller's comparison as the state actually reached.
        test::waitUntil([&] { return core.state().kind == kind; });
        return core.state().kind;
    }

    // The pid that a script reported with "pid $$".
    pid_t reportedPid() {
        // Zero remains if no script reports in time, which is why callers assert a value above 0
        // before using it.
        pid_t pid = 0;
        test::waitUntil([&] {
            for (const std::string& entry : logs()) {
                if (entry.starts_with("pid ")) {
                    pid = std::stoi(entry.substr(4));
                    return true;
                }
            }
            return false;
        });
        return pid;
    }

    // Splits the log text at the blank line that follows each entry. The closing status line has
    // no such separator and is left out: "a\n\nb\n\n[helper] ..." yields a and b, and a text with
    // only the status line yields an empty vector.
    std::vector<std::string> logs() {
        const std::string text = core.logsText();
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\n\n", start)) != std::string::npos; start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    // Declared before the core so that it is destroyed after it, which keeps the scripts on disk
    // for as long as a core may exist.
    test::TempDir dir;
    ManagedCore core{ManagedCore::StopLimits{300ms, 5000ms}};
};

TEST_F(ManagedCoreTest, NothingManagedAtFirst) {
    EXPECT_EQ(core.logsText(), "[helper] core_process=not_managed");
    // Stopping with nothing managed must be harmless and leave the same status.
    core.stop();
    EXPECT_EQ(core.logsText(), "[helper] core_process=not_managed");
}

TEST_F(ManagedCoreTest, StandardErrorLinesReachTheRingAndUnreadableBytesDoNotStopIt) {
    const auto program = script(
        "core", "printf 'started %s\\r\\nmid\\rdle\\n\\n\\377\\376 bad\\nafter\\n' \"$1\" >&2\n"
                "echo 'standard output is not captured'\n"
                "printf 'last without line feed' >&2");
    EXPECT_EQ(start(program, "pipe_7"), "");
    ASSERT_EQ(waitForState(CoreState::Kind::Exited), CoreState::Kind::Exited);
    // The exit can be noticed before the last output has been read, so the final line needs its
    // own wait.
    ASSERT_TRUE(test::waitUntil([&] { return core.logsText().find("last") != std::string::npos; }));
    // The carriage return before a line feed is dropped, but the one inside "mid\rdle" stays. An
    // empty line is an entry too, the bytes \377 and \376 each become U+FFFD (ef bf bd), and the
    // unterminated last line is kept.
    EXPECT_EQ(core.logsText(), "started pipe_7\n\n"
                               "mid\rdle\n\n"
                               "\n\n"
                               "\xef\xbf\xbd\xef\xbf\xbd bad\n\n"
                               "after\n\n"
                               "last without line feed\n\n"
                               "[helper] core_process=exited status=exit code: 0");
    core.stop();
    EXPECT_TRUE(core.logsText().ends_with("\n[helper] core_process=not_managed"));
}

TEST_F(ManagedCoreTest, ExitStatusStaysUntilTheNextStop) {
    struct Case {
        std::string body;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"exit 3", "core_process=exited status=exit code: 3"},
        {"kill -SEGV $$", "core_process=exited status=signal: 11 (SIGSEGV)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(start(script("core", c.body)), "");
        waitForState(CoreState::Kind::Exited);
        EXPECT_EQ(coreStatusText(core.state()), c.status);
        // The system hands out a child's exit status only once, so the second query must be
        // answered from a remembered value.
        EXPECT_EQ(coreStatusText(core.state()), c.status) << "asked twice";
        core.stop();
        EXPECT_EQ(core.state().kind, CoreState::Kind::NotManaged);
    }
}

TEST_F(ManagedCoreTest, StopEndsACoreThatIgnoresTheRequestToEnd) {
    // An ignored signal stays ignored across exec, so sleep ignores TERM as well. The exec also
    // keeps the pid that $$ reported, so the pid checked later is that of the sleeping process.
    EXPECT_EQ(start(script("core", "echo pid $$ >&2\ntrap '' TERM\nexec sleep 60")), "");
    const pid_t pid = reportedPid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(core.state().kind, CoreState::Kind::Running);
    core.stop();
    EXPECT_FALSE(test::processExists(pid));
    EXPECT_EQ(core.state().kind, CoreState::Kind::NotManaged);
}

TEST_F(ManagedCoreTest, ReplaceEndsTheOldCoreBeforeTheNewOneStarts) {
    EXPECT_EQ(start(script("old", "echo pid $$ >&2\nexec sleep 60")), "");
    const pid_t old = reportedPid();
    ASSERT_GT(old, 0);
    EXPECT_EQ(start(script("new", "exec sleep 60")), "");
    // There is no polling here: the old process must be gone by the time replace() returns.
    EXPECT_FALSE(test::processExists(old));
    EXPECT_EQ(core.state().kind, CoreState::Kind::Running);
}

TEST_F(ManagedCoreTest, FailedStartIsLoggedAndLeavesTheSlotEmpty) {
    EXPECT_EQ(start(script("old", "exec sleep 60")), "");
    // The old core is ended before the new program is tried, so a failed start leaves nothing
    // running instead of falling back to the old core.
    const std::string text = start(dir / "missing");
    EXPECT_EQ(text, "No such file or directory (os error 2)");
    EXPECT_EQ(core.state().kind, CoreState::Kind::NotManaged);
    EXPECT_EQ(logs().back(), text);
    EXPECT_EQ(test::childrenOf(::getpid()), std::vector<pid_t>{}) << "the old core was ended";
}

TEST_F(ManagedCoreTest, ConcurrentStartsLeaveOneCore) {
    const auto program = script("core", "exec sleep 60");
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // Each call must report success, even though three of the four cores are ended again by a
        // later call.
        threads.emplace_back([&] { EXPECT_EQ(start(program), ""); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(test::childrenOf(::getpid()).size(), 1u);
    core.stop();
    EXPECT_EQ(test::childrenOf(::getpid()), std::vector<pid_t>{});
}

TEST_F(ManagedCoreTest, CoreGetsNoDescriptorsOfTheService) {
    // A descriptor of the service that is not marked close-on-exec (as the HTTP server's
    // sockets are not) must still stay out of the core.
    const int kept = 50;
    // dup2 leaves close-on-exec off on the new descriptor, so a plain exec would pass number 50
    // on. The script receives "50" as $1 and looks for it under its own /proc entry.
    ASSERT_EQ(::dup2(STDIN_FILENO, kept), kept);
    const auto program =
        script("core", "if [ -e /proc/$$/fd/$1 ]; then echo leaked >&2; else echo clean >&2; fi");
    EXPECT_EQ(start(program, std::to_string(kept)), "");
    waitForState(CoreState::Kind::Exited);
    ::close(kept);
    // front() needs at least one entry, and the exit may be seen before the script's output has
    // been read.
    test::waitUntil([&] { return !logs().empty(); });
    EXPECT_EQ(logs().front(), "clean");
}

} // namespace
} // namespace helper
