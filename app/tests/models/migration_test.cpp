/*
 * Runs Migration against a preference file in a temporary directory and checks what it hands on,
 * what it stores and what it leaves alone. Each test writes the file with store(), which also
 * builds the objects under test, and then mostly calls run() with the settings to migrate. The
 * conversion task and the handler record their arguments in converted and handled, which shows the
 * path taken: current data reaches neither, version 1 and newer data only the handler, and the
 * oldest data with settings both.
 */
#include "common/storage/preferences.h"
#include "models/migration.h"
#include "support/async.h"
#include "test_util.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::await;

class MigrationTest : public ::testing::Test {
protected:
    // A preference store whose file holds the given entries (keys without the prefix).
    void store(const Json& entries) {
        // Starting from an object makes store({}) write {} instead of null.
        Json document = Json::object();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            document[std::string(Preferences::kKeyPrefix) + it.key()] = it.value();
        }
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(document.dump()));
        file.close();
        // Both objects are rebuilt on each call, but converted and handled keep growing until a
        // test clears them, so later counts include earlier runs.
        m_preferences = std::make_unique<Preferences>([this] { return path(); });
        m_migration = std::make_unique<Migration>(m_preferences.get());
        m_migration->setOldToNowTask([this](Json settings) -> QCoro::Task<MigrationData> {
            // Recorded before the erasures below, so tests see exactly what Migration passed in.
            converted.push_back(settings);
            // The conversion brings the settings to the current layout.
            settings.erase("proxiesStyle");
            settings.erase("overrideDns");
            MigrationData data;
            data.configMap = settings;
            // The single rule marks data that came through this task; a test looks for it in
            // handled.
            data.rules = {Rule::parse(u"DOMAIN,old.example,DIRECT", 1)};
            co_return data;
        });
    }
    QString path() const { return m_dir.path() + "/shared_preferences.json"; }

    Config run(std::optional<Json> settings) {
        return await(m_migration->migrationIfNeeded(
            std::move(settings), [this](MigrationData data) -> QCoro::Task<Config> {
                handled.push_back(data);
                // Settings such as "themeProps": 5 may not read as a Config; falling back to a
                // default one lets the test go on to inspect handled.
                try {
                    co_return Config::realFromJson(data.configMap.json());
                } catch (const Error&) {
                    co_return Config{};
                }
            }));
    }
    int version() { return await(m_preferences->getVersion()); }
    bool hasLegacyEntry() { return await(m_preferences->getClashConfigMap()).has_value(); }

    QTemporaryDir m_dir;
    // Migration is given a raw pointer to this object, so it is declared first and destroyed last
    // of the two.
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Migration> m_migration;
    std::vector<Json> converted;
    std::vector<MigrationData> handled;
};

TEST_F(MigrationTest, CurrentDataIsReadWithoutWriting) {
    store({{"version", 2}});
    EXPECT_EQ(run(std::nullopt), Config{});
    const Config read = run(Json::parse(R"({"overrideDns": true})"));
    EXPECT_TRUE(read.overrideDns);
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(converted.empty());
    EXPECT_EQ(m_migration->oldVersion(), 2);
}

// In all three runs the string "yes" cannot be read as a boolean. Only the second, with a non-null
// proxiesStyle and a clash_config entry, is converted, and oldVersion() then reports 0 although
// the file says 2. The third differs from it in both respects.
TEST_F(MigrationTest, DamagedCurrentDataStopsUnlessItHasTheOlderLayout) {
    store({{"version", 2}});
    EXPECT_EQ(test::errorOf([&] { run(Json::parse(R"({"overrideDns": "yes"})")); }),
              Migration::kDamaged);
    EXPECT_TRUE(handled.empty());

    store({{"version", 2}, {"clash_config", R"({"mixed-port": 7999})"}});
    const Json older = Json::parse(R"({"overrideDns": "yes", "proxiesStyle": {"type": "list"}})");
    run(older);
    EXPECT_EQ(m_migration->oldVersion(), 0);
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0]["patchClashConfig"]["mixed-port"], 7999);
    EXPECT_EQ(handled.size(), 1u);
    EXPECT_EQ(version(), 2);
    EXPECT_FALSE(hasLegacyEntry());

    store({{"version", 2}});
    EXPECT_EQ(
        test::errorOf([&] { run(Json::parse(R"({"overrideDns": "yes", "proxiesStyle": null})")); }),
        Migration::kDamaged);
}

