// Stored rows that cannot be read are told once per run and kind of data, in the user's
// language, while the list shows the others.

#include "action_fixture.h"
#include "controller/unreadable_rows_notice.h"
#include "database/model_companions.h"
#include "database/session.h"

namespace app::test {
namespace {

// Damages stored rows with raw SQL, reads them back through the DAO queries and checks both what
// the queries still return and which notices reach m_feedback. A test installs the listener before
// its first query, since the queries are what set off the notices. Notices may arrive after a
// query has returned, so the tests run the loop before counting them.
class UnreadableRowsNoticeTest : public ActionFixture {
protected:
    void TearDown() override {
        // The listener is set through a free function, not held by the fixture, so it is cleared
        // here before the base class tears down.
        setUnreadableRowsListener(nullptr);
        ActionFixture::TearDown();
    }
    // Bypasses the models, so a column can take text that Rule or Profile would not write;
    // awaiting it puts the damage in place before the next query.
    void exec(const std::string& sql) {
        await(m_db->connection().run<void>([sql](Session& s) { s.exec(sql); }));
    }
    std::vector<int64_t> globalRuleIds() {
        std::vector<int64_t> out;
        for (const Rule& rule : await(m_db->rulesDao().queryGlobalRules().get())) {
            out.push_back(rule.id);
        }
        return out;
    }
};

TEST_F(UnreadableRowsNoticeTest, DamagedRulesAreToldOnceAndTheOthersListed) {
    setUnreadableRowsListener(std::make_shared<UnreadableRowsNotice>());
    for (int64_t id = 1; id <= 3; ++id) {
        Rule rule = Rule::parse(QStringLiteral("DOMAIN,r%1.example,DIRECT").arg(id), id);
        rule.order = QStringLiteral("a%1").arg(id);
        await(m_db->rulesDao().putGlobalRule(rule));
    }
    exec("UPDATE rules SET rule_action = 'NOT-AN-ACTION' WHERE id IN (1, 3)");

    EXPECT_EQ(globalRuleIds(), std::vector<int64_t>{2});
    // Two bad rows read twice make four unreadable reads, yet one notice is expected below.
    EXPECT_EQ(globalRuleIds(), std::vector<int64_t>{2});
    ASSERT_TRUE(runUntil([&] { return !m_feedback->notices.empty(); }));
    // The condition is never true, so this runs the full 50 ms and gives a surplus notice time to
    // show up.
    runUntil([] { return false; }, std::chrono::milliseconds(50));
    ASSERT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_EQ(m_feedback->notices[0].text,
              QStringLiteral("Some stored rules cannot be read and are left out of the list; the "
                             "other rules are shown"));
}

TEST_F(UnreadableRowsNoticeTest, EachKindOfDataIsToldOnceInItsOwnWords) {
    setUnreadableRowsListener(std::make_shared<UnreadableRowsNotice>());
    for (int64_t id = 1; id <= 3; ++id) {
        Profile profile;
        profile.id = id;
        profile.label = QStringLiteral("p%1").arg(id);
        await(m_db->put(toCompanion(profile)));
        Rule rule = Rule::parse(QStringLiteral("DOMAIN,r%1.example,DIRECT").arg(id), id);
        rule.order = QStringLiteral("a%1").arg(id);
        await(m_db->rulesDao().putGlobalRule(rule));
    }
    exec("UPDATE profiles SET overwrite_type = 'NOT-A-TYPE' WHERE id IN (1, 2)");
    exec("UPDATE rules SET rule_action = 'NOT-AN-ACTION' WHERE id = 3");

    for (int i = 0; i < 2; ++i) {
        // Profiles are queried before rules, which fixes the order of the notices checked below.
        EXPECT_EQ(await(m_db->profilesDao().query().get()).size(), 1u);
        // The extra parentheses keep the macro from splitting its arguments at the comma in {1,
        // 2}.
        EXPECT_EQ(globalRuleIds(), (std::vector<int64_t>{1, 2}));
    }
    // With >=, a third notice still ends the wait and then fails the exact count.
    ASSERT_TRUE(runUntil([&] { return m_feedback->notices.size() >= 2; }));
    runUntil([] { return false; }, std::chrono::milliseconds(50));
    ASSERT_EQ(m_feedback->notices.size(), 2u);
    EXPECT_EQ(m_feedback->notices[0].text,
              QStringLiteral("Some stored profiles cannot be read and are left out of the list; "
                             "they are kept, and the other profiles are shown"));
    EXPECT_EQ(m_feedback->notices[1].text,
              QStringLiteral("Some stored rules cannot be read and are left out of the list; the "
                             "other rules are shown"));
}

} // namespace
} // namespace app::test
