/*
 * Checks a settings store that keeps its entries in memory and in one JSON file, under keys that
 * begin with "app.". Tests either put text into the file before opening a store, or change a store
 * and then compare the parsed file. Opening a second store on the same file shows that a value
 * really was saved and does not just live in memory. The later tests deal with files that cannot
 * be read, writes that overlap and writes that fail.
 */
#include "common/storage/file_ext.h"
#include "common/storage/preferences.h"
#include "support/async.h"
#include "support/preferences_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using app::Json;
using app::Preferences;
using app::test::await;

namespace {

using PreferencesTest = app::test::PreferencesFileTest;

TEST_F(PreferencesTest, VersionDefaultsToZeroAndIsStoredAsTwo) {
    auto prefs = open();
    EXPECT_TRUE(await(prefs->isInit()));
    EXPECT_EQ(await(prefs->getVersion()), 0);
    await(prefs->setVersion());
    EXPECT_EQ(await(prefs->getVersion()), 2);
    EXPECT_EQ(storedJson(), Json::parse(R"({"app.version":2})"));
    // A new store has only the file to go by, so this proves the version was written.
    EXPECT_EQ(await(open()->getVersion()), 2);

    struct stat st {};
    ASSERT_EQ(::stat(file().toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PreferencesTest, ConfigIsStoredAsCompactTextAndReadBackAsAnObject) {
    auto prefs = open();
    EXPECT_FALSE(await(prefs->getConfigMap()).has_value());
    const Json config = Json::parse(R"({"appSetting":{"locale":"en"},"themeProps":{"x":1}})");
    EXPECT_TRUE(await(prefs->saveConfig(config)));
    // The entry holds the object as a string of JSON, not as a nested object, so reading it back
    // takes a second parse.
    EXPECT_EQ(storedJson()["app.config"], config.dump());
    EXPECT_EQ(await(open()->getConfigMap()), config);
}

TEST_F(PreferencesTest, StoredSettingsThatAreNotAnObjectReadAsNothing) {
    // The first three values are strings whose text is an array, broken JSON or a number. The last
    // is a real object where a string is expected, so it fails before any parsing of text.
    const std::vector<std::pair<const char*, Json>> cases = {
        {"an array", "[1,2]"},
        {"not JSON", "{oops"},
        {"a number", "3"},
        {"not text", Json::object()},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        put(QByteArray::fromStdString(
            Json{{"app.config", value}, {"app.clash_config", value}}.dump()));
        auto prefs = open();
        // A bad entry spoils only itself: the file as a whole is valid JSON, so the store stays
        // usable.
        EXPECT_TRUE(await(prefs->isInit()));
        EXPECT_FALSE(await(prefs->getConfigMap()).has_value());
        EXPECT_FALSE(await(prefs->getClashConfigMap()).has_value());
    }
}

TEST_F(PreferencesTest, LegacyCoreSettingsCanBeReadAndCleared) {
    // The version entry is there to show that clearing the core settings leaves the other entries
    // alone.
    put(R"({"app.clash_config":"{\"mixed-port\":7890}","app.version":1})");
    auto prefs = open();
    EXPECT_EQ(await(prefs->getClashConfigMap()), Json::parse(R"({"mixed-port":7890})"));
    await(prefs->clearClashConfig());
    EXPECT_FALSE(await(prefs->getClashConfigMap()).has_value());
    EXPECT_EQ(storedJson(), Json::parse(R"({"app.version":1})"));
}

TEST_F(PreferencesTest, ClearRemovesEveryEntryVersionIncluded) {
    // The key without the "app." prefix does not belong to the store and has to survive the
    // clearing.
    put(R"({"app.version":2,"app.config":"{}","foreign":"kept"})");
    auto prefs = open();
    await(prefs->clearPreferences());
    EXPECT_EQ(await(prefs->getVersion()), 0);
    EXPECT_EQ(storedJson(), Json::parse(R"({"foreign":"kept"})"));
}

TEST_F(PreferencesTest, OpensMissingEmptyAndNonObjectFilesAsEmptyStores) {
    for (const QByteArray& text : {QByteArray("<missing>"), QByteArray(""), QByteArray("  \n"),
                                   QByteArray("[1,2,3]"), QByteArray("null")}) {
        SCOPED_TRACE(text.toStdString());
        QFile::remove(file());
        // The marker text is never written. It stands for the case with no file at all, since the
        // old one was just removed.
        if (text != "<missing>") {
            put(text);
        }
        auto prefs = open();
        EXPECT_TRUE(await(prefs->isInit()));
        EXPECT_EQ(await(prefs->getVersion()), 0);
        EXPECT_TRUE(await(prefs->setValue("consent", true)));
        // The first write replaces whatever was there, so a file holding [1,2,3] ends up as an
        // object with this one entry.
        EXPECT_EQ(storedJson(), Json::parse(R"({"app.consent":true})"));
    }
}

TEST_F(PreferencesTest, AnUnreadableFileMakesTheStoreUnavailableAndIsNeverOverwritten) {
    // An unavailable store never throws: writes report false, the calls without a result return
    // quietly, and reads give the defaults. All of them are tried, as any one that still wrote
    // would destroy a file a user might repair.
    const auto checkUnavailable = [&](Preferences& prefs) {
        EXPECT_FALSE(await(prefs.isInit()));
        EXPECT_FALSE(await(prefs.saveConfig(Json::object())));
        EXPECT_FALSE(await(prefs.setValue("consent", true)));
        EXPECT_FALSE(await(prefs.remove("consent")));
        await(prefs.setVersion());
        await(prefs.clearPreferences());
        EXPECT_EQ(await(prefs.getVersion()), 0);
        EXPECT_EQ(prefs.value("consent"), nullptr);
    };
    put(R"({"app.version": 2, broken)");
    checkUnavailable(*open());
    // Compared as raw text, since the content cannot be parsed and must be unchanged to the byte.
    EXPECT_EQ(stored(), R"({"app.version": 2, broken)");

    // A directory where the file should be cannot be read either.
    QFile::remove(file());
    // The file had to be removed first, because a directory cannot be made where a file of that
    // name exists.
    ASSERT_TRUE(QDir().mkpath(file()));
    checkUnavailable(*open());

    // Failing to find the path at all is treated like an unreadable file, and the exception does
    // not reach the caller.
    Preferences noPath([]() -> QString { throw std::runtime_error("no data directory"); });
    checkUnavailable(noPath);
}

TEST_F(PreferencesTest, WritesReachTheFileInTheOrderTheyWereMade) {
    auto prefs = open();
    std::vector<QCoro::Task<bool>> writes;
    for (int i = 1; i <= 20; ++i) {
        // A QCoro task starts running when it is called, so keeping the tasks without awaiting
        // them leaves up to twenty writes pending together.
        writes.push_back(prefs->setValue("b", i));
    }
    // A read right after a write sees the new value before the file is written.
    EXPECT_EQ(*prefs->value("b"), 20);
    for (auto& write : writes) {
        EXPECT_TRUE(await(std::move(write)));
    }
    // Had the writes overtaken one another, an earlier number could have been left in the file.
    EXPECT_EQ(storedJson()["app.b"], 20);
}

TEST_F(PreferencesTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    auto prefs = open();
    await(prefs->setVersion());
    // Installed after the first write, so a good file exists that the failing one could damage.
    // The error surfaces as a false result, not as an exception.
    app::setRenameFunction([](const QString& from, const QString&) {
        throw app::platform::FileSystemError("Cannot rename file", from, EIO);
    });
    EXPECT_FALSE(await(prefs->saveConfig(Json::object())));
    EXPECT_EQ(storedJson(), Json::parse(R"({"app.version":2})"));
}

} // namespace
