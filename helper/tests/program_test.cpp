/*
 * The first group of tests runs the command line entry point with a fake service manager, a string
 * stream for errors and a callback that stands for the service. A first argument of install or
 * uninstall runs that job and reports through the exit code and an optional result file; other
 * command lines go to the callback. The second group calls the result file writer directly on real
 * directories and links, checking what it replaces, which links it follows and that it leaves no
 * stray files.
 */
#include "fake_service_manager.h"
#include "program.h"
#include "result_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include <unistd.h>

namespace helper {
namespace {

using test::FakeServiceManager;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.dataRoot = dir / "data";
        manager.executable = dir / "helper";
        test::writeFile(manager.executable, "helper program");
    }

    int run(const std::vector<std::string>& arguments) {
        return runProgram(arguments, {manager, settings,
                                      [this] {
                                          ++serviceRuns;
                                          // Jobs return 0 or 1 in these tests, so 7 can only have
                                          // come from the service callback.
                                          return 7;
                                      },
                                      errors});
    }

    test::TempDir dir;
    FakeServiceManager manager;
    HelperSettings settings{"com.example.client",
                            "ExampleHelper.com.example.client",
                            "28191",
                            std::string(64, 'a'),
                            1024,
                            std::nullopt};
    std::ostringstream errors;
    int serviceRuns = 0;
};

TEST_F(ProgramTest, SuccessfulJobsWriteExactlyOkAndPrintNothing) {
    // The order matters: uninstall runs on the same fake manager and therefore finds what install
    // left there.
    for (const std::string word : {"install", "uninstall"}) {
        const auto result = dir / ("result-" + word);
        EXPECT_EQ(run({word, "--result-file", result.string()}), 0) << word;
        EXPECT_EQ(test::readFile(result), "OK") << word;
    }
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(serviceRuns, 0);
}

TEST_F(ProgramTest, FailureGoesToResultFileStandardErrorAndExitCode) {
    manager.failOn(FakeServiceManager::Op::Connect, SystemError::fromCode(EACCES));
    const auto result = dir / "result.txt";
    EXPECT_EQ(run({"install", "--result-file", result.string()}), 1);
    // The causes are joined with ": " from the outermost to the innermost. The result file gets
    // "ERROR" on a line of its own and no final line feed, while standard error gets only the
    // chain, ended by one.
    const std::string chain = "unable to open the Windows service manager: IO error in winapi "
                              "call: Permission denied (os error 13)";
    EXPECT_EQ(test::readFile(result), "ERROR\n" + chain);
    EXPECT_EQ(errors.str(), chain + "\n");
}

TEST_F(ProgramTest, OtherCommandLinesRunTheService) {
    // The job word is case-sensitive and counts only as the first argument, so an empty line,
    // "INSTALL" and a leading option all start the service.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {}, {"INSTALL"}, {"--result-file", "x", "install"}}) {
        EXPECT_EQ(run(arguments), 7);
    }
    EXPECT_EQ(serviceRuns, 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST_F(ProgramTest, ResultFileOptionWithoutPathWritesNothing) {
    // A missing path does not fail the job: the install still runs and returns 0, but there is
    // nowhere to write its result.
    EXPECT_EQ(run({"install", "--result-file"}), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "only the helper program and the data folder";
}

TEST(ResultFile, CreatesMissingParentDirectories) {
    test::TempDir dir;
    const auto path = dir / "a/b/c/result.txt";
    writeResultFile(path, "OK");
    EXPECT_EQ(test::readFile(path), "OK");
}

TEST(ResultFile, ReplacesALinkInsteadOfWritingThroughIt) {
    test::TempDir dir;
    const auto target = dir / "precious";
    test::writeFile(target, "keep me");
    std::filesystem::create_symlink(target, dir / "result.txt");
    // The link's own name must be replaced by a regular file; opening the path for writing would
    // follow the link and overwrite the target.
    writeResultFile(dir / "result.txt", "ERROR\nboom");
    EXPECT_EQ(test::readFile(target), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "result.txt"));
    EXPECT_EQ(test::readFile(dir / "result.txt"), "ERROR\nboom");
}

// helper writes the result as root into the client's folder. A user who swaps that folder, or a
// folder on its way, for a link to a system folder gets nothing written there; a link that root
// made (and only root could change) is followed.
TEST(ResultFile, NoLinkAUserMadeIsFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "links of another user need root to make";
    }
    test::TempDir dir;
    std::filesystem::create_directories(dir / "system");
    std::filesystem::create_directories(dir / "user" / "inner");
    const auto userLink = [&](const std::filesystem::path& link, const std::filesystem::path& to) {
        std::filesystem::create_directory_symlink(to, link);
        // lchown changes the owner of the link itself, where chown would change the folder it
        // points to. The ASSERT leaves only this lambda, not the test.
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    };
    userLink(dir / "user" / "folder", dir / "system");
    // Resolved from user/inner, "../.." is the temporary folder itself, so
    // user/inner/up/system/result would land in system/result if the link were followed.
    userLink(dir / "user" / "inner" / "up", "../..");
    // The three paths put the user's link directly above the file, in the middle of the path, and
    // above a folder that would first have to be created.
    for (const std::string path :
         {"user/folder/result", "user/inner/up/system/result", "user/folder/new/result"}) {
        SCOPED_TRACE(path);
        writeResultFile(dir / path, "ERROR\nboom");
        EXPECT_FALSE(std::filesystem::exists(dir / "system" / "result"));
        EXPECT_FALSE(std::filesystem::exists(dir / "system" / "new"));
    }
    // Counting the entries also catches a temporary file left under some other name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "system"), {}), 0);

    // The target is the same as before, but this link belongs to root because the test runs as
    // root. Ownership is thus what decides between refusing and following.
    std::filesystem::create_directory_symlink(dir / "system", dir / "rootlink");
    writeResultFile(dir / "rootlink" / "result", "OK");
    EXPECT_EQ(test::readFile(dir / "system" / "result"), "OK");
}

TEST(ResultFile, ReplacesAnExistingFileAndLeavesNoTemporaryFiles) {
    test::TempDir dir;
    // The old text is longer than "OK", so overwriting in place without truncating would leave its
    // tail behind.
    test::writeFile(dir / "result.txt", "an older and longer text");
    writeResultFile(dir / "result.txt", "OK");
    EXPECT_EQ(test::readFile(dir / "result.txt"), "OK");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ResultFile, UnwritablePathIsIgnored) {
    test::TempDir dir;
    // A directory already holds the result's name, so no file can take its place. The call must
    // return without throwing, keep the directory and clean up its temporary files.
    std::filesystem::create_directory(dir / "taken");
    writeResultFile(dir / "taken", "OK");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ResultFile, TextOfSuccessAndFailure) {
    // A null error means success; otherwise the outer message comes first, followed by its causes
    // in order.
    EXPECT_EQ(resultText(nullptr), "OK");
    const HelperError failure("outer", {"middle", "inner"});
    EXPECT_EQ(resultText(&failure), "ERROR\nouter: middle: inner");
}

} // namespace
} // namespace helper
