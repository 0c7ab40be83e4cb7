#include "db_test_support.h"
#include "support/files.h"

namespace app::test {
namespace {

// The ways a database file is found damaged: cut short by a full disk, zeroed by a failing
// disk, its header overwritten, and a file that never was a database in its place.
struct FileDamage {
    const char* name;
    QByteArray (*apply)(const QByteArray& whole);
};

const FileDamage kFileDamages[] = {
    {"cut short", [](const QByteArray& whole) { return whole.left(whole.size() / 2); }},
    {"zeroed", [](const QByteArray& whole) { return QByteArray(whole.size(), '\0'); }},
    {"garbage header",
     [](const QByteArray& whole) {
         QByteArray damaged = whole;
         for (int i = 0; i < 100; ++i) {
             damaged[i] = char(0xA5 ^ i);
         }
         return damaged;
     }},
    {"not a database",
     [](const QByteArray&) { return QByteArray("proxies:\n  - name: a\n").repeated(400); }},
};

class DamagedDatabaseFile : public DatabaseFixture {};

TEST_F(DamagedDatabaseFile, EachDamageIsSetAsideWholeWithItsJournalAndANewFileTakesItsPlace) {
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
         "INSERT INTO rules (id, rule_action, content) "
         "SELECT i, 'DOMAIN', 'host-' || i || '.example.com' FROM n");
    EXPECT_TRUE(await(db->readsWhole()));
    await(db->close());
    db.reset();
    const QByteArray whole = contentOf(path());
    ASSERT_GT(whole.size(), 64 * 1024);
    const QDateTime now(QDate(2026, 12, 17), QTime(19, 45, 3));
    const QString aside = path() + ".damaged-20261217-194503";

    for (const FileDamage& damage : kFileDamages) {
        SCOPED_TRACE(damage.name);
        const QByteArray damaged = damage.apply(whole);
        put(path(), damaged);
        Database opened(path());
        EXPECT_FALSE(await(opened.readsWhole()));
        // A journal an interrupted write left belongs to the damaged file.
        put(path() + "-journal", "journal");
        EXPECT_EQ(await(opened.setAsideDamaged(now)), aside);
        EXPECT_EQ(contentOf(aside), damaged);
        EXPECT_EQ(contentOf(aside + "-journal"), "journal");
        EXPECT_FALSE(QFile::exists(path() + "-journal"));
        // The next statement opens a new file in its place.
        EXPECT_TRUE(await(opened.readsWhole()));
        EXPECT_EQ(await(opened.count(TableId::rules).get()), 0);
        await(opened.close());
        QFile::remove(aside);
        QFile::remove(aside + "-journal");
    }
}

} // namespace
} // namespace app::test
