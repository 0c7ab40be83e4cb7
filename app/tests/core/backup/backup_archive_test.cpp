// The backup archive end to end between two installations with different keys, the old-format
// archive, and archives built to do harm.

#include "core/backup/backup_archive.h"
#include "core/migration/old_config_migration.h"

#include "common/base/errors.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/secure_file.h"
#include "database/database.h"
#include "database/model_companions.h"
#include "l10n/l10n.h"
#include "support/async.h"
#include "support/backup_installation.h"
#include "support/fake_paths.h"
#include "support/files.h"
#include "support/log_lines.h"
#include "support/memory_secret_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

namespace app {
namespace {

using Installation = test::BackupInstallation;

struct ZipItem {
    std::string name;
    QByteArray bytes;
    uint32_t unixMode = 0; // with the type bits; 0 writes no Unix attributes
};

void buildZip(const QString& path, const std::vector<ZipItem>& items) {
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ZipItem& item : items) {
        zip_source_t* source =
            zip_source_buffer(archive, item.bytes.constData(), item.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, item.name.c_str(), source, 0);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        if (item.unixMode) {
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                             item.unixMode << 16);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// The archive's entries, name to content.
std::map<std::string, QByteArray> readZip(const QString& path) {
    std::map<std::string, QByteArray> out;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        out[stat.name] = bytes;
    }
    zip_discard(archive);
    return out;
}

Profile backupProfile(int64_t id) {
    Profile p;
    p.id = id;
    p.label = QStringLiteral("配置 %1 🚀").arg(id);
    p.url = QStringLiteral("https://sub.example/%1").arg(id);
    p.autoUpdateDuration = std::chrono::hours(24);
    return p;
}

class BackupArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString at(const QString& relative) const { return m_root.path() + "/" + relative; }

    // Installation a: two profiles (one file encrypted, one an older plaintext file), a script,
    // rules, links and groups; a provider cache, a deleted profile's file and a link that leads
    // out of the data folder, none of which may enter the archive.
    void fillA() {
        Database db(a.at.databasePath);
        Profile second = backupProfile(2);
        second.scriptId = 20;
        Rule global = Rule::parse(u"DOMAIN,g.com,DIRECT", 10);
        Rule added = Rule::parse(u"DOMAIN-SUFFIX,广告.cn,REJECT", 11);
        ProxyGroup group;
        group.id = 30;
        group.profileId = 1;
        group.name = QStringLiteral("🚀 节点选择");
        group.proxies = QStringList{QStringLiteral("DIRECT")};
        test::await(db.restore(
            {backupProfile(1), second},
            {Script{20, QStringLiteral("main"), QDateTime(QDate(2024, 5, 1), QTime(8, 0))}},
            {global, added},
            {{std::nullopt, 10, std::nullopt, QStringLiteral("a0")},
             {1, 11, RuleScene::added, QStringLiteral("a0")}},
            {group}, true));
        test::await(db.close());
        test::await(a.files->writePath(a.at.profilesDir + "/1.yaml", kProfileOne));
        test::put(a.at.profilesDir + "/2.yaml", kProfileTwo);
        test::put(a.at.scriptsDir + "/20.js", "function main(config) { return config; }\n");
        test::put(a.at.profilesDir + "/providers/1/proxies/cache.yaml", "cached");
        test::put(a.at.profilesDir + "/3.yaml", "deleted profile");
        test::put(at("outside/4.yaml"), "outside the data folder");
        QFile::link(at("outside"), a.at.profilesDir + "/elsewhere");
    }

    MigrationData recordsOf(const QString& databasePath) {
        MigrationData out;
        Database db(databasePath);
        out.profiles = test::await(db.profilesDao().query().get());
        out.scripts = test::await(db.scriptsDao().query().get());
        test::await(db.close());
        return out;
    }

    static inline const QByteArray kProfileOne =
        "proxies:\r\n  - {name: \"🇭🇰 香港\", type: ss, server: a, port: 1}\r\n";
    static inline const QByteArray kProfileTwo = "mode: rule\nrules: [MATCH,DIRECT]\n";

    QTemporaryDir m_root;
    Installation a{at("a")};
    Installation b{at("b")};
};

TEST_F(BackupArchiveTest, RoundTripOntoAFreshInstallationWithAnotherKey) {
    fillA();
    const Json config = Json::parse(R"({"version": 3, "appSettingProps": {"locale": "ja"},
                                        "davProps": {"uri": "https://dav.example", "user": "u",
                                                     "password": "hunter2"}})");
    const QString archive = at("backup.zip");
    test::await(backupTo(archive, a.at, *a.files, config, {"1.yaml", "2.yaml", "4.yaml", "20.js"}));

