/*
 * Checks how AppPath chooses, creates and protects the application's folders, and which file names
 * it derives from them. A FakePathService stands for the platform: tests set its folder sources,
 * environment values and system temporary folder, then build an AppPath on it and ask for paths.
 * Everything that is created lies under a temporary root made for each test. A table drives the
 * fallback order, and separate tests cover permissions, links, folders that cannot be used and
 * missing brand names.
 */
#include "common/base/errors.h"
#include "common/storage/app_path.h"
#include "support/async.h"
#include "support/fake_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using app::AppPath;
using app::test::await;
using app::test::FakePathService;

namespace {

// The service has to be filled before the paths are asked for. SetUp provides a real "tmp" folder,
// because some fallbacks end in the system's temporary folder and create their own folder below
// it.
class AppPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_service->systemTemp = at("tmp");
        QDir().mkpath(at("tmp"));
    }

    QString at(const QString& relative) const { return m_root.path() + "/" + relative; }
    // "%R" in a test value stands for the test's root directory.
    QString expand(QString text) const { return text.replace("%R", m_root.path()); }
    // Adds to the variables already set and replaces those of the same name; it does not clear the
    // others. Values may use "%R", since the root's name is not known until the test runs.
    void setEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            m_service->env[name] = expand(QString::fromUtf8(value));
        }
    }
    AppPath make() const { return AppPath(m_service); }

    // Supplies the names com.example.app and Example that the expected paths contain. It is the
    // first member, so the names are in place before the rest of the fixture is built.
    app::test::ScopedBrand m_brand;
    // Deletes its folder with all contents when the test object is destroyed.
    QTemporaryDir m_root;
    std::shared_ptr<FakePathService> m_service = std::make_shared<FakePathService>();
};

// One row of the fallback table: what the platform answers, which variables are set and which
// folder must come out.
struct ResolutionCase {
    const char* name;
    // Selects two things at once in the test: the platform source that primary replaces and the
    // getter that is called.
    enum Which { data, downloads, temporary, cache } which;
    FakePathService::Source primary;
    std::vector<std::pair<const char*, const char*>> env;
    const char* expected; // "%R" is the root; none: refused, nothing made
};

std::vector<ResolutionCase> resolutionCases() {
    using S = FakePathService;
    // Rows go from the platform's answer to the XDG variable, then HOME. Values are trimmed, so "
    // %R/xdg-data\t" still works, while blank or relative ones count as unset. Downloads may end
    // in the temporary folder when nothing else is left, but the data folder may not and fails
    // instead. The row with "%R/a-file/support" asks for a folder below a plain file, which cannot
    // be created, so the next source is used.
    return {
        {"data from the platform",
         ResolutionCase::data,
         S::answer(QStringLiteral("%R/support")),
         {},
         "%R/support"},
        {"data when the platform throws",
         ResolutionCase::data,
         S::throws(),
         {{"XDG_DATA_HOME", "%R/xdg-data"}},
         "%R/xdg-data/com.example.app/Example"},
        {"data when the platform has nothing",
         ResolutionCase::data,
         S::nothing(),
         {{"XDG_DATA_HOME", " %R/xdg-data\t"}},
         "%R/xdg-data/com.example.app/Example"},
        {"data under home when the XDG variable is blank",
         ResolutionCase::data,
         S::throws(),
         {{"XDG_DATA_HOME", "  "}, {"HOME", "%R/home"}},
         "%R/home/.local/share/com.example.app/Example"},
        // The temporary folder is emptied by the system: no place for the user's data.
        {"no data folder when every variable is blank",
         ResolutionCase::data,
         S::throws(),
         {{"XDG_DATA_HOME", "   "}, {"HOME", " "}},
         nullptr},
        {"no data folder when the platform has nothing and HOME is relative",
         ResolutionCase::data,
         S::nothing(),
         {{"HOME", "home"}},
         nullptr},
        {"data when the platform directory cannot be made",
         ResolutionCase::data,
         S::answer(QStringLiteral("%R/a-file/support")),
         {{"XDG_DATA_HOME", "%R/xdg-data"}},
         "%R/xdg-data/com.example.app/Example"},
        {"downloads from the platform",
         ResolutionCase::downloads,
         S::answer(QStringLiteral("%R/dl")),
         {},
         "%R/dl"},
        {"downloads under home",
         ResolutionCase::downloads,
         S::throws(),
         {{"HOME", "%R/home"}},
         "%R/home/Downloads"},
        {"downloads in local data without home",
         ResolutionCase::downloads,
         S::throws(),
         {{"HOME", "\t"}, {"XDG_STATE_HOME", "%R/cache"}},
         "%R/cache/com.example.app/Example"},
        {"downloads under temp without any variable",
         ResolutionCase::downloads,
         S::nothing(),
         {},
         "%R/tmp/com.example.app/Example"},
        {"temporary from the platform",
         ResolutionCase::temporary,
         S::answer(QStringLiteral("%R/t")),
         {},
         "%R/t"},
        {"temporary falls back to the system",
         ResolutionCase::temporary,
         S::throws(),
         {},
         "%R/tmp"},
        {"cache from the platform",
         ResolutionCase::cache,
         S::answer(QStringLiteral("%R/c")),
         {},
         "%R/c"},
        {"cache when the platform throws",
         ResolutionCase::cache,
         S::throws(),
         {{"XDG_STATE_HOME", "%R/cache"}},
         "%R/cache/com.example.app/Example"},
        {"cache ignores a relative variable",
         ResolutionCase::cache,
         S::throws(),
         {{"XDG_STATE_HOME", "relative"}, {"HOME", "%R/home"}},
         "%R/home/.local/state/com.example.app/Example"},
    };
}

