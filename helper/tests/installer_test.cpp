/*
 * Runs the installer against a fake service manager and a temporary directory, and checks the
 * files, the service and the error text it leaves behind. A test prepares the files and the fake's
 * state, calls run() to do one install or uninstall, and then reads the results. The fake records
 * the calls made, which gives their order, and also holds the time that waits are measured by and
 * at which scheduled changes happen. The second half is a table of failures: each row breaks one
 * step and expects the exact chain of messages, with all service handles closed.
 */
#include "fake_service_manager.h"
#include "service/error_chain.h"
#include "service/installer/installer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace helper {
namespace {

using namespace std::chrono_literals;
using test::FakeServiceManager;
using Op = FakeServiceManager::Op;

// 64 digits in all, as long as a SHA-256 in hexadecimal; the first 16 name the installed copy.
const std::string kDigest = "0123456789abcdef" + std::string(48, 'e');
// The text that kEio produces when a service call fails with it; the two have to be changed
// together.
const std::string kIoError = "IO error in winapi call: Input/output error (os error 5)";

// The members are public because the failure table's functions and expand() reach into the fixture
// from outside.
class InstallerTest : public ::testing::Test {
public:
    void SetUp() override {
        // Only named here, not created: the installer has to make the folders below it, and one
        // failure case puts a plain file in this place.
        manager.dataRoot = dir / "ProgramData";
        std::filesystem::create_directories(dir / "client");
        manager.executable = dir / "client" / "helper";
        test::writeFile(manager.executable, "helper program, new build");
    }

    // Spelled out instead of taken from the installer, so that a change of the installed location
    // makes the tests fail.
    std::filesystem::path helperDir() const {
        return manager.dataRoot / "VarnelHelper" / "com.example.client";
    }
    // The name ends in the first 16 digits of kDigest, so a build with another digest gets another
    // file.
    std::filesystem::path copyPath() const { return helperDir() / "helper-0123456789abcdef"; }

    // An installed service, running from an older copy.
    void existingService(ServiceState state) {
        std::filesystem::create_directories(helperDir());
        test::writeFile(helperDir() / "helper-ffffffffffffffff", "old build");
        manager.service.exists = true;
        // The service name is the right one, while the display name and the program are outdated,
        // so a repair has something to correct.
        manager.service.config = {settings.serviceName, "old name",
                                  helperDir() / "helper-ffffffffffffffff"};
        manager.setState(state);
    }

    // The chain of the job's failure, or "" on success; every handle must be closed either way.
    std::string run(bool install, std::optional<std::filesystem::path> tokenFile = {}) {
        std::string chain;
        try {
            // Lives inside the try block, so it is destroyed before the open handles are counted
            // below, whether the job succeeded or threw.
            Installer installer(manager, settings);
            if (install) {
                // The token file matters to an install only; an uninstall ignores it.
                installer.install(tokenFile);
            } else {
                installer.uninstall();
            }
        } catch (const HelperError& error) {
            // Other exceptions are not caught and so fail the test.
            chain = error.chain();
        }
        EXPECT_EQ(manager.openHandles, 0) << "a service handle stayed open";
        EXPECT_EQ(manager.openSessions, 0) << "the service manager stayed open";
        return chain;
    }

    size_t callCount(const std::string& name) const {
        return static_cast<size_t>(std::count(manager.calls.begin(), manager.calls.end(), name));
    }
    // A call that never happened gives the number of all calls, which is above any real position.
    // A check that `a` comes before `b` therefore fails when `a` was not made.
    ptrdiff_t firstCall(const std::string& name) const {
        return std::find(manager.calls.begin(), manager.calls.end(), name) - manager.calls.begin();
    }