    const auto entries = readZip(archive);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"config.json", "database.sqlite", "profiles/1.yaml",
                                               "profiles/2.yaml", "scripts/20.js"}));
    EXPECT_EQ(entries.at("profiles/1.yaml"), kProfileOne) << "profiles travel as plaintext";
    EXPECT_EQ(entries.at("profiles/2.yaml"), kProfileTwo);
    const Json stored = parseJson(entries.at("config.json"));
    EXPECT_EQ(stored["davProps"]["password"], "");
    EXPECT_EQ(stored["davProps"]["user"], "u");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(archive).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    QFile::copy(archive, b.at.backupFile);
    const MigrationData restored = test::await(restoreFrom(b.at, *b.files));
    const MigrationData original = recordsOf(a.at.databasePath);
    EXPECT_EQ(restored.profiles, original.profiles);
    EXPECT_EQ(restored.scripts, original.scripts);
    ASSERT_EQ(restored.rules.size(), 2u);
    EXPECT_EQ(restored.rules[1].content, QStringLiteral("广告.cn"));
    ASSERT_EQ(restored.links.size(), 2u);
    EXPECT_EQ(restored.links[1].scene, RuleScene::added);
    ASSERT_EQ(restored.proxyGroups.size(), 1u);
    EXPECT_EQ(restored.proxyGroups[0].name, QStringLiteral("🚀 节点选择"));
    EXPECT_EQ(restored.configMap.json()["appSettingProps"]["locale"], "ja");

    // Profiles are encrypted again under b's key; scripts come as they were.
    EXPECT_FALSE(test::contentOf(b.at.profilesDir + "/1.yaml").contains("香港"));
    EXPECT_EQ(test::await(b.files->readPath(b.at.profilesDir + "/1.yaml")), kProfileOne);
    EXPECT_EQ(test::await(b.files->readPath(b.at.profilesDir + "/2.yaml")), kProfileTwo);
    EXPECT_EQ(test::contentOf(b.at.scriptsDir + "/20.js"),
              "function main(config) { return config; }\n");
    EXPECT_FALSE(QDir(b.at.home + "/restore-staging").exists());
    EXPECT_FALSE(QFile::exists(b.at.backupFile));
}

TEST_F(BackupArchiveTest, BackupWithoutADatabaseFailsAndWithoutScriptsHasNoScriptEntries) {
    EXPECT_THROW(test::await(backupTo(at("none.zip"), a.at, *a.files, Json::object(), {})),
                 FileSystemException);
    EXPECT_FALSE(QFile::exists(at("none.zip")));
    fillA();
    QDir(a.at.scriptsDir).removeRecursively();
    test::await(backupTo(at("some.zip"), a.at, *a.files, Json::object(), {"1.yaml", "20.js"}));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : readZip(at("some.zip"))) {
        names.push_back(name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"config.json", "database.sqlite", "profiles/1.yaml"}));
}

TEST_F(BackupArchiveTest, OldFormatArchiveMigratesWithEveryProfileKept) {
    buildZip(b.at.backupFile,
             {{"config.json", R"({"profiles": [{"id": "p1", "label": "One", "url": "",
                                  "autoUpdateDuration": 0}],
                                  "appSetting": {"locale": "ru"}})"},
              {"profiles/p1.yaml", kProfileOne}});
    const MigrationData restored = test::await(restoreFrom(b.at, *b.files));
    ASSERT_EQ(restored.profiles.size(), 1u);
    EXPECT_EQ(restored.profiles[0].label, QStringLiteral("One"));
    EXPECT_EQ(restored.configMap.json()["appSettingProps"]["locale"], "ru");
    const QString file =
        b.at.profilesDir + "/" + QString::number(restored.profiles[0].id) + ".yaml";
    EXPECT_FALSE(test::contentOf(file).contains("香港"));
    EXPECT_EQ(test::await(b.files->readPath(file)), kProfileOne);
}