TEST_F(AppPathTest, ResolvesEachDirectoryThroughItsFallbacks) {
    // A plain file at this place makes the path "a-file/support" from the table impossible to
    // create.
    QFile file(at("a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const auto& c : resolutionCases()) {
        SCOPED_TRACE(c.name);
        // A new service for each row, so variables and sources from one row cannot influence the
        // next.
        auto service = std::make_shared<FakePathService>();
        service->systemTemp = at("tmp");
        for (const auto& [name, value] : c.env) {
            service->env[name] = expand(QString::fromUtf8(value));
        }
        // Wraps the row's source to fill in the root, as the table is built without knowing it. An
        // empty answer stays empty and an exception passes through, so the three kinds of source
        // keep their meaning. It refers to c, which outlives the service of this round.
        const auto primary = [&]() -> std::optional<QString> {
            auto dir = c.primary();
            return dir ? std::optional(expand(*dir)) : std::nullopt;
        };
        switch (c.which) {
        case ResolutionCase::data:
            service->support = primary;
            break;
        case ResolutionCase::downloads:
            service->downloads = primary;
            break;
        case ResolutionCase::temporary:
            service->temporary = primary;
            break;
        case ResolutionCase::cache:
            service->cache = primary;
            break;
        }
        AppPath paths(service);
        if (!c.expected) {
            try {
                await(paths.homeDirPath());
                // Reached only if no exception came. Another exception type is not caught here and
                // fails the test as well.
                ADD_FAILURE() << "a data folder was made";
            } catch (const app::StateError& e) {
                EXPECT_TRUE(e.text().contains("No home folder")) << e.text().toStdString();
            }
            continue;
        }
        const QString dir = c.which == ResolutionCase::data        ? await(paths.homeDirPath())
                            : c.which == ResolutionCase::downloads ? await(paths.downloadDirPath())
                            : c.which == ResolutionCase::temporary ? await(paths.tempPath())
                                                                   : await(paths.cacheDirPath());
        // Comparing the path is not enough: the folder must also exist once the getter has
        // returned, which the next check covers.
        EXPECT_EQ(dir, expand(c.expected));
        EXPECT_TRUE(QFileInfo(dir).isDir());
    }
}

TEST_F(AppPathTest, CreatesAMissingPrimaryDirectoryAndLeavesTheFallbackAlone) {
    // Neither the folder nor its parents exist yet, so the whole chain has to be created.
    m_service->support = FakePathService::answer(at("deep/er/support"));
    setEnv({{"XDG_DATA_HOME", "%R/xdg-data"}});
    const AppPath paths = make();
    EXPECT_EQ(await(paths.homeDirPath()), at("deep/er/support"));
    // A variable that points elsewhere is set on purpose. Trying the fallback early would leave an
    // empty folder there.
    EXPECT_FALSE(QFileInfo::exists(at("xdg-data")));
}

TEST_F(AppPathTest, KeepsTheDataAndRuntimeDirectoriesPrivate) {
    QDir().mkpath(at("support"));
    ::chmod(at("support").toUtf8().constData(), 0755);
    // The folder already exists with mode 0755, so the test shows that an existing folder is
    // narrowed to 0700 and not just a new one created that way.
    m_service->support = FakePathService::answer(at("support"));
    setEnv({{"XDG_RUNTIME_DIR", "%R/run"}});
    QDir().mkpath(at("run"));
    const AppPath paths = make();
    for (const QString& dir : {await(paths.homeDirPath()), await(paths.runtimeDirPath())}) {
        // The mask 07777 keeps the permission bits and the set-id and sticky bits, and drops the
        // file type that st_mode also holds.
        struct stat st {};
        ASSERT_EQ(::stat(dir.toUtf8().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << dir.toStdString();
    }
    // The runtime folder is a subfolder named after the application; the shared XDG folder itself
    // is not handed out.
    EXPECT_EQ(await(paths.runtimeDirPath()), at("run/com.example.app"));
}

TEST_F(AppPathTest, RuntimeDirectoryFallsBackToAPerUserFolderInTemp) {
    m_service->support = FakePathService::answer(at("support"));
    // Blank, so it counts as not set. The temporary folder is shared by all users, and the user id
    // in the name keeps them apart: for id 1000 the folder is com.example.app-1000.
    setEnv({{"XDG_RUNTIME_DIR", " "}});
    const AppPath paths = make();
    EXPECT_EQ(await(paths.runtimeDirPath()),
              at("tmp/com.example.app-" + QString::number(::getuid())));
}

TEST_F(AppPathTest, TakesADataFolderTheUserLinkedToAFolderOfTheirs) {
    // People move their data to another disk and leave a link where it was.
    QDir().mkpath(at("disk/data"));
    ::chmod(at("disk/data").toUtf8().constData(), 0755);
    ASSERT_EQ(::symlink(at("disk/data").toUtf8().constData(), at("support").toUtf8().constData()),
              0);
    m_service->support = FakePathService::answer(at("support"));
    setEnv({{"XDG_DATA_HOME", "%R/xdg-data"}});
    // The path keeps the name of the link and is not resolved to disk/data, so stored paths remain
    // valid if the link is later pointed elsewhere.
    EXPECT_EQ(await(make().homeDirPath()), at("support"));
    struct stat st {};
    ASSERT_EQ(::stat(at("disk/data").toUtf8().constData(), &st), 0);
    // The mode is changed on the folder behind the link, from 0755 to 0700. The fallback must
    // again stay untouched.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_FALSE(QFileInfo::exists(at("xdg-data")));
}

// Unlike a folder that cannot be created, something already stands at the data path here. Moving
// on to the fallback would start the user with an empty data folder, so an error that names the
// path is required.
TEST_F(AppPathTest, ADataFolderThatCannotBeUsedIsAnErrorNotANewFolder) {
    QFile file(at("a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QDir().mkpath(at("foreign"));
    // Giving a folder to another user needs privileges. Where the call fails the folder still
    // belongs to the current user, and the case that depends on it is skipped.
    const bool canGiveAway = ::chown(at("foreign").toUtf8().constData(), 65534, 65534) == 0;
    const struct {
        const char* name;
        const char* linkTo; // nothing: a plain entry is planted instead
        bool skip;
    } cases[] = {
        {"link to a file", "a-file", false},
        {"link to nothing", "missing", false},
        {"link to another user's folder", "foreign", !canGiveAway},
        {"a file where the folder belongs", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skip) {
            continue;
        }
        // Clears the entry of the round before. For a link this removes the link and not its
        // target, and in the first round there is nothing to remove.
        QFile::remove(at("support"));
        if (c.linkTo) {
            ASSERT_EQ(
                ::symlink(at(c.linkTo).toUtf8().constData(), at("support").toUtf8().constData()),
                0);
        } else {
            ASSERT_TRUE(QFile::copy(at("a-file"), at("support")));
        }
        m_service->support = FakePathService::answer(at("support"));
        // Offers a fallback that would work, so that the check at the end of the loop can show it
        // was not taken.
        setEnv({{"XDG_DATA_HOME", "%R/xdg-data"}});
        const AppPath paths = make();
        try {
            paths.homeDir();
            ADD_FAILURE() << "the folder was taken";
        } catch (const app::StateError& e) {
            EXPECT_TRUE(e.text().contains(at("support"))) << e.text().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(at("xdg-data")));
    }
}

TEST_F(AppPathTest, FailsEveryGetterWhenEvenTheLastResortFails) {
    // The system temporary "directory" is a file, so nothing can be created under it.
    QFile file(at("tmpfile"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Replaces the folder from SetUp. No variable is set either, so neither the platform nor the
    // environment offers a place for the data.
    m_service->systemTemp = at("tmpfile");
    m_service->support = FakePathService::throws();
    const AppPath paths = make();
    EXPECT_ANY_THROW(await(paths.homeDirPath()));
    // The database lies in the data folder, so its path cannot be given when that folder is
    // missing.
    EXPECT_ANY_THROW(await(paths.databasePath()));
    EXPECT_ANY_THROW(paths.homeDir());
}

TEST_F(AppPathTest, WithoutTheBrandsNamesNoSharedBaseBecomesTheApplicationsFolder) {
    // Built before the brand is loaded: the data root and the system temporary directory stay
    // as they are, and the directories that need the application's folder fail.
    const app::test::ScopedBrand unloaded{QString(), QString()};
    setEnv({{"XDG_DATA_HOME", "%R/xdg-data"}, {"XDG_STATE_HOME", "%R/cache"}});
    QDir().mkpath(at("xdg-data"));
    ::chmod(at("xdg-data").toUtf8().constData(), 0755);
    ::chmod(at("tmp").toUtf8().constData(), 01777);
    const AppPath paths = make();
    // With an empty name, appending the application's folder would lead back to the shared base
    // itself. That base would then be treated as private and closed to others, so these getters
    // must throw.
    EXPECT_THROW(paths.homeDir(), app::StateError);
    EXPECT_THROW(paths.cacheDir(), app::StateError);
    EXPECT_THROW(await(paths.runtimeDirPath()), app::StateError);
    // The plain temporary folder needs no application name and still works.
    EXPECT_EQ(await(paths.tempPath()), at("tmp"));
    struct stat st {};
    ASSERT_EQ(::stat(at("xdg-data").toUtf8().constData(), &st), 0);
    // Both shared folders got known modes above and must keep them: 0755 for the data root and
    // 01777, with the sticky bit, for the temporary folder. A change to 0700 would lock out other
    // users and programs.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat(at("tmp").toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u);
}

// The file and folder names are fixed parts of the layout on disk. Existing installations rely on
// them, so a change here means stored data is no longer found.
TEST_F(AppPathTest, DerivesFileNamesFromTheDataDirectory) {
    m_service->support = FakePathService::answer(at("D"));
    const AppPath paths = make();
    const QString d = at("D");
    EXPECT_EQ(await(paths.getProfilePath("12")), d + "/profiles/12.yaml");
    EXPECT_EQ(await(paths.getProvidersDirPath("12")), d + "/profiles/providers/12");
    EXPECT_EQ(await(paths.getProvidersRootPath()), d + "/profiles/providers");
    EXPECT_EQ(await(paths.getScriptPath("7")), d + "/scripts/7.js");
    EXPECT_EQ(await(paths.databasePath()), d + "/database.sqlite");
    EXPECT_EQ(await(paths.configFilePath()), d + "/config.yaml");
    EXPECT_EQ(await(paths.sharedPreferencesPath()), d + "/shared_preferences.json");
    EXPECT_EQ(await(paths.backupFilePath()), d + "/backup.zip");
    EXPECT_EQ(await(paths.restoreDirPath()), d + "/restore");
    // Derived names are only names.
    EXPECT_FALSE(QFileInfo::exists(d + "/profiles"));
}

// Two calls must give different names, both directly in the temporary folder. The file is not
// created, so making it is left to the caller.
TEST_F(AppPathTest, TempFilePathsAreFreshNamesInTheTemporaryDirectory) {
    m_service->temporary = FakePathService::answer(at("t"));
    const AppPath paths = make();
    const QString a = await(paths.tempFilePath());
    const QString b = await(paths.tempFilePath());
    EXPECT_NE(a, b);
    for (const QString& p : {a, b}) {
        EXPECT_EQ(QFileInfo(p).path(), at("t"));
        EXPECT_TRUE(QFileInfo(p).fileName().startsWith("temp"));
        EXPECT_FALSE(QFileInfo::exists(p));
    }
}

TEST_F(AppPathTest, ExecutablesSitNextToTheClientWithoutExtension) {
    // These paths come from the service's executable folder and involve no fallback. With an empty
    // extension the program names are used unchanged.
    const AppPath paths = make();
    EXPECT_EQ(paths.executableDirPath(), "/opt/app/bin");
    EXPECT_EQ(paths.executableExtension(), "");
    EXPECT_EQ(paths.helperPath(), "/opt/app/bin/helper");
    EXPECT_EQ(paths.corePath(), "/opt/app/bin/VarnelCore");
}

} // namespace