    test::TempDir dir;
    FakeServiceManager manager;
    // Not constant, as a failure case replaces the port. The port is kept as text, and turning it
    // into a number is one of the steps that can fail.
    HelperSettings settings{
        "com.example.client", "ExampleHelper.com.example.client", "28191", kDigest, 1024,
        std::nullopt};
};

TEST_F(InstallerTest, FreshInstallCreatesProtectedCopyAndRunningService) {
    EXPECT_EQ(run(true), "");

    EXPECT_EQ(test::readFile(copyPath()), "helper program, new build");
    // The owner may write, everyone else may only read and run it.
    EXPECT_EQ(std::filesystem::status(copyPath()).permissions(), std::filesystem::perms(0755));
    // Exactly one folder is protected, the client's own, and not the parent above it.
    EXPECT_EQ(manager.protectedDirectories, std::vector<std::filesystem::path>{helperDir()});
    EXPECT_TRUE(manager.service.exists);
    EXPECT_EQ(manager.service.config, (ServiceConfig{"ExampleHelper.com.example.client",
                                                     "com.example.client TUN Helper", copyPath()}));
    EXPECT_EQ(manager.service.description, "TUN helper for com.example.client");
    EXPECT_EQ(manager.service.state, static_cast<uint32_t>(ServiceState::Running));
    // The folder is protected before a service exists that runs a program from it, and the service
    // is complete before it is started.
    EXPECT_LT(firstCall("protect"), firstCall("create"));
    EXPECT_LT(firstCall("create"), firstCall("describe"));
    EXPECT_LT(firstCall("describe"), firstCall("start"));
    // With no earlier service there is nothing to stop.
    EXPECT_EQ(callCount("stop"), 0u);
}

TEST_F(InstallerTest, RepairStopsRewritesAndRestartsAndDropsStaleCopies) {
    existingService(ServiceState::Running);
    test::writeFile(helperDir() / "notes.txt", "kept");
    test::writeFile(helperDir() / "helper-", "a bare prefix is a copy name too");

    EXPECT_EQ(run(true), "");

    // The existing service is changed in place, not created a second time.
    EXPECT_EQ(callCount("create"), 0u);
    // The old program must have stopped before its service is pointed at the new copy, and the
    // start has to come last to run the new one.
    EXPECT_LT(firstCall("stop"), firstCall("changeConfig"));
    EXPECT_LT(firstCall("changeConfig"), firstCall("start"));
    EXPECT_EQ(manager.service.config.program, copyPath());
    EXPECT_EQ(manager.service.config.displayName, "com.example.client TUN Helper");
    EXPECT_EQ(manager.service.state, static_cast<uint32_t>(ServiceState::Running));
    // Files that begin with "helper-" count as copies and are removed, except for the one just
    // installed; notes.txt does not match and stays.
    EXPECT_FALSE(std::filesystem::exists(helperDir() / "helper-ffffffffffffffff"));
    EXPECT_FALSE(std::filesystem::exists(helperDir() / "helper-"));
    EXPECT_EQ(test::readFile(helperDir() / "notes.txt"), "kept");
    EXPECT_TRUE(std::filesystem::exists(copyPath()));
}

TEST_F(InstallerTest, AStartingServiceIsStoppedOnlyOnceItRuns) {
    existingService(ServiceState::StartPending);
    // The service reports Running only after 1 s, and the installer has to wait for that before it
    // asks for a stop.
    manager.schedule(1s, [this] { manager.setState(ServiceState::Running); });

    EXPECT_EQ(run(true), "");
    EXPECT_EQ(callCount("stop"), 1u);
    // Shows that the wait took place and that the job did not rush past the pending start.
    EXPECT_GE(manager.elapsed(), 1s);
}

TEST_F(InstallerTest, ServiceMarkedForDeletionThatGoesInTimeIsCreatedAnew) {
    existingService(ServiceState::Stopped);
    // The mark goes away after 5 s, well within the 30 s after which the failure table expects the
    // installer to give up.
    manager.markForDeletion(5s);

    EXPECT_EQ(run(true), "");
    // Once the old service is gone there is nothing left to change, so a new one is created.
    EXPECT_EQ(callCount("create"), 1u);
    EXPECT_GE(manager.elapsed(), 5s);
}

TEST_F(InstallerTest, InstallRunFromTheCopyItselfKeepsTheFile) {
    std::filesystem::create_directories(helperDir());
    test::writeFile(copyPath(), "the installed copy");
    // Source and target are now the same file. A plain copy would empty the target before reading
    // it and so destroy the only program there is.
    manager.executable = copyPath();

    EXPECT_EQ(run(true), "");
    EXPECT_EQ(test::readFile(copyPath()), "the installed copy");
}

// The client's folder may be the user's: while the install waits for the helper's port (held by
// one of the user's programs), another file takes the approved program's name. The copy is still
// the program that was approved and started.
TEST_F(InstallerTest, AProgramSwappedInDuringTheWaitIsNotWhatGetsInstalled) {
    // Keeps the install waiting for 10 s, so that the swap at 2 s falls in the middle of it.
    manager.portBusyFor = 10s;
    manager.schedule(2s, [this] {
        test::writeFile(dir / "client" / "planted", "the user's own program");
        // A rename gives the name to another file and leaves the old one intact for whoever has it
        // open. Writing into the old file would instead change the very bytes the installer holds.
        std::filesystem::rename(dir / "client" / "planted", manager.executable);
        // Linux adds " (deleted)" to the path it reports for a running program whose file was
        // replaced. An installer that looked its own path up again would find this file.
        test::writeFile(dir / "client" / "helper (deleted)", "the user's own program");
    });
    EXPECT_EQ(run(true), "");
    EXPECT_GE(manager.elapsed(), 10s);
    // Confirms that the swap really happened; otherwise the next check would prove nothing.
    EXPECT_EQ(test::readFile(manager.executable), "the user's own program");
    EXPECT_EQ(test::readFile(copyPath()), "helper program, new build");
}

TEST_F(InstallerTest, CopyIsNotWritableByOthersWhateverTheSourceAllows) {
    // The source can be written by everyone, so a copy that took over its permissions would be
    // too.
    std::filesystem::permissions(manager.executable, std::filesystem::perms(0777));
    EXPECT_EQ(run(true), "");
    EXPECT_EQ(std::filesystem::status(copyPath()).permissions(), std::filesystem::perms(0755));
}

TEST_F(InstallerTest, TokenFileSecretIsStoredForTheServiceAlone) {
    test::writeFile(dir / "token", "s3cret-token-0123456789\n");
    EXPECT_EQ(run(true, dir / "token"), "");
    const auto stored = helperDir() / "hub-token";
    // The newline at the end of the token file is not stored.
    EXPECT_EQ(test::readFile(stored), "s3cret-token-0123456789");
    // Only the owner may read the secret, unlike the program copy, which everyone may read.
    EXPECT_EQ(std::filesystem::status(stored).permissions(), std::filesystem::perms(0600));

    // A repair without a token file keeps the secret.
    EXPECT_EQ(run(true), "");
    EXPECT_EQ(test::readFile(stored), "s3cret-token-0123456789");
}

TEST_F(InstallerTest, BadTokenFileEndsTheInstallBeforeAnythingIsTouched) {
    test::writeFile(dir / "short", "abc");
    test::writeFile(dir / "spaced", "a secret with blanks in it");
    // Leads to a file that could be read, yet the expected error is about the link itself: it must
    // not be followed.
    std::filesystem::create_symlink(dir / "short", dir / "link");
    struct Case {
        std::string file;
        std::string chain;
    };
    // "short" has 3 characters and fails on length. "spaced" has 26, which is within the range,
    // and fails on its blanks alone.
    const std::string invalid = " does not hold a secret of 16 to 1024 visible ASCII characters";
    const std::vector<Case> cases = {
        {"missing", "unable to read the TUN helper token file " + (dir / "missing").string() +
                        ": No such file or directory (os error 2)"},
        {"link", "unable to read the TUN helper token file " + (dir / "link").string() +
                     ": Too many levels of symbolic links (os error 40)"},
        {"short", "the TUN helper token file " + (dir / "short").string() + invalid},
        {"spaced", "the TUN helper token file " + (dir / "spaced").string() + invalid},
    };
    // A running service is in place, so that an early stop would be noticed.
    existingService(ServiceState::Running);
    for (const Case& c : cases) {
        EXPECT_EQ(run(true, dir / c.file), c.chain);
    }
    // Over all four runs no call to the service manager was recorded: the token file is checked
    // first, so a bad one cannot leave the service stopped.
    EXPECT_TRUE(manager.calls.empty());
    EXPECT_EQ(manager.service.state, static_cast<uint32_t>(ServiceState::Running));
}

TEST_F(InstallerTest, UninstallWithoutServiceRemovesTheDirectory) {
    // Files without a service, as an install that broke off halfway may leave them.
    std::filesystem::create_directories(helperDir());
    test::writeFile(helperDir() / "helper-0123456789abcdef", "copy");

    EXPECT_EQ(run(false), "");
    EXPECT_FALSE(std::filesystem::exists(helperDir()));
    // The parent may hold the folders of other clients, so only this client's folder goes.
    EXPECT_TRUE(std::filesystem::exists(helperDir().parent_path()));
}

TEST_F(InstallerTest, UninstallStopsDeletesWaitsAndRemovesTheDirectory) {
    existingService(ServiceState::Running);
    // The service stays for 3 s after the delete call, and the uninstall has to wait until it is
    // really gone.
    manager.behaviour.deletionTime = 3s;

    EXPECT_EQ(run(false), "");
    // A running service is stopped before it is deleted, as its program lies in the folder that is
    // removed afterwards.
    EXPECT_LT(firstCall("stop"), firstCall("delete"));
    EXPECT_FALSE(manager.service.exists);
    EXPECT_GE(manager.elapsed(), 3s);
    EXPECT_FALSE(std::filesystem::exists(helperDir()));
    EXPECT_TRUE(std::filesystem::exists(helperDir().parent_path()));
}

// One row of the failure table: how to break the job, and what it must then report.
struct FailureCase {
    std::string name;
    // True runs an install, false an uninstall.
    bool install;
    // Runs after the fixture's own SetUp, so it can alter the files, the settings and the fake
    // that were prepared there.
    std::function<void(InstallerTest&, FakeServiceManager&)> setUp;
    // May hold {dir}, {copy} and {exe}, which expand() fills in, because the temporary directory
    // is not known when the table is written.
    std::string chain;
    // The least time the job must have waited before it gave up.
    std::chrono::milliseconds waited{0};
};

// Makes GoogleTest print the row's name in place of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class InstallerFailureTest : public InstallerTest,
                             public ::testing::WithParamInterface<FailureCase> {};

// The error injected by failing() and failingRunning(); kIoError is its text.
const SystemError kEio = SystemError::fromCode(EIO);

// Puts the paths of this run in place of {dir}, {copy} and {exe}.
std::string expand(std::string text, const InstallerTest& t) {
    const std::pair<std::string, std::string> names[] = {
        {"{dir}", t.helperDir().string()},
        {"{copy}", t.copyPath().string()},
        {"{exe}", t.manager.executable.string()},
    };
    for (const auto& [name, value] : names) {
        // Replaces every occurrence, starting over after each one. The loop ends only because no
        // path contains its own placeholder.
        for (size_t at; (at = text.find(name)) != std::string::npos;) {
            text.replace(at, name.size(), value);
        }
    }
    return text;
}

TEST_P(InstallerFailureTest, ReportsTheChainAndClosesEverything) {
    const FailureCase& c = GetParam();
    c.setUp(*this, manager);
    // run() also checks that all handles were closed, so each failure in the table covers the
    // cleanup as well.
    EXPECT_EQ(run(c.install), expand(c.chain, *this));
    EXPECT_GE(manager.elapsed(), c.waited);
    // For NeverStops the time must lie from 30 s up to, but not including, 31 s.
    if (c.waited > 0ms) {
        EXPECT_LT(manager.elapsed(), c.waited + 1s) << "gave up late";
    }
    // Every uninstall row begins with an installed service, so the folder existed before the job
    // and must still be there.
    if (!c.install) {
        EXPECT_TRUE(std::filesystem::exists(helperDir())) << "a failed uninstall keeps the files";
    }
}

// The second parameter is there to fit FailureCase::setUp; the fake is reached through the
// fixture.
const auto withRunning = [](InstallerTest& t, FakeServiceManager&) {
    t.existingService(ServiceState::Running);
};
// Makes a row's setUp function: `skip` calls of the kind succeed and the next one fails, so 0
// fails the first. The values are captured by copy, as the result outlives this call.
const auto failing = [](Op op, int skip = 0) {
    return [op, skip](InstallerTest&, FakeServiceManager& m) { m.failOn(op, kEio, skip); };
};
// The same with a running service in place, for steps that an install without one would not reach,
// such as stopping or changing it.
const auto failingRunning = [](Op op, int skip = 0) {
    return [op, skip](InstallerTest& t, FakeServiceManager& m) {
        withRunning(t, m);
        m.failOn(op, kEio, skip);
    };
};

// The rows follow the order of the job, first for installs and then for uninstalls. Where a step
// uses a call more than once, the skip count picks the one to break: UninstallVerifyFails lets the
// first open find the service and fails the second, which checks that it is gone.
INSTANTIATE_TEST_SUITE_P(
    Chains, InstallerFailureTest,
    ::
        testing::
            Values(
                FailureCase{"ManagerRefused", true,
                            [](InstallerTest&, FakeServiceManager& m) {
                                // Refused at the very first step, so there is no handle to the
                                // manager yet, and run() must still count none open.
                                m.failOn(Op::Connect, SystemError::fromCode(EACCES));
                            },
                            "unable to open the Windows service manager: IO error in winapi call: "
                            "Permission denied (os error 13)"},
                FailureCase{"OpenFails", true, failing(Op::Open),
                            "unable to open the TUN helper service: " + kIoError},
                FailureCase{
                    "MarkedForDeletionTooLong", true,
                    [](InstallerTest& t, FakeServiceManager& m) {
                        withRunning(t, m);
                        // Without a time the mark never goes away, so the installer uses up its 30
                        // s and then tells the user what to do.
                        m.markForDeletion(std::nullopt);
                    },
                    "TUN helper service is marked for deletion; close Services and retry after "
                    "restarting Windows",
                    30s},
                FailureCase{"QueryWhileStoppingFails", true, failingRunning(Op::Query),
                            "unable to query the TUN helper service while stopping: " + kIoError},
                FailureCase{"StopRequestFails", true, failingRunning(Op::Stop),
                            "unable to stop the TUN helper service: " + kIoError},
                FailureCase{"StopAnswersAnImpossibleState", true,
                            [](InstallerTest& t, FakeServiceManager& m) {
                                withRunning(t, m);
                                // Windows numbers the service states from 1 to 7, so 9 cannot be
                                // turned into one. The stop call itself succeeded; it is the
                                // answer that is rejected.
                                m.behaviour.stopAnswerState = 9;
                            },
                            "unable to stop the TUN helper service: invalid service status value"},
                FailureCase{
                    "NeverStops", true,
                    [](InstallerTest& t, FakeServiceManager& m) {
                        withRunning(t, m);
                        // The service stays in StopPending, and the message has to name that
                        // state.
                        m.behaviour.neverStops = true;
                    },
                    "timed out waiting for the TUN helper service to stop (state: StopPending)",
                    30s},
                FailureCase{
                    "PortTextInvalid", true,
                    [](InstallerTest& t, FakeServiceManager&) { t.settings.portText = "70000"; },
                    "WINDOWS_HELPER_PORT was not a valid TCP port: number too large to fit in "
                    "target type"},
                FailureCase{"PortTakenTooLong", true,
                            [](InstallerTest& t, FakeServiceManager& m) {
                                withRunning(t, m);
                                // An hour is far beyond the 30 s the installer waits. The service
                                // was running, so the port must still be taken after its stop.
                                m.portBusyFor = std::chrono::hours(1);
                            },
                            "TUN helper port 28191 is already in use (os error 98)", 30s},
                FailureCase{
                    "ProbeFails", true,
                    [](InstallerTest&, FakeServiceManager& m) {
                        // A probe that fails for another reason than a port in use has a message
                        // of its own.
                        m.failOn(Op::Probe, SystemError::fromCode(EACCES));
                    },
                    "unable to probe TUN helper port 28191: Permission denied (os error 13)"},
                FailureCase{
                    "DataFolderUnknown", true,
                    [](InstallerTest&, FakeServiceManager& m) {
                        m.knownFolderFailure = 0x80070002;
                    },
                    "unable to resolve the Windows ProgramData directory (HRESULT 0x80070002)"},
                FailureCase{
                    "DirectoryCannotBeCreated", true,
                    [](InstallerTest&, FakeServiceManager& m) {
                        // Creating a folder below a plain file fails even for root, which a lack
                        // of permissions would not ensure.
                        test::writeFile(m.dataRoot, "a file where a folder belongs");
                    },
                    "unable to create the protected helper directory {dir}: Not a directory (os "
                    "error 20)"},
                FailureCase{"ProtectionFails", true,
                            [](InstallerTest&, FakeServiceManager& m) { m.protectExitCode = 5; },
                            "icacls failed while protecting the TUN helper directory"},
                FailureCase{
                    "ExecutableCannotBeOpened", true,
                    [](InstallerTest&, FakeServiceManager& m) {
                        // Gone before the installer object is made, unlike in the swap test, where
                        // the file changes while the job is waiting.
                        std::filesystem::remove(m.executable);
                    },
                    "unable to resolve the helper executable: No such file or directory (os "
                    "error 2)"},
                FailureCase{
                    "CopyFails", true,
                    [](InstallerTest& t, FakeServiceManager&) {
                        // Makes a folder of the copy's own name, with another one inside, so the
                        // target cannot be written as a file.
                        std::filesystem::create_directories(t.copyPath() / "in the way");
                    },
                    "unable to copy the TUN helper from {exe} to {copy}: Is a directory (os "
                    "error 21)"},
                FailureCase{"CreateFails", true, failing(Op::Create),
                            "unable to create the TUN helper service: " + kIoError},
                FailureCase{"ChangeConfigFails", true, failingRunning(Op::ChangeConfig),
                            "unable to update the TUN helper service configuration: " + kIoError},
                FailureCase{"DescriptionFails", true, failing(Op::Describe),
                            "unable to set the TUN helper service description: " + kIoError},
                FailureCase{"StartFails", true, failing(Op::Start),
                            "unable to start the TUN helper service: " + kIoError},
                FailureCase{"QueryWhileStartingFails", true, failing(Op::Query),
                            "unable to query the TUN helper service status: " + kIoError},
                FailureCase{"ListenerFailsAtStart", true,
                            [](InstallerTest&, FakeServiceManager& m) {
                                // The flag marks the code as the service's own, shown as
                                // ServiceSpecific(1); an ordinary one reads like the Win32(0)
                                // further down. The helper itself ends with code 1 when its port
                                // is taken.
                                m.behaviour.startFailure = ServiceExitCode{true, 1};
                            },
                            "TUN helper failed to start (exit: ServiceSpecific(1))"},
                FailureCase{
                    "NeverRuns", true,
                    [](InstallerTest&, FakeServiceManager& m) { m.behaviour.neverRuns = true; },
                    "timed out waiting for the TUN helper service state Running (current: "
                    "StartPending)",
                    30s},
                // Starts after 400 ms: queried at 0, 200 and 400 ms, then once more after the
                // settle time.
                FailureCase{"VerifyAfterStartFails", true, failing(Op::Query, 3),
                            "unable to verify the TUN helper service after startup: " + kIoError},
                FailureCase{"StopsRightAfterRunning", true,
                            [](InstallerTest&, FakeServiceManager& m) {
                                // The service does reach Running and would pass if that were all;
                                // only the second look, after the settle time, finds it stopped.
                                m.behaviour.stopsAfterRunning = 100ms;
                            },
                            "TUN helper stopped immediately after startup (state: Stopped, exit: "
                            "Win32(0))"},
                FailureCase{"UninstallManagerRefused", false,
                            [](InstallerTest& t, FakeServiceManager& m) {
                                withRunning(t, m);
                                m.failOn(Op::Connect, SystemError::fromCode(EACCES));
                            },
                            "unable to open the Windows service manager: IO error in winapi call: "
                            "Permission denied (os error 13)"},
                FailureCase{"UninstallNeverStops", false,
                            [](InstallerTest& t, FakeServiceManager& m) {
                                withRunning(t, m);
                                m.behaviour.neverStops = true;
                            },
                            "timed out waiting for the TUN helper service to stop (state: "
                            "StopPending)",
                            30s},
                FailureCase{"UninstallDeleteFails", false, failingRunning(Op::Delete),
                            "unable to mark the TUN helper service for deletion: " + kIoError},
                FailureCase{"UninstallVerifyFails", false, failingRunning(Op::Open, 1),
                            "unable to verify TUN helper service deletion: " + kIoError},
                FailureCase{"UninstallStillMarked", false,
                            [](InstallerTest& t, FakeServiceManager& m) {
                                withRunning(t, m);
                                // The deletion never completes, so the uninstall gives up after 30
                                // s and leaves the folder in place.
                                m.behaviour.deletionTime = std::nullopt;
                            },
                            "TUN helper service is still marked for deletion; close Services and "
                            "retry "
                            "after restarting Windows",
                            30s}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

} // namespace
} // namespace helper