TEST_F(BackupArchiveTest, SettingsOnlyArchiveAndStaleRestoreFolder) {
    test::put(b.at.restoreDir + "/database.sqlite", "stale database of an interrupted restore");
    buildZip(b.at.backupFile, {{"config.json", R"({"version": 2})"}});
    const MigrationData restored = test::await(restoreFrom(b.at, *b.files));
    EXPECT_EQ(restored.configMap.json()["version"], 2);
    EXPECT_TRUE(restored.profiles.empty());
    EXPECT_FALSE(QFile::exists(b.at.restoreDir + "/database.sqlite"));
}

TEST_F(BackupArchiveTest, HostileArchivesAreRefusedAndNothingChanges) {
    const QByteArray config = R"({"version": 2})";
    const std::string absolute = at("abs-evil").toStdString();
    const QByteArray bigZeros(2 * 1024 * 1024, '\0');
    struct Case {
        const char* label;
        std::vector<ZipItem> items;
        BackupLimits limits;
    };
    std::vector<ZipItem> many;
    for (int i = 0; i < 6; ++i) {
        many.push_back({"scripts/" + std::to_string(i) + ".js", "x"});
    }
    many.push_back({"config.json", config});
    // Old settings of many tiny inline scripts: each would become a file.
    std::string tinyScripts = R"({"scripts": [)";
    for (size_t i = 0; i <= kMaxOldRecords; ++i) {
        tinyScripts += (i ? "," : "") + std::string(R"({"id":"s)") + std::to_string(i) +
                       R"(","label":"l","content":""})";
    }
    tinyScripts += "]}";
    BackupLimits smallEntries;
    smallEntries.maxSettingsBytes = 1024;
    smallEntries.maxFileBytes = 1024;
    const QByteArray listy = QByteArray("[") + QByteArray("[],").repeated(1000) + "[]]";
    const QByteArray large(2048, 'x');
    const std::vector<Case> cases = {
        {"dot-dot", {{"config.json", config}, {"../../evil", "x"}}, {}},
        {"dot-dot inside", {{"config.json", config}, {"profiles/../../../evil", "x"}}, {}},
        {"absolute", {{"config.json", config}, {absolute, "x"}}, {}},
        {"backslash", {{"config.json", config}, {"..\\..\\evil", "x"}}, {}},
        {"link",
         {{"config.json", config}, {"profiles/1.yaml", "../../../evil", S_IFLNK | 0777}},
         {}},
        {"device", {{"config.json", config}, {"profiles/dev", "", S_IFCHR | 0600}}, {}},
        {"fifo", {{"config.json", config}, {"profiles/fifo", "", S_IFIFO | 0600}}, {}},
        {"too many entries", many, {.maxEntries = 5}},
        {"zip bomb",
         {{"config.json", config}, {"database.sqlite", bigZeros}},
         {.maxEntries = 100, .maxUnpackedBytes = 1024 * 1024}},
        {"archive over its bound",
         {{"config.json", config}, {"scripts/1.js", large}},
         {.maxArchiveBytes = 100}},
        {"no settings", {{"database.sqlite", "x"}}, {}},
        {"settings over their bound", {{"config.json", listy}}, smallEntries},
        {"script over its bound", {{"config.json", config}, {"scripts/1.js", large}}, smallEntries},
        {"profile over its bound",
         {{"config.json", config}, {"profiles/1.yaml", large}},
         smallEntries},
        {"old settings with too many scripts",
         {{"config.json", QByteArray::fromStdString(tinyScripts)}},
         {}},
    };
    const QByteArray current = "current profile of b";
    test::put(b.at.profilesDir + "/1.yaml", current);
    // The user is told in their language; the reason goes to the log.
    AppLocalizations::load(Locale(QStringLiteral("ja")));
    const auto refusal = [&](const BackupLimits& limits) {
        try {
            test::await(restoreFrom(b.at, *b.files, limits));
        } catch (const FormatError& e) {
            return e.message();
        }
        return QStringLiteral("restored");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        buildZip(b.at.backupFile, c.items);
        EXPECT_EQ(refusal(c.limits), QStringLiteral("無効なバックアップファイルです"));
        EXPECT_FALSE(QFile::exists(at("evil")));
        EXPECT_FALSE(QFile::exists(at("b/evil")));
        EXPECT_FALSE(QFile::exists(at("abs-evil")));
        EXPECT_FALSE(QFileInfo(b.at.restoreDir + "/profiles/1.yaml").isSymLink());
        EXPECT_EQ(test::contentOf(b.at.profilesDir + "/1.yaml"), current);
        EXPECT_FALSE(QDir(b.at.scriptsDir).exists());
        EXPECT_FALSE(QDir(b.at.restoreDir).exists());
        EXPECT_FALSE(QDir(b.at.home + "/restore-staging").exists());
    }
    test::put(b.at.backupFile, "not a zip at all");
    EXPECT_EQ(refusal(BackupLimits{}), QStringLiteral("無効なバックアップファイルです"));
    EXPECT_FALSE(QFile::exists(b.at.backupFile));
    EXPECT_TRUE(test::logged("The backup is refused: not a ZIP archive"));
    EXPECT_TRUE(test::logged("The backup is refused: the archive holds no settings"));
    AppLocalizations::load(Locale(QStringLiteral("en")));
}

