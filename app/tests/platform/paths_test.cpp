/*
 * Checks how user folders are derived from environment variables, and what happens when they are
 * blank, relative or absent. EnvironmentOnly replaces just the lookup of variables, so the rules
 * of SystemPathService itself run on values the test chooses. The last two tests use the real
 * service, and the one for application folders therefore needs a usable home in the environment it
 * runs in.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

namespace {

// The desktop's answers with an environment the test chooses.
class EnvironmentOnly : public app::platform::SystemPathService {
public:
    explicit EnvironmentOnly(std::map<std::string, QString> env)
        : m_env(std::move(env)) {}
    // A variable that is absent gives nullopt, while one set to blanks is returned as it is, so
    // the base class has to do the trimming and checking.
    std::optional<QString> environment(const char* name) override {
        const auto it = m_env.find(name);
        return it == m_env.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::map<std::string, QString> m_env;
};

// Without a home Qt names folders under "/" ("/.local/share/<id>"): nobody's, and as root a
// place outside every user's. The desktop's answers are none instead.
TEST(PathService, WithoutAHomeNoApplicationFolderIsNamed) {
    using Env = std::map<std::string, QString>;
    // Three ways to have no usable home: unset, blank once trimmed, and not absolute.
    for (const Env& env : {Env{}, Env{{"HOME", " "}}, Env{{"HOME", "relative"}}}) {
        SCOPED_TRACE(env.empty() ? "nothing set" : env.begin()->second.toStdString());
        EnvironmentOnly service(env);
        EXPECT_EQ(service.applicationSupportDirectory("com.example.app"), std::nullopt);
        EXPECT_EQ(service.applicationCacheDirectory("com.example.app"), std::nullopt);
        EXPECT_EQ(service.downloadsDirectory(), std::nullopt);
    }
}

TEST(PathService, UserDirectoriesFollowTheXdgRules) {
    using Env = std::map<std::string, QString>;
    // One row of the table: the variables to set and the four folders expected from them, nullopt
    // where no folder may be named.
    struct Case {
        const char* name;
        Env env;
        std::optional<QString> roaming, local, profile, runtime;
    };
    // The data and state folders fall back on "/.local/share" and "/.local/state" below HOME, but
    // the runtime folder has no fallback. In the second row XDG_STATE_HOME is missing, so
    // "/h/.local/state" also shows that HOME was trimmed before use.
    const std::vector<Case> cases = {
        {"variables set",
         Env{{"XDG_DATA_HOME", "/d"},
             {"XDG_STATE_HOME", "/c"},
             {"HOME", "/h"},
             {"XDG_RUNTIME_DIR", "/run/user/1"}},
         "/d", "/c", "/h", "/run/user/1"},
        {"surrounding white space is trimmed",
         Env{{"XDG_DATA_HOME", " /d\t"}, {"HOME", "\n/h "}, {"XDG_RUNTIME_DIR", " /r "}}, "/d",
         "/h/.local/state", "/h", "/r"},
        {"blank variables fall back to home",
         Env{{"XDG_DATA_HOME", "   "}, {"XDG_STATE_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share",
         "/h/.local/state", "/h", std::nullopt},
        {"relative values are ignored",
         Env{{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}, {"XDG_RUNTIME_DIR", "run"}},
         "/h/.local/share", "/h/.local/state", "/h", std::nullopt},
        {"nothing set", Env{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"only blanks", Env{{"XDG_DATA_HOME", " "}, {"HOME", " "}}, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentOnly service(c.env);
        EXPECT_EQ(service.roamingDataDirectory(), c.roaming);
        EXPECT_EQ(service.localDataDirectory(), c.local);
        EXPECT_EQ(service.userProfileDirectory(), c.profile);
        EXPECT_EQ(service.runtimeDirectory(), c.runtime);
    }
}

TEST(PathService, PerApplicationDirectoriesNeedAnApplicationId) {
    auto service = app::platform::systemPathService();
    // An empty id would name the folder shared by all applications, so there is no answer.
    EXPECT_FALSE(service->applicationSupportDirectory("").has_value());
    const auto support = service->applicationSupportDirectory("com.example.app");
    ASSERT_TRUE(support.has_value());
    EXPECT_TRUE(support->endsWith("/com.example.app"));
    EXPECT_FALSE(service->systemTemporaryDirectory().isEmpty());
}

TEST(PathService, ExecutablePathIsTheRealRunningBinary) {
    const QString path = app::platform::systemPathService()->executablePath();
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    // The canonical path has symbolic links resolved, so starting the test through a link must
    // still give the real file.
    EXPECT_EQ(path, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

} // namespace
