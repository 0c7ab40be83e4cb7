/*
 * Checks the row object that collects column values before they are written. Columns are set one
 * by one, and a column left unset is absent, which differs from one set to null. integrityFailures
 * lists what forbids an insert or an update, passesIntegrity says whether that list is empty, and
 * validateIntegrity throws with the row's text and the same kind of messages. toColumns gives the
 * names and values to write. No database is opened.
 */
#include "database/companion.h"

#include <gtest/gtest.h>

namespace app {
namespace {

const QString kNotNullable =
    QStringLiteral("This column is not nullable and doesn't have a default "
                   "value. Null fields thus can't be inserted.");
const QString kRequiredMessage = QStringLiteral("This value was required, but isn't present");

using Failures = QList<std::pair<QString, QString>>;

// One row and the failures it must give, as pairs of column name and message. The order of the
// pairs counts, since the lists are compared whole.
struct IntegrityCase {
    const char* name;
    TableId table;
    std::vector<std::pair<int, SqlValue>> values;
    bool isInsert;
    Failures expected;
};

TEST(CompanionTest, IntegrityCheckFindsMissingAndNullValuesInColumnOrder) {
    // Two rules are at work. An absent column fails only on insert, and only if it is required: a
    // profile without label and url fails twice, yet an update with the id alone passes. An
    // explicit null in a not-null column fails on insert and update alike, even where leaving the
    // column out is fine, as with noResolve and src of a rule.
    const std::vector<IntegrityCase> cases = {
        {"profile without label and url",
         TableId::profiles,
         {{col::profileId, 1},
          {col::profileAutoUpdateDurationMillis, 1},
          {col::profileAutoUpdate, true}},
         true,
         {{"label", kRequiredMessage}, {"url", kRequiredMessage}}},
        {"an update needs nothing", TableId::profiles, {{col::profileId, 1}}, false, {}},
        {"null in a not-null column, also on update",
         TableId::profiles,
         {{col::profileLabel, SqlValue()}},
         false,
         {{"label", kNotNullable}}},
        {"converter columns are not looked at",
         TableId::profiles,
         {{col::profileLabel, "a"},
          {col::profileUrl, ""},
          {col::profileAutoUpdateDurationMillis, 0},
          {col::profileAutoUpdate, false},
          {col::profileOverwriteType, SqlValue()},
          {col::profileSelectedMap, SqlValue()}},
         true,
         {}},
        {"link without id",
         TableId::profileRuleLinks,
         {{col::linkRuleId, 5}},
         true,
         {{"id", kRequiredMessage}}},
        {"link without profile passes",
         TableId::profileRuleLinks,
         {{col::linkId, "5"}, {col::linkRuleId, 5}},
         true,
         {}},
        {"group with a null name",
         TableId::proxyGroups,
         {{col::groupName, SqlValue()}, {col::groupType, "select"}},
         true,
         {{"name", kNotNullable}}},
        {"defaults do not allow an explicit null",
         TableId::rules,
         {{col::ruleNoResolve, SqlValue()}, {col::ruleSrc, SqlValue()}},
         true,
         {{"noResolve", kNotNullable}, {"src", kNotNullable}}},
        {"rules need nothing on insert", TableId::rules, {}, true, {}},
        {"icon without time",
         TableId::iconRecords,
         {{col::iconUrl, "u"}},
         true,
         {{"lastAccessed", kRequiredMessage}}},
    };
    for (const auto& c : cases) {
        Companion row(c.table);
        for (const auto& [column, value] : c.values) {
            row.set(column, value);
        }
        EXPECT_EQ(row.integrityFailures(c.isInsert), c.expected) << c.name;
        EXPECT_EQ(row.passesIntegrity(c.isInsert), c.expected.isEmpty()) << c.name;
    }
}

TEST(CompanionTest, RefusedRowNamesEveryFailureUnderTheRowText) {
    Companion row(TableId::scripts);
    // One failure of each kind: label is set to null and lastUpdateTime is never set. The error
    // must report both, not stop at the first.
    row.set(col::scriptId, 7).set(col::scriptLabel, SqlValue());
    try {
        row.validateIntegrity(true);
        FAIL() << "the row was accepted";
    } catch (const InvalidDataError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Sorry, ScriptsCompanion(id: 7, label: null, lastUpdateTime: "
                                 "absent) cannot be used for that because: \n") +
                      QChar(0x2022) + QStringLiteral(" label: ") + kNotNullable + u'\n' +
                      QChar(0x2022) + QStringLiteral(" lastUpdateTime: ") + kRequiredMessage +
                      u'\n');
    }
}

TEST(CompanionTest, RowTextOfATextKeyedTableEndsWithTheRowId) {
    Companion link(TableId::profileRuleLinks);
    link.set(col::linkRuleId, 5).set(col::linkProfileId, SqlValue());
    // Unset columns are printed as absent and null ones as null, so the two can be told apart. The
    // scripts row above, which has a numeric id, shows no rowid.
    EXPECT_EQ(link.toString(), QStringLiteral("ProfileRuleLinksCompanion(id: absent, profileId: "
                                              "null, ruleId: 5, scene: absent, order: absent, "
                                              "rowid: absent)"));
}

TEST(CompanionTest, ColumnsAreThePresentOnesInColumnOrder) {
    Companion group(TableId::proxyGroups);
    // Set in the reverse of the expected order, so the result cannot just follow the calls. The
    // null profile id counts as present and takes the first place; the unset columns, such as the
    // type, are left out.
    group.set(col::groupOrder, "a0").set(col::groupName, "G").set(col::groupProfileId, SqlValue());
    const auto columns = group.toColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_STREQ(columns[0].first, "profile_id");
    EXPECT_TRUE(columns[0].second.isNull());
    EXPECT_STREQ(columns[1].first, "name");
    EXPECT_EQ(columns[1].second, SqlValue("G"));
    EXPECT_STREQ(columns[2].first, "order");
    EXPECT_EQ(columns[2].second, SqlValue("a0"));
}

} // namespace
} // namespace app
