/*
 * Checks what opening the database does to the file on disk: the schema it creates, the
 * permissions it sets, and that an existing file is left as it was. A connection opens its file
 * only when the first job runs, so the tests run a job that does nothing to trigger it. The result
 * is then examined through RawDb, apart from the client's own connection. The expected schema is
 * written out as literal text, so even a change of spacing in a CREATE statement fails the
 * comparison.
 */
#include "db_test_support.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace app::test {
namespace {

// The stored statements of a new file, in creation order, as SQLite keeps them.
const std::vector<std::string> kExpectedSchema = {
    "table|profiles|CREATE TABLE \"profiles\" (\"id\" INTEGER NOT NULL, \"label\" TEXT NOT NULL, "
    "\"current_group_name\" TEXT NULL, \"url\" TEXT NOT NULL, \"last_update_date\" INTEGER NULL, "
    "\"overwrite_type\" TEXT NOT NULL, \"script_id\" INTEGER NULL, \"auto_update_duration_millis\" "
    "INTEGER NOT NULL, \"subscription_info\" TEXT NULL, \"auto_update\" INTEGER NOT NULL CHECK "
    "(\"auto_update\" IN (0, 1)), \"selected_map\" TEXT NOT NULL, \"unfold_set\" TEXT NOT NULL, "
    "\"order\" INTEGER NULL, PRIMARY KEY (\"id\"))",
    "table|scripts|CREATE TABLE \"scripts\" (\"id\" INTEGER NOT NULL, \"label\" TEXT NOT NULL, "
    "\"last_update_time\" INTEGER NOT NULL, PRIMARY KEY (\"id\"))",
    "table|rules|CREATE TABLE \"rules\" (\"id\" INTEGER NOT NULL, \"rule_action\" TEXT NOT NULL, "
    "\"content\" TEXT NULL, \"rule_target\" TEXT NULL, \"rule_provider\" TEXT NULL, \"sub_rule\" "
    "TEXT NULL, \"no_resolve\" INTEGER NOT NULL DEFAULT 0 CHECK (\"no_resolve\" IN (0, 1)), "
    "\"src\" INTEGER NOT NULL DEFAULT 0 CHECK (\"src\" IN (0, 1)), PRIMARY KEY (\"id\"))",
    "table|profile_rule_mapping|CREATE TABLE \"profile_rule_mapping\" (\"id\" TEXT NOT NULL, "
    "\"profile_id\" INTEGER NULL REFERENCES profiles (id) ON DELETE CASCADE, \"rule_id\" INTEGER "
    "NOT NULL REFERENCES rules (id) ON DELETE CASCADE, \"scene\" TEXT NULL, \"order\" TEXT NULL, "
    "PRIMARY KEY (\"id\"))",
    "table|proxy_groups|CREATE TABLE \"proxy_groups\" (\"id\" INTEGER NOT NULL, \"profile_id\" "
    "INTEGER NULL REFERENCES profiles (id) ON DELETE CASCADE, \"name\" TEXT NOT NULL, \"type\" "
    "TEXT NOT NULL, \"proxies\" TEXT NULL, \"use\" TEXT NULL, \"url\" TEXT NULL, \"interval\" "
    "INTEGER NULL, \"timeout\" INTEGER NULL, \"max_failed_times\" INTEGER NULL, \"lazy\" INTEGER "
    "NULL CHECK (\"lazy\" IN (0, 1)), \"disable_u_d_p\" INTEGER NULL CHECK (\"disable_u_d_p\" IN "
    "(0, 1)), \"filter\" TEXT NULL, \"exclude_filter\" TEXT NULL, \"exclude_type\" TEXT NULL, "
    "\"expected_status\" TEXT NULL, \"include_all\" INTEGER NULL CHECK (\"include_all\" IN (0, "
    "1)), \"include_all_proxies\" INTEGER NULL CHECK (\"include_all_proxies\" IN (0, 1)), "
    "\"include_all_providers\" INTEGER NULL CHECK (\"include_all_providers\" IN (0, 1)), "
    "\"hidden\" INTEGER NULL CHECK (\"hidden\" IN (0, 1)), \"icon\" TEXT NULL, \"order\" TEXT "
    "NULL, PRIMARY KEY (\"id\"))",
    "table|icon_records|CREATE TABLE \"icon_records\" (\"url\" TEXT NOT NULL, \"last_accessed\" "
    "INTEGER NOT NULL, PRIMARY KEY (\"url\"))",
    "index|idx_rule_target|CREATE INDEX idx_rule_target ON rules (rule_target)",
    "index|idx_profile_scene_order|CREATE INDEX idx_profile_scene_order ON profile_rule_mapping "
    "(profile_id, scene, \"order\")",
    "index|idx_profile_name_order|CREATE INDEX idx_profile_name_order ON proxy_groups (profile_id, "
    "name, \"order\")",
    "index|last_accessed_url|CREATE INDEX last_accessed_url ON icon_records (last_accessed, url)",
};

using SchemaTest = DbFixture;

// Column order, constraints and the sequence of tables and indexes all count here. A deliberate
// schema change must therefore also update the expected statements, and the version checked below
// if that is raised.
TEST_F(SchemaTest, NewFileHoldsExactlyTheSchemaInCreationOrderAndVersion2) {
    auto db = connect();
    EXPECT_FALSE(QFileInfo::exists(path())) << "the file is opened by the first statement only";
    // An empty job is enough to create the file together with its whole schema.
    await(db->run<int>([](Session&) { return 0; }));

    RawDb raw(path());
    // rowid order of sqlite_master is the order of creation; autoindexes of the text keys are
    // SQLite's own.
    EXPECT_EQ(raw.rows("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                       "ORDER BY rowid"),
              kExpectedSchema);
    EXPECT_EQ(raw.one("PRAGMA user_version"), "2");
    EXPECT_EQ(raw.one("PRAGMA foreign_keys"), "0");
}

TEST_F(SchemaTest, FileIsPrivateToItsOwner) {
    auto db = connect();
    // The file has to exist before its mode can be read.
    await(db->run<int>([](Session&) { return 0; }));
    struct stat st {};
    ASSERT_EQ(::stat(path().toUtf8().constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. They must be exactly read and
    // write for the owner, and the directory adds only the search bit, giving 0700.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFileInfo(path()).path().toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SchemaTest, OpeningAgainChangesNothing) {
    {
        // The connection is a temporary that ends with this statement, so the dump below is taken
        // after the client has let go of the file.
        await(connect()->run<int>([](Session&) { return 0; }));
    }
    const std::string before = RawDb(path()).dump();
    {
        // The second opening finds a complete schema and must neither create anything again nor
        // touch the stored rows.
        await(connect()->run<int>([](Session&) { return 0; }));
    }
    EXPECT_EQ(RawDb(path()).dump(), before);
}

TEST_F(SchemaTest, NewerVersionIsRefusedAndLeftUntouched) {
    // RawDb writes the file before any client connection exists, so the directory has to be made
    // by hand.
    QDir().mkpath(QFileInfo(path()).path());
    {
        RawDb raw(path());
        // Version 3 is one above the version the client knows. The table with a row gives the dump
        // some content that an unwanted migration or reset would alter.
        raw.exec(
            "CREATE TABLE future (x); INSERT INTO future VALUES (1); PRAGMA user_version = 3;");
    }
    const std::string before = RawDb(path()).dump();
    auto db = connect();
    // The second attempt uses the same connection object, to show that a refused opening does not
    // leave it in a state where the next job gets through.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            await(db->run<int>([](Session&) { return 0; }));
            ADD_FAILURE() << "a newer file was opened";
        } catch (const StateError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The database file has schema version 3, newer "
                                                  "than the version 2 this client knows; it was "
                                                  "left unchanged"));
        }
    }
    // Releases the client first, so that the final dump also covers anything written while
    // closing.
    db.reset();
    EXPECT_EQ(RawDb(path()).dump(), before);
}

} // namespace
} // namespace app::test