TEST_F(BackupArchiveTest, AFailedRestoreLeavesTheCurrentFilesAsTheyWere) {
    fillA();
    test::await(backupTo(b.at.backupFile, a.at, *a.files, Json::parse(R"({"version": 1})"),
                         {"1.yaml", "2.yaml", "20.js"}));
    // b's own files; the archive's second profile is damaged after the first one is fine, so the
    // restore fails half-way through its files.
    const QByteArray current = "current profile of b";
    test::put(b.at.profilesDir + "/1.yaml", current);
    {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(b.at.backupFile).constData(), 0, &error);
        ASSERT_NE(archive, nullptr);
        // An envelope under a key b does not have: it cannot be read back.
        const QByteArray foreign = test::contentOf(a.at.profilesDir + "/1.yaml");
        zip_source_t* source = zip_source_buffer(archive, foreign.constData(), foreign.size(), 0);
        ASSERT_GE(
            zip_file_replace(archive, zip_name_locate(archive, "profiles/2.yaml", 0), source, 0),
            0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    EXPECT_ANY_THROW(test::await(restoreFrom(b.at, *b.files)));
    EXPECT_EQ(test::contentOf(b.at.profilesDir + "/1.yaml"), current);
    EXPECT_FALSE(QFile::exists(b.at.profilesDir + "/2.yaml"));
    EXPECT_FALSE(QFile::exists(b.at.scriptsDir + "/20.js"));
    EXPECT_FALSE(QDir(b.at.home + "/restore-staging").exists());
    // The refused archive's plaintext profiles do not stay behind in the restore folder.
    EXPECT_FALSE(QDir(b.at.restoreDir).exists());
}

// An archive whose database reads through a virtual table from a view: a trusted schema would
// run it, the restore's distrusted one refuses, and nothing changes.
TEST_F(BackupArchiveTest, AnArchivesDatabaseIsReadWithItsSchemaDistrusted) {
    fillA();
    test::await(backupTo(b.at.backupFile, a.at, *a.files, Json::parse(R"({"version": 1})"),
                         {"1.yaml", "2.yaml", "20.js"}));
    // The archive's database, turned hostile.
    const auto entries = readZip(b.at.backupFile);
    const QString hostile = at("hostile.sqlite");
    test::put(hostile, entries.at("database.sqlite"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(hostile).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE VIRTUAL TABLE hidden USING fts4(x);"
                           "INSERT INTO hidden VALUES ('x');"
                           "ALTER TABLE scripts RENAME TO scripts_stored;"
                           "CREATE VIEW scripts AS SELECT s.* FROM scripts_stored s, hidden;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    std::vector<ZipItem> items;
    for (const auto& [name, bytes] : entries) {
        items.push_back({name, name == "database.sqlite" ? test::contentOf(hostile) : bytes});
    }
    buildZip(b.at.backupFile, items);
    const QByteArray current = "current profile of b";
    test::put(b.at.profilesDir + "/1.yaml", current);
    try {
        test::await(restoreFrom(b.at, *b.files));
        ADD_FAILURE() << "the hostile database was read";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("unsafe use of virtual table"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(test::contentOf(b.at.profilesDir + "/1.yaml"), current);
    EXPECT_FALSE(QFile::exists(b.at.scriptsDir + "/20.js"));
}

// The archive's database is read only when no table holds more records than the bound: its
// records are held in memory whole.
TEST_F(BackupArchiveTest, ADatabaseOfMoreRecordsThanTheBoundIsRefused) {
    fillA();
    test::await(backupTo(b.at.backupFile, a.at, *a.files, Json::parse(R"({"version": 1})"),
                         {"1.yaml", "2.yaml", "20.js"}));
    ASSERT_TRUE(QFile::copy(b.at.backupFile, at("made.zip")));
    BackupLimits limits;
    limits.maxRecordsPerTable = 1;
    EXPECT_THROW(test::await(restoreFrom(b.at, *b.files, limits)), FormatError);
    EXPECT_TRUE(
        test::logged("The backup is refused: the table profiles holds more than 1 records"));
    EXPECT_FALSE(QFile::exists(b.at.profilesDir + "/1.yaml"));
    EXPECT_FALSE(QDir(b.at.restoreDir).exists());
    // The refused download is gone with the rest; the next restore downloads it again.
    EXPECT_FALSE(QFile::exists(b.at.backupFile));
    ASSERT_TRUE(QFile::copy(at("made.zip"), b.at.backupFile));
    limits.maxRecordsPerTable = 2;
    EXPECT_EQ(test::await(restoreFrom(b.at, *b.files, limits)).rules.size(), 2u);
}

// The database entry is held to a size bound as it unpacks, and each value of its records to a
// text's bound before any record is read: a small archive of a few long rules swells otherwise.
TEST_F(BackupArchiveTest, ADatabaseOrAValueLargerThanItsBoundIsRefused) {
    fillA();
    test::await(backupTo(b.at.backupFile, a.at, *a.files, Json::parse(R"({"version": 1})"),
                         {"1.yaml", "2.yaml", "20.js"}));
    const QString archive = at("archive.zip");
    ASSERT_TRUE(QFile::copy(b.at.backupFile, archive));
    BackupLimits small;
    small.maxDatabaseBytes = 4096;
    EXPECT_THROW(test::await(restoreFrom(b.at, *b.files, small)), FormatError);
    EXPECT_TRUE(test::logged("an entry is larger than its limit"));
    EXPECT_FALSE(QFile::exists(b.at.profilesDir + "/1.yaml"));

    // One long value in each of a rule, a group and a profile, of any column type.
    const auto entries = readZip(archive);
    for (const char* update : {"UPDATE rules SET content = printf('%.65537c', 'x') WHERE id = 10",
                               "UPDATE proxy_groups SET proxies = printf('%.65537c', 'x')",
                               "UPDATE profiles SET auto_update_duration_millis = "
                               "printf('%.65537c', 'x') WHERE id = 2"}) {
        SCOPED_TRACE(update);
        const QString hostile = at("long.sqlite");
        QFile::remove(hostile);
        test::put(hostile, entries.at("database.sqlite"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(hostile).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, update, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        std::vector<ZipItem> items;
        for (const auto& [name, bytes] : entries) {
            items.push_back({name, name == "database.sqlite" ? test::contentOf(hostile) : bytes});
        }
        buildZip(b.at.backupFile, items);
        EXPECT_THROW(test::await(restoreFrom(b.at, *b.files)), FormatError);
        EXPECT_TRUE(test::logged("is longer than 65536 bytes"));
        EXPECT_FALSE(QFile::exists(b.at.profilesDir + "/1.yaml"));
        EXPECT_FALSE(QDir(b.at.restoreDir).exists());
    }
    // The archive as it was restores within the default bounds.
    QFile::remove(b.at.backupFile);
    ASSERT_TRUE(QFile::copy(archive, b.at.backupFile));
    EXPECT_EQ(test::await(restoreFrom(b.at, *b.files)).rules.size(), 2u);
}

// Old settings whose records all name one profile file write it once; what the conversion and
// the staging write in all is bounded, whatever the records name.
TEST_F(BackupArchiveTest, AnOldArchiveWritesEachFileOnceAndNoMoreThanTheBound) {
    const QByteArray big(1 << 20, 'p');
    std::string sameFile = R"({"profiles": [)";
    for (int i = 0; i < 50; ++i) {
        sameFile += std::string(i ? "," : "") +
                    R"({"id": "p1", "label": "One", "url": "", "autoUpdateDuration": 0})";
    }
    sameFile += "]}";
    BackupLimits limits;
    limits.maxWrittenBytes = 3 << 20;
    buildZip(b.at.backupFile,
             {{"config.json", QByteArray::fromStdString(sameFile)}, {"profiles/p1.yaml", big}});
    const MigrationData restored = test::await(restoreFrom(b.at, *b.files, limits));
    ASSERT_FALSE(restored.profiles.empty());
    EXPECT_EQ(test::await(b.files->readPath(b.at.profilesDir + "/" +
                                            QString::number(restored.profiles[0].id) + ".yaml")),
              big);

    // Four files of 1 MiB each are more than 3 MiB.
    std::vector<ZipItem> items{
        {"config.json", R"({"profiles": [)"
                        R"({"id": "p1", "label": "1", "url": "", "autoUpdateDuration": 0},)"
                        R"({"id": "p2", "label": "2", "url": "", "autoUpdateDuration": 0},)"
                        R"({"id": "p3", "label": "3", "url": "", "autoUpdateDuration": 0},)"
                        R"({"id": "p4", "label": "4", "url": "", "autoUpdateDuration": 0}]})"}};
    for (const char* name :
         {"profiles/p1.yaml", "profiles/p2.yaml", "profiles/p3.yaml", "profiles/p4.yaml"}) {
        items.push_back({name, big});
    }
    const auto refusals = [] {
        const QList<Log> logs = test::caseLogs();
        return std::count_if(logs.begin(), logs.end(), [](const Log& log) {
            return log.payload.contains("the conversion would write more than its limit");
        });
    };
    const auto before = refusals();
    buildZip(b.at.backupFile, items);
    EXPECT_THROW(test::await(restoreFrom(b.at, *b.files, limits)), FormatError);
    EXPECT_EQ(refusals(), before + 1);
    // Inline scripts count as well: two of 1.6 MiB, in settings within their own bound.
    const std::string script((1 << 20) * 8 / 5, 's');
    buildZip(b.at.backupFile,
             {{"config.json",
               QByteArray::fromStdString(R"({"scripts": [{"id": "a", "label": "a", "content": ")" +
                                         script + R"("}, {"id": "b", "label": "b", "content": ")" +
                                         script + R"("}]})")}});
    EXPECT_THROW(test::await(restoreFrom(b.at, *b.files, limits)), FormatError);
    EXPECT_EQ(refusals(), before + 2);
}

// The commit of a restore, cut at every point: failing there (an error on the way) or killed
// there (the process gone, the next restore or start-up cleaning up), the current files are all
// the old ones afterwards and the added ones are gone.
class RestoreCommitTest : public BackupArchiveTest {
protected:
    void SetUp() override {
        BackupArchiveTest::SetUp();
        fillA();
        test::await(backupTo(b.at.backupFile, a.at, *a.files, Json::parse(R"({"version": 1})"),
                             {"1.yaml", "2.yaml", "20.js"}));
        m_archive = test::contentOf(b.at.backupFile);
        test::put(b.at.profilesDir + "/1.yaml", kOldOne);
        test::put(b.at.profilesDir + "/2.yaml", kOldTwo);
    }
    // A restore deletes the archive however it ends: each try downloads it again.
    void downloadAgain() { test::put(b.at.backupFile, m_archive); }
    void expectOldFiles() {
        EXPECT_EQ(test::contentOf(b.at.profilesDir + "/1.yaml"), kOldOne);
        EXPECT_EQ(test::contentOf(b.at.profilesDir + "/2.yaml"), kOldTwo);
        EXPECT_FALSE(QFile::exists(b.at.scriptsDir + "/20.js"));
        EXPECT_FALSE(QFile::exists(b.at.home + "/restore-journal.json"));
        EXPECT_FALSE(QDir(b.at.home + "/restore-staging").exists());
        EXPECT_FALSE(QDir(b.at.restoreDir).exists());
    }

    void expectNewFilesAndRecords() {
        EXPECT_NE(test::contentOf(b.at.profilesDir + "/1.yaml"), kOldOne);
        EXPECT_TRUE(QFile::exists(b.at.scriptsDir + "/20.js"));
        EXPECT_EQ(recordsOf(b.at.databasePath).profiles.size(), 2u);
        EXPECT_FALSE(QFile::exists(b.at.home + "/restore-journal.json"));
        EXPECT_FALSE(QDir(b.at.home + "/restore-staging").exists());
    }

    QByteArray m_archive;
    static inline const QByteArray kOldOne = "old profile one of b";
    static inline const QByteArray kOldTwo = "old profile two of b";
};

// Where a restore of files and records is stopped, past the renames of its files.
enum RecordsCut { kBeforeTheRecords = 100, kAfterTheRecords = 101 };

// Writes the records into the database at databasePath as the client does, stopping (as the
// cut asks) by an error or by the end of the process.
QCoro::Task<void> writeRestoredRecords(QString databasePath, MigrationData data, QString mark,
                                       int cut, bool kill) {
    const auto stop = [kill] {
        if (kill) {
            ::raise(SIGKILL);
        }
        throw StateError(QStringLiteral("the records stop here"));
    };
    if (cut == kBeforeTheRecords) {
        stop();
    }
    Database db(databasePath);
    std::exception_ptr failure;
    try {
        co_await db.restore(data.profiles, data.scripts, data.rules, data.links, data.proxyGroups,
                            true, mark);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await db.close();
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (cut == kAfterTheRecords) {
        stop();
    }
}

RestoreRecordWriter recordWriter(const QString& databasePath, int cut, bool kill) {
    return [databasePath, cut, kill](const MigrationData& data, QString mark) {
        return writeRestoredRecords(databasePath, data, std::move(mark), cut, kill);
    };
}

// Files and records change together: a writer that fails before its transaction takes the new
// files back with it; one whose transaction went through keeps them.
TEST_F(RestoreCommitTest, TheFilesFollowTheRecords) {
    EXPECT_THROW(
        test::await(restoreFrom(b.at, *b.files, {},
                                recordWriter(b.at.databasePath, kBeforeTheRecords, false))),
        StateError);
    expectOldFiles();
    EXPECT_FALSE(QFile::exists(b.at.backupFile));
    downloadAgain();
    EXPECT_THROW(test::await(restoreFrom(b.at, *b.files, {},
                                         recordWriter(b.at.databasePath, kAfterTheRecords, false))),
                 StateError);
    expectNewFilesAndRecords();
    EXPECT_TRUE(test::logged("An interrupted restore had written its records: its files stay"));
}

// Two profiles replaced and a script added: five renames in all.
TEST_F(RestoreCommitTest, AFailureOnTheWayIsUndoneAtOnce) {
    for (const int failAt : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(failAt);
        setRestoreCommitHookForTesting([failAt](int done) {
            if (done == failAt) {
                throw FileSystemException(platform::FileSystemError("Cannot rename", "x", EIO));
            }
        });
        EXPECT_THROW(test::await(restoreFrom(b.at, *b.files)), FileSystemException);
        setRestoreCommitHookForTesting({});
        expectOldFiles();
        downloadAgain();
    }
    test::await(restoreFrom(b.at, *b.files));
    EXPECT_NE(test::contentOf(b.at.profilesDir + "/1.yaml"), kOldOne);
    EXPECT_TRUE(QFile::exists(b.at.scriptsDir + "/20.js"));
}

// The process that restores: runs only when the kill test starts it, and dies at the rename the
// test names.
TEST(RestoreCommitKilled, Child) {
    const QString root = qEnvironmentVariable("RESTORE_KILL_ROOT");
    if (root.isEmpty()) {
        GTEST_SKIP() << "started by RestoreCommitTest.AKillOnTheWayIsSettledByTheNextStart";
    }
    const int killAt = qEnvironmentVariableIntValue("RESTORE_KILL_AT");
    Installation b(root + "/b");
    setRestoreCommitHookForTesting([killAt](int done) {
        if (done == killAt) {
            ::raise(SIGKILL);
        }
    });
    test::await(restoreFrom(b.at, *b.files, {}, recordWriter(b.at.databasePath, killAt, true)));
}

// Killed at each rename of the files, or between the files and the records: the next start puts
// the old files back. Killed once the records are written: the new files stay with them.
TEST_F(RestoreCommitTest, AKillOnTheWayIsSettledByTheNextStart) {
    for (const int killAt : {1, 2, 3, 4, 5, int(kBeforeTheRecords), int(kAfterTheRecords)}) {
        SCOPED_TRACE(killAt);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RESTORE_KILL_ROOT", m_root.path());
        env.insert("RESTORE_KILL_AT", QString::number(killAt));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=RestoreCommitKilled.Child"});
        ASSERT_TRUE(child.waitForFinished(60'000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
        // Cut: the journal is there, and the files are a mix until start-up undoes it.
        EXPECT_TRUE(QFile::exists(b.at.home + "/restore-journal.json"));
        recoverInterruptedRestore(b.at);
        if (killAt == kAfterTheRecords) {
            expectNewFilesAndRecords();
        } else {
            expectOldFiles();
            EXPECT_FALSE(QFile::exists(b.at.databasePath));
        }
    }
}

} // namespace
} // namespace app
