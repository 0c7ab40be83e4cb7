/*
 * These tests cover the Linux service code in two layers. The SystemdUnit tests are pure string
 * checks: a unit file is generated, its description is replaced, and property text is parsed into
 * a state and exit code. The LinuxServiceManager tests use real kernel objects instead, namely
 * loopback sockets, a directory under /tmp and a spawned child process. Those tests depend on the
 * order of their steps, because a connection must be half closed or a program already running
 * before the manager or the copy is exercised.
 */
#include "service/error_chain.h"
#include "service/windows/linux_service_manager.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace helper {
namespace {

TEST(SystemdUnit, RunsTheCopyQuotedAndStopsOnlyTheMainProcess) {
    const ServiceConfig config{"ExampleHelper.x", "x TUN Helper",
                               "/var/lib/Varnel Helper/x/helper-\"50%\"\\"};
    EXPECT_EQ(systemdUnitText(config, "TUN helper for x"),
              "# x TUN Helper\n"
              "[Unit]\n"
              "Description=TUN helper for x\n"
              "\n"
              "[Service]\n"
              "Type=notify\n"
              "ExecStart=\"/var/lib/Varnel Helper/x/helper-\\\"50%%\\\"\\\\\"\n"
              "KillMode=mixed\n"
              "Restart=no\n"
              "\n"
              "[Install]\n"
              "WantedBy=multi-user.target\n");
}

TEST(SystemdUnit, DescriptionIsReplacedInPlace) {
    const ServiceConfig config{"ExampleHelper.x", "x TUN Helper", "/opt/helper"};
    const std::string unit = systemdUnitText(config, "x TUN Helper");
    // The line feed has to become a space, since a raw one would end the Description line and turn
    // "for x" into a line of its own. Comparing whole units also shows that the heading comment
    // and the other settings stay untouched.
    const std::string changed = withUnitDescription(unit, "TUN helper\nfor x");
    EXPECT_EQ(changed, systemdUnitText(config, "TUN helper for x"));
}

TEST(SystemdUnit, StatusOfTheUnit) {
    struct Case {
        std::string output;
        uint32_t state;
        ServiceExitCode exit;
    };
    // States are 4 for active, 2 for activating, 3 for deactivating, 1 for inactive or failed, and
    // 0 for an unknown word or empty output. ExecMainCode tells how to read ExecMainStatus: 1 is a
    // normal exit, so status 1 stays 1; 2 is death by signal, so signal 9 becomes 128 + 9 = 137.
    const std::vector<Case> cases = {
        {"ActiveState=active\nExecMainCode=0\nExecMainStatus=0\n", 4, {}},
        {"ActiveState=activating\n", 2, {}},
        {"ActiveState=deactivating\n", 3, {}},
        {"ActiveState=inactive\nExecMainCode=1\nExecMainStatus=0\n", 1, {}},
        {"ActiveState=failed\nExecMainCode=1\nExecMainStatus=1\n", 1, {true, 1}},
        {"ActiveState=failed\nExecMainCode=2\nExecMainStatus=9\n", 1, {true, 137}},
        {"ActiveState=maintenance\n", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        const ServiceStatus status = parseSystemdStatus(c.output);
        EXPECT_EQ(status.state, c.state) << c.output;
        EXPECT_EQ(status.exitCode, c.exit) << c.output;
    }
}

TEST(LinuxServiceManager, ProbeSeesAListenerButNotClosedConnections) {
    LinuxServiceManager manager;
    // Set up as the hub's listener is, so that its connections do not hold the port either.
    test::LoopbackListener listener(setListenerOptions);
    const uint16_t port = listener.port();

    const auto taken = manager.probePort(port);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->osCode, EADDRINUSE);

    // A connection that the listener's side closed first lingers; it must not block the port.
    const int client = test::connectLoopback(port);
    ASSERT_GE(client, 0);
    ::close(::accept(listener.fd(), nullptr, nullptr));
    // The client stays open until after the probe, so the accepted connection is still half closed
    // on this port when it is probed.
    listener.close();
    EXPECT_FALSE(manager.probePort(port));
    ::close(client);
}

TEST(LinuxServiceManager, ProtectedDirectoryIsOwnedAndNotWritableByOthers) {
    LinuxServiceManager manager;
    // mkdtemp writes the generated name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/helper-protect-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const std::filesystem::path dir = pattern;
    std::filesystem::permissions(dir, std::filesystem::perms(0777));
    EXPECT_EQ(manager.protectDirectory(dir), 0);
    EXPECT_EQ(std::filesystem::status(dir).permissions(), std::filesystem::perms(0755));

    std::filesystem::create_directory_symlink(dir, dir.string() + "-link");
    // The target directory was accepted just above, so the link itself is the only reason left to
    // refuse.
    EXPECT_THROW(manager.protectDirectory(dir.string() + "-link"), SystemError);
    std::filesystem::remove(dir.string() + "-link");
    std::filesystem::remove(dir);
}

// The install copies the program that runs, not what its path names by then: the user who owns
// the client's folder puts another file at the running helper's name and plants one named as the
// system names a replaced program's path ("helper (deleted)").
TEST(LinuxServiceManager, TheRunningProgramIsCopiedWhateverItsPathNowNames) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "client");
    const auto program = dir / "client" / "helper";
    std::filesystem::copy_file(SELF_COPY_BINARY, program);
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    // The bytes are read now because the same path names a different file after the swap below.
    const std::string approved = test::readFile(program);

    int input[2];
    int output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::string path = program.string();
    std::string target = (dir / "copy").string();
    char* argv[] = {path.data(), target.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);

    test::writeFile(dir / "client" / "planted", "#!/bin/sh\necho the user's own program\n");
    // A rename replaces only the directory entry. The running child keeps its original file, whose
    // path the kernel then reports with " (deleted)" appended.
    std::filesystem::rename(dir / "client" / "planted", program);
    test::writeFile(dir / "client" / "helper (deleted)", "the user's own program");
    // This newline is the child's go-ahead, so both planted files must be in place before it is
    // sent.
    ASSERT_EQ(::write(input[1], "\n", 1), 1);
    ::close(input[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::string named;
    char buffer[4096];
    // The read ends at end-of-file, which can arrive only because the parent closed its own copy
    // of the write end.
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        named.append(buffer, static_cast<size_t>(n));
    }
    ::close(output[0]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(named, program.string() + " (deleted)\n");
    // Comparing inside EXPECT_TRUE keeps the program's binary content out of a failure message.
    EXPECT_TRUE(test::readFile(dir / "copy") == approved) << "the copy is not the approved program";
}

} // namespace
} // namespace helper
