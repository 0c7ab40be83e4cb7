/*
 * Exercises CoreCopy::make, which copies a program file into a folder and reports the copy's
 * digest and path. The size check comes first: a source of another size gives an empty digest and
 * path, with no exception and no folder. Only a matching size leads on to the folder, where a
 * failure is thrown as SystemError.
 */
#include "service/error_chain.h"
#include "service/hub/core_copy.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

namespace helper {
namespace {

const std::string kSourceCore = CORE_BINARY;

class CoreCopyTest : public ::testing::Test {
protected:
    test::TempDir dir;
    const std::string core = test::readFile(kSourceCore);
    const std::filesystem::path folder = dir / "cores";
};

TEST_F(CoreCopyTest, ACopyOfTheExpectedSizeHoldsTheSameBytesAndDigest) {
    const CoreCopy copy = CoreCopy::make(kSourceCore, folder, core.size());
    EXPECT_EQ(copy.digest(), test::sha256OfFile(kSourceCore));
    EXPECT_EQ(copy.path().parent_path(), folder);
    EXPECT_EQ(test::readFile(copy.path()), core);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode, leaving the permissions: full access for the
    // owner, none for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(CoreCopyTest, AFileOfAnotherSizeIsRefusedBeforeTheFolderIsTouched) {
    const std::vector<std::pair<std::string, std::function<void(const std::filesystem::path&)>>>
        cases = {
            {"longer", [&](const auto& path) { test::writeFile(path, core + "x"); }},
            {"shorter", [&](const auto& path) { test::writeFile(path, core.substr(1)); }},
            {"empty", [&](const auto& path) { test::writeFile(path, ""); }},
            {"sparse",
             [&](const auto& path) {
                 test::writeFile(path, core);
                 // The file starts with the right bytes but is grown to 2^34 bytes (16 GiB)
                 // without writing them, so only its size gives it away.
                 std::filesystem::resize_file(path, uint64_t{1} << 34);
             }},
        };
    for (const auto& [name, make] : cases) {
        const auto source = dir / name;
        make(source);
        const CoreCopy copy = CoreCopy::make(source, folder, core.size());
        EXPECT_EQ(copy.digest(), "") << name;
        EXPECT_TRUE(copy.path().empty()) << name;
        // The cases share one folder, so a folder made by an earlier case would fail the later
        // ones too.
        EXPECT_FALSE(std::filesystem::exists(folder)) << name << ": nothing may be copied";
    }
}

TEST_F(CoreCopyTest, AFolderThatCannotBeMadeFailsOnlyForTheExpectedSize) {
    // A regular file takes the folder's name, so no directory can be made there.
    test::writeFile(folder, "");
    EXPECT_THROW(CoreCopy::make(kSourceCore, folder, core.size()), SystemError);
    EXPECT_EQ(CoreCopy::make(kSourceCore, folder, core.size() - 1).digest(), "");
}

} // namespace
} // namespace helper
