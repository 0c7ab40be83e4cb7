/*
 * Checks the two steps from a raw command line to a job separately: splitCommandLine cuts text
 * into arguments, and chooseJob turns an argument list into a Job. Each test walks a table of
 * inputs and expected results. The lists given to chooseJob hold no program name.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace helper {
namespace {

struct SplitCase {
    std::string line;
    std::vector<std::string> arguments;
};

TEST(CommandLine, SplitsByTheRunTimeLibraryRules) {
    // Backslashes are special only before a quote: each pair gives one, and an odd one makes the
    // quote literal. Four before a quote therefore give two and the quote opens a quoted part;
    // three give one backslash and a plain quote. Inside quotes, a doubled quote gives one quote
    // and the quoted part goes on.
    const std::vector<SplitCase> cases = {
        {"", {"/opt/client/helper"}},
        {"helper", {"helper"}},
        {R"("C:\Program Files\helper.exe" install)", {R"(C:\Program Files\helper.exe)", "install"}},
        // Backslashes in the program name are plain, even before a quote.
        {R"(C:\dir\"helper.exe" x)", {R"(C:\dir\helper.exe)", "x"}},
        {"helper   install \t --result-file", {"helper", "install", "--result-file"}},
        {"helper\t\"x\"", {"helper", "x"}},
        {R"(helper "a b" c)", {"helper", "a b", "c"}},
        {R"(helper "")", {"helper", ""}},
        {R"(helper "" "")", {"helper", "", ""}},
        {R"(helper a\\b)", {"helper", R"(a\\b)"}},
        {R"(helper a\\\\"b c")", {"helper", R"(a\\b c)"}},
        {R"(helper a\\\"b)", {"helper", R"(a\"b)"}},
        {R"(helper "dir\\")", {"helper", R"(dir\)"}},
        {R"(helper "a""b")", {"helper", R"(a"b)"}},
        {R"(helper "a"" b")", {"helper", R"(a" b)"}},
        {R"(helper a"b"c)", {"helper", "abc"}},
        {R"(helper install --result-file "C:\Users\Ann Lee\result.txt")",
         {"helper", "install", "--result-file", R"(C:\Users\Ann Lee\result.txt)"}},
        {"helper trailing   ", {"helper", "trailing"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(splitCommandLine(c.line, "/opt/client/helper"), c.arguments) << c.line;
    }
}

struct JobCase {
    std::vector<std::string> arguments;
    Job job;
};

// An omitted parameter leaves its field value-initialized, as when the option was not given.
Job install(std::optional<std::string> result = {}, std::optional<std::string> token = {}) {
    Job job{JobKind::Install, {}, {}};
    if (result) {
        job.resultFile = *result;
    }
    if (token) {
        job.tokenFile = *token;
    }
    return job;
}

TEST(CommandLine, ChoosesTheJobAndItsOptions) {
    const Job service;
    // The job name must come first and match exactly, or the default Job results. An option takes
    // the next argument as its value, even one that looks like an option. The last use wins, and a
    // last use without a value clears the earlier one.
    const std::vector<JobCase> cases = {
        {{}, service},
        {{"install"}, install()},
        {{"uninstall", "--result-file", "r.txt"}, {JobKind::Uninstall, "r.txt", {}}},
        {{"Install"}, service},
        {{"installer"}, service},
        {{"--result-file", "r.txt", "install"}, service},
        {{"\xff"}, service},
        {{"install\xff"}, service},
        {{"install", "--result-file"}, install()},
        {{"install", "--result-file", "a", "--result-file", "b"}, install("b")},
        {{"install", "--result-file", "a", "--result-file"}, install()},
        {{"install", "--result-file", "--result-file"}, install("--result-file")},
        {{"install", "extra", "--result-file", "x", "more"}, install("x")},
        {{"install", "--token-file", "t", "--result-file", "r"}, install("r", "t")},
        {{"install", "--result-file", "--token-file"}, install("--token-file")},
        {{"install", "--token-file", "t", "--token-file"}, install()},
    };
    for (const JobCase& c : cases) {
        std::string text;
        for (const auto& a : c.arguments) {
            text += "[" + a + "]";
        }
        EXPECT_EQ(chooseJob(c.arguments), c.job) << text;
    }
}

} // namespace
} // namespace helper