TEST_F(MigrationTest, OldestDataGoesThroughTheConversion) {
    store({{"clash_config", R"({"mixed-port": 7999})"}});
    const Json settings = Json::parse(R"({"themeProps": {"primaryColor": 4278218191}})");
    const Config config = run(settings);
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0]["patchClashConfig"]["mixed-port"], 7999);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].rules.size(), 1u);
    // The conversion task leaves themeProps alone, so this change shows that converted data also
    // goes through the colour step.
    EXPECT_EQ(handled[0].configMap.json()["themeProps"]["primaryColor"], 4279673674);
    EXPECT_EQ(config.themeProps.primaryColor, 4279673674);
    EXPECT_EQ(config.patchClashConfig.mixedPort, 7999);
    EXPECT_EQ(version(), 2);
    EXPECT_FALSE(hasLegacyEntry());

    // The first run is still counted in handled and converted, hence index 1 below and a
    // conversion count that stays at one.
    store({});
    run(std::nullopt);
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_TRUE(handled[1].configMap.isNull());
    EXPECT_TRUE(handled[1].rules.empty() && handled[1].profiles.empty());
    EXPECT_EQ(converted.size(), 1u) << "nothing to convert without settings";
    EXPECT_EQ(version(), 2);
}

TEST_F(MigrationTest, VersionOneOnlyMovesTheOldDefaultColour) {
    store({{"version", 1}});
    run(Json::parse(R"({"themeProps": {"primaryColor": 4278218191, "themeMode": "dark"}})"));
    EXPECT_TRUE(converted.empty());
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].configMap.json().dump(),
              R"({"themeProps":{"primaryColor":4279673674,"themeMode":"dark"}})");

    // Another colour, a themeProps that is no object and a missing one must pass through
    // untouched.
    for (const char* json : {R"({"themeProps": {"primaryColor": 4278190080}})",
                             R"({"themeProps": 5})", R"({"other": 1})"}) {
        store({{"version", 1}});
        handled.clear();
        run(Json::parse(json));
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_EQ(handled[0].configMap.json(), Json::parse(json)) << json;
    }
}

// Even the old default colour stays as it is here, while the stored version goes down from 3 to 2.
TEST_F(MigrationTest, NewerDataGoesToTheHandlerUnchanged) {
    store({{"version", 3}});
    const Json settings = Json::parse(R"({"themeProps": {"primaryColor": 4278218191}})");
    run(settings);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].configMap.json(), settings);
    EXPECT_TRUE(converted.empty());
    EXPECT_EQ(version(), 2);
}

TEST_F(MigrationTest, FailuresLeaveTheVersionAndTheLegacyEntry) {
    store({{"clash_config", R"({"mixed-port": 7999})"}});
    EXPECT_EQ(test::errorOf([&] {
                  await(m_migration->migrationIfNeeded(Json::object(),
                                                       [](MigrationData) -> QCoro::Task<Config> {
                                                           throw StateError("database is locked");
                                                           // Unreachable, but a co_return makes this lambda a
                                                           // coroutine, so the exception comes out of the
                                                           // awaited task and not out of the call that creates
                                                           // it.
                                                           co_return Config{};
                                                       }));
              }),
              "database is locked");
    EXPECT_EQ(version(), 0);
    EXPECT_TRUE(hasLegacyEntry());

    // The failed run left the file as it was, so this one starts from version 0 again and now
    // fails before the handler is reached.
    m_migration->setOldToNowTask([](Json) -> QCoro::Task<MigrationData> {
        throw FormatError("old files unreadable");
        co_return MigrationData{};
    });
    EXPECT_EQ(test::errorOf([&] { run(Json::object()); }), "old files unreadable");
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(version(), 0);
}

TEST(MigrationColour, TheGivenMapIsNeverChanged) {
    // The trailing .0 makes the colour a floating-point number, which must still match the old
    // default.
    const Json settings = Json::parse(R"({"themeProps": {"primaryColor": 4278218191.0}})");
    const Json migrated = Migration::migrateLegacyDefaultThemeColor(settings);
    EXPECT_EQ(settings["themeProps"]["primaryColor"], 4278218191.0);
    EXPECT_EQ(migrated["themeProps"]["primaryColor"], 4279673674);
}

} // namespace
} // namespace app
