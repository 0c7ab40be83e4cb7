/*
 * Runs the lists of profiles, rules, scripts and proxy groups against a real database through a
 * ProviderContainer. An operation changes the list in memory at once and sends its write to the
 * database; the stored answer arrives later, or a refused write puts the old list back. The tests
 * therefore look at the list right after a call and then wait for a condition that shows the
 * database has caught up. refuse makes a chosen kind of write fail, and uncaught counts the
 * failures that no caller awaited.
 */
#include "common/async/timer_source.h"
#include "database/db_test_support.h"
#include "database/model_companions.h"
#include "providers/database/overwrite_lists.h"
#include "providers/database/profiles.h"
#include "providers_test_support.h"

namespace app::test {
namespace {

// A real database file under a container; errors of unawaited writes are counted, not fatal.
class ListsFixture : public DatabaseFixture {
protected:
    void SetUp() override {
        // The base has to run first, because the override below takes the pointer from db.
        DatabaseFixture::SetUp();
        // The handler is in place before the container exists, so no failed write can go
        // uncounted.
        setUncaughtTimerErrorHandler([this](std::exception_ptr) { ++uncaught; });
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{databaseProvider.overrideWithValue(db.get())});
    }
    void TearDown() override {
        // The container goes first, while the database it holds a plain pointer to and the error
        // handler are both still there. The handler captures this, so it must be removed before
        // the fixture is destroyed.
        container.reset();
        setUncaughtTimerErrorHandler({});
    }

    // Makes every write of that kind to the table fail from now on.
    void refuse(const char* table, const char* what) {
        // The trigger's name is made of the kind and the table, so each pair can be refused once
        // per database. ABORT undoes the refused statement and hands an error to the writer.
        exec(std::string("CREATE TRIGGER refuse_") + what + "_" + table + " BEFORE " + what +
             " ON " + table + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }

    // Waits until the list's stored answer has arrived and no write of it is on its way.
    template <class P>
    bool settle(const P& p, const std::function<bool(const typename P::State&)>& pred) {
        // Only the predicate is tested, so it should name something that just the stored answer
        // can show. A condition that already holds in memory returns at once without waiting for
        // the database.
        return waitUntil([&] { return pred(container->read(p)); });
    }

    // A stored profile row, which the links and groups of a profile refer to.
    void storeProfile(int64_t id) { await(db->put(toCompanion(makeProfile(id)))); }

    std::unique_ptr<ProviderContainer> container;
    // Raised by the timer error handler alone. A failure that reaches a caller through await is
    // not counted here.
    int uncaught = 0;
};

std::vector<int64_t> profileIds(const std::vector<Profile>& list) {
    return ids(list);
}

// ---- profiles ----

using ProfilesList = ListsFixture;

TEST_F(ProfilesList, NewProfileShowsFirstAtOnceThenTakesItsStoredPlace) {
    for (const auto& p : {makeProfile(1, 0), makeProfile(2, 1)}) {
        await(db->put(toCompanion(p)));
    }
    auto profiles = container->notifier(profilesProvider);
    // The stored rows are handed to the list explicitly. They already have the positions 0 and 1,
    // so the renumbering leaves them as they are.
    profiles->setAndReorder(await(db->profilesDao().query().get()));
    ASSERT_EQ(profileIds(container->read(profilesProvider)), (std::vector<int64_t>{1, 2}));

    profiles->put(makeProfile(3));
    EXPECT_EQ(profileIds(container->read(profilesProvider)), (std::vector<int64_t>{3, 1, 2}));
    // The stored list has positions first, the new profile (without one) last.
    ASSERT_TRUE(waitUntil([&] {
        return profileIds(container->read(profilesProvider)) == std::vector<int64_t>{1, 2, 3};
    }));
    EXPECT_EQ(uncaught, 0);
}

TEST_F(ProfilesList, LabelsAreMadeUniqueAgainstOtherProfiles) {
    auto profiles = container->notifier(profilesProvider);
    Profile home = makeProfile(1);
    home.label = "Home";
    profiles->put(home);
    profiles->put(home); // itself, unchanged: keeps its label
    Profile second = makeProfile(2);
    second.label = "Home";
    profiles->put(second);
    Profile third = makeProfile(3);
    third.label = "Home";
    // "Home" and "Home(1)" are taken by now, so the number counts on to 2. The awaited result
    // carries the label finally given, which may differ from the one passed in.
    EXPECT_EQ(await(profiles->putAwaited(third)).label, "Home(2)");
    Profile blank = makeProfile(4);
    // Two spaces are not an empty label: they are kept as they are, while an empty one is
    // replaced.
    blank.label = "  ";
    profiles->put(blank);
    Profile namedLikeAnId = makeProfile(5);
    namedLikeAnId.label = "6";
    profiles->put(namedLikeAnId);
    // An empty label falls back to the id, here "6". The profile before this one already has that
    // name, so the fallback is made unique as well and becomes "6(1)".
    Profile blankSix = makeProfile(6);
    blankSix.label = "";
    profiles->put(blankSix);

    // Looked up by id, because a profile's place in the list may differ between memory and the
    // stored answer.
    std::map<int64_t, QString> labels;
    for (const auto& p : container->read(profilesProvider)) {
        labels[p.id] = p.label;
    }
    EXPECT_EQ(labels[1], "Home");
    EXPECT_EQ(labels[2], "Home(1)");
    EXPECT_EQ(labels[4], "  ");
    EXPECT_EQ(labels[6], "6(1)");
}

TEST_F(ProfilesList, SetAndReorderRenumbersInTheGivenOrder) {
    auto profiles = container->notifier(profilesProvider);
    // The old positions 4, none and 9 play no part; the order of the argument alone gives 0, 1 and
    // 2.
    profiles->setAndReorder({makeProfile(7, 4), makeProfile(8), makeProfile(9, 9)});
    ASSERT_TRUE(settle(profilesProvider, [](const std::vector<Profile>& list) {
        return list.size() == 3 && list[0].order == 0;
    }));
    EXPECT_EQ(rows("SELECT id, \"order\" FROM profiles ORDER BY id"),
              (std::vector<std::string>{"7|0", "8|1", "9|2"}));
}

TEST_F(ProfilesList, ReorderWritesOnlyMovedProfiles) {
    auto profiles = container->notifier(profilesProvider);
    profiles->setAndReorder({makeProfile(1), makeProfile(2), makeProfile(3)});
    ASSERT_TRUE(
        settle(profilesProvider, [](const auto& l) { return l.size() == 3 && l[2].order; }));
    auto inPlace = container->read(profilesProvider);
    // Rows changed behind the list's back stay as they are when nothing is to be written.
    exec("UPDATE profiles SET label = 'outside' WHERE id = 2");
    profiles->reorder(inPlace);
    EXPECT_EQ(container->read(profilesProvider), inPlace);
    // An empty job on the same connection, awaited so that a write sent by reorder would have run
    // before the check. Such a write would have replaced "outside" with the label held in memory.
    await(db->connection().run<void>([](Session&) {}));
    EXPECT_EQ(rows("SELECT label FROM profiles WHERE id = 2"),
              (std::vector<std::string>{"outside"}));

    // This time all three move: 3 goes from position 2 to 0, 1 from 0 to 1 and 2 from 1 to 2. The
    // order is compared both before and after the wait, so the stored answer must not shuffle the
    // list.
    profiles->reorder({inPlace[2], inPlace[0], inPlace[1]});
    EXPECT_EQ(profileIds(container->read(profilesProvider)), (std::vector<int64_t>{3, 1, 2}));
    ASSERT_TRUE(settle(profilesProvider, [](const auto& l) { return l[0].order == 0; }));
    EXPECT_EQ(profileIds(container->read(profilesProvider)), (std::vector<int64_t>{3, 1, 2}));
}

// Each failing operation puts the list back exactly as it was before it.
struct FailingWrite {
    const char* name;
    const char* refused; // the statement kind the database refuses
    // It has to change the list visibly, since the test expects to see one changed list and then
    // the restored one.
    std::function<void(Profiles&)> operation;
};

// WithParamInterface adds the parameter to a fixture that already is a test. TestWithParam would
// bring in a second testing::Test base.
class ProfilesRollback : public ListsFixture, public ::testing::WithParamInterface<FailingWrite> {};

TEST_P(ProfilesRollback, FailedWritePutsTheListBackAndReportsOnce) {
    auto profiles = container->notifier(profilesProvider);
    profiles->setAndReorder({makeProfile(1), makeProfile(2)});
    ASSERT_TRUE(
        settle(profilesProvider, [](const auto& l) { return l.size() == 2 && l[1].order; }));
    const auto before = container->read(profilesProvider);
    // Refuse only after the setup has its positions, or the setup's own writes could fail and be
    // counted.
    refuse("profiles", GetParam().refused);
    std::vector<std::vector<Profile>> seen;
    // Opened after the setup, so that seen holds just what the operation causes.
    auto sub = container->listen(profilesProvider,
                                 [&](const auto&, const auto& next) { seen.push_back(next); });
    GetParam().operation(*profiles);
    ASSERT_TRUE(waitUntil([&] { return uncaught == 1; }));
    // Shown at once, then put back.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], before);
    // Whole profiles are compared and not only ids, so labels, positions and overwrite types have
    // to come back too.
    EXPECT_EQ(seen[1], before);
    EXPECT_EQ(container->read(profilesProvider), before);
}

// The refused kind must be the statement the operation really sends: DELETE for a removal, INSERT
// for a new profile, UPDATE for a changed or moved one. With the wrong kind the write would
// succeed and the wait for uncaught would run out.
INSTANTIATE_TEST_SUITE_P(
    ProfilesList, ProfilesRollback,
    ::testing::Values(FailingWrite{"Del", "DELETE", [](Profiles& p) { p.del(1); }},
                      FailingWrite{"Put", "INSERT", [](Profiles& p) { p.put(makeProfile(5)); }},
                      FailingWrite{"UpdateProfile", "UPDATE",
                                   [](Profiles& p) {
                                       p.updateProfile(2, [](Profile x) {
                                           x.overwriteType = OverwriteType::script;
                                           return x;
                                       });
                                   }},
                      FailingWrite{"Reorder", "UPDATE",
                                   [](Profiles& p) {
                                       // auto makes a copy, so the swap leaves the notifier's own
                                       // list alone until reorder is called.
                                       auto list = p.state();
                                       std::swap(list[0], list[1]);
                                       p.reorder(list);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfilesList, AwaitedWriteFailureReachesTheCaller) {
    auto profiles = container->notifier(profilesProvider);
    profiles->setAndReorder({makeProfile(1)});
    ASSERT_TRUE(
        settle(profilesProvider, [](const auto& l) { return l.size() == 1 && l[0].order; }));
    const auto before = container->read(profilesProvider);
    refuse("profiles", "INSERT");
    // An awaited write hands its failure to the caller and leaves uncaught at 0, but the list is
    // put back just as for an unawaited one.
    EXPECT_THROW(await(profiles->putAwaited(makeProfile(2))), Error);
    EXPECT_EQ(container->read(profilesProvider), before);
    // Replacing the whole list meets the same INSERT trigger. The old list has to survive although
    // the new one shares no profile with it.
    EXPECT_THROW(await(profiles->replaceAllAwaited({makeProfile(3)})), Error);
    EXPECT_EQ(container->read(profilesProvider), before);
    EXPECT_EQ(uncaught, 0);
}

TEST_F(ProfilesList, UnknownIdsChangeNothing) {
    auto profiles = container->notifier(profilesProvider);
    profiles->setAndReorder({makeProfile(1)});
    int calls = 0;
    auto sub = container->listen(profilesProvider, [&](const auto&, const auto&) { ++calls; });
    bool called = false;
    // The callback runs only for a profile that was found, so it never has to deal with a missing
    // one.
    profiles->updateProfile(42, [&](const Profile& p) {
        called = true;
        return p;
    });
    profiles->del(42);
    // Setting an equal copy of the list is no change and is not announced.
    profiles->setState(std::vector<Profile>(container->read(profilesProvider)));
    EXPECT_FALSE(called);
    EXPECT_EQ(calls, 0);
}

// Operations issued one after another: no stored answer of an earlier write ever hides a later
// in-memory change.
TEST_F(ProfilesList, StaleAnswersNeverHideANewerChange) {
    auto profiles = container->notifier(profilesProvider);
    profiles->setAndReorder({makeProfile(1)});
    std::vector<std::vector<int64_t>> seen;
    auto sub = container->listen(profilesProvider, [&](const auto&, const std::vector<Profile>& n) {
        seen.push_back(profileIds(n));
    });
    for (int64_t id = 2; id <= 6; ++id) {
        profiles->put(makeProfile(id));
        // Let some answers come back between the operations.
        QCoreApplication::processEvents();
    }
    // In memory each new profile goes to the front, but the stored order puts profile 1, which has
    // a position, ahead of those without one. Ascending ids thus show that the last stored answer
    // has arrived.
    ASSERT_TRUE(waitUntil([&] {
        return profileIds(container->read(profilesProvider)) ==
               std::vector<int64_t>{1, 2, 3, 4, 5, 6};
    }));
    // Once shown, a profile stays in every later list.
    for (size_t i = 0; i < seen.size(); ++i) {
        // Each list is compared with all later ones, so a profile that is missing from a single
        // list and then returns is noticed too.
        for (size_t j = i + 1; j < seen.size(); ++j) {
            for (int64_t id : seen[i]) {
                EXPECT_NE(std::find(seen[j].begin(), seen[j].end(), id), seen[j].end())
                    << "profile " << id << " vanished at step " << j;
            }
        }
    }
}

// ---- rules ----

using RuleLists = ListsFixture;

TEST_F(RuleLists, NewRulesGoFirstWithKeysBeforeTheFirst) {
    auto sub = container->listen(globalRulesProvider, [](const auto&, const auto&) {});
    // data has no value until the first stored answer is in. The edits below need that loaded,
    // empty list to start from.
    ASSERT_TRUE(settle(globalRulesProvider, [](const auto& s) { return s.data.has_value(); }));
    auto rules = container->notifier(globalRulesProvider);
    rules->put(makeRule(1, "DOMAIN,a.com,DIRECT"));
    // The first rule of an empty list gets "a0" as its key, leaving room for keys on both sides.
    EXPECT_EQ(rules->value().front().order, "a0");
    rules->put(makeRule(2, "DOMAIN,b.com,DIRECT"));
    ASSERT_EQ(ids(rules->value()), (std::vector<int64_t>{2, 1}));
    // Keys are compared as strings. The new rule takes one that sorts before "a0", so the older
    // rule keeps its key and need not be written again.
    EXPECT_LT(*rules->value()[0].order, QString("a0"));
    // An edited rule keeps its key and its place.
    Rule edited = rules->value()[1];
    edited.ruleTarget = "REJECT";
    rules->put(edited);
    EXPECT_EQ(ids(rules->value()), (std::vector<int64_t>{2, 1}));
    ASSERT_TRUE(settle(globalRulesProvider, [](const auto& s) {
        return s.data && s.data->size() == 2 && (*s.data)[1].ruleTarget == "REJECT";
    }));
    EXPECT_EQ(ids(rules->value()), (std::vector<int64_t>{2, 1}));
    EXPECT_EQ(uncaught, 0);
}

TEST_F(RuleLists, MovingARuleRewritesOnlyItsKeyAndTheStoredOrderAgrees) {
    const int64_t profile = 9;
    storeProfile(profile);
    for (const auto& [id, key] :
         std::vector<std::pair<int64_t, const char*>>{{1, "a0"}, {2, "a1"}, {3, "a2"}}) {
        await(
            db->rulesDao().putProfileCustomRule(profile, makeRule(id, "DOMAIN,x.com,DIRECT", key)));
    }
    auto sub =
        container->listen(profileCustomRulesProvider(profile), [](const auto&, const auto&) {});
    ASSERT_TRUE(settle(profileCustomRulesProvider(profile),
                       [](const auto& s) { return s.data && s.data->size() == 3; }));
    auto rules = container->notifier(profileCustomRulesProvider(profile));
    // The target index counts in the list without the moved rule: taking 1 out leaves 2, 3, and
    // inserting it at index 2 gives 2, 3, 1.
    rules->order(0, 2);
    EXPECT_EQ(ids(rules->value()), (std::vector<int64_t>{2, 3, 1}));
    // Rule 1 now stands last and needs a key after "a2". A missing key compares less than any
    // string, so it would not pass either.
    ASSERT_TRUE(settle(profileCustomRulesProvider(profile),
                       [](const auto& s) { return s.data && (*s.data)[2].order > QString("a2"); }));
    EXPECT_EQ(ids(rules->value()), (std::vector<int64_t>{2, 3, 1}));
    // The position of a custom rule is kept in its link to the profile. The two rules that were
    // not moved must still have their old keys there.
    EXPECT_EQ(
        rows("SELECT \"order\" FROM profile_rule_mapping WHERE rule_id IN (2, 3) ORDER BY rule_id"),
        (std::vector<std::string>{"a1", "a2"}));
    auto count =
        container->listen(customRulesCountProvider(profile), [](const auto&, const auto&) {});
    // -1 stands for a count that has not arrived, so it cannot be taken for a real one, not even
    // for 0.
    EXPECT_TRUE(settle(customRulesCountProvider(profile),
                       [](const auto& s) { return s.data.value_or(-1) == 3; }));
}

TEST_F(RuleLists, FailedRuleWriteRestoresTheList) {
    storeProfile(3);
    auto sub = container->listen(profileAddedRulesProvider(3), [](const auto&, const auto&) {});
    ASSERT_TRUE(
        settle(profileAddedRulesProvider(3), [](const auto& s) { return s.data.has_value(); }));
    auto rules = container->notifier(profileAddedRulesProvider(3));
    rules->put(makeRule(1, "DOMAIN,a.com,DIRECT"));
    ASSERT_TRUE(settle(profileAddedRulesProvider(3),
                       [](const auto& s) { return s.data && s.data->size() == 1; }));
    const auto before = rules->value();
    refuse("rules", "INSERT");
    // The refusal may come back before put() returns, so the lists shown are recorded.
    std::vector<size_t> shown;
    auto seen = container->listen(profileAddedRulesProvider(3), [&](const auto&, const auto& s) {
        // A state without data is logged as 0, so a list that fell back to having no data during
        // the rollback would show up in the comparison.
        shown.push_back(s.data ? s.data->size() : 0);
    });
    rules->put(makeRule(2, "DOMAIN,b.com,DIRECT"));
    ASSERT_TRUE(waitUntil([&] { return uncaught == 1; }));
    // Two rules are shown at once, then one again after the refusal.
    EXPECT_EQ(shown, (std::vector<size_t>{2, 1}));
    EXPECT_EQ(rules->value(), before);
    // An empty deletion removes nothing and tells nobody.
    int calls = 0;
    auto sub2 =
        container->listen(profileAddedRulesProvider(3), [&](const auto&, const auto&) { ++calls; });
    rules->delAll({});
    EXPECT_EQ(calls, 0);
}

TEST_F(RuleLists, DisabledIdsKeepTheirPlaceButTheLinkIsWritten) {
    storeProfile(4);
    auto sub =
        container->listen(profileDisabledRuleIdsProvider(4), [](const auto&, const auto&) {});
    // The rules are stored before they are disabled, so that the links written below have rows to
    // refer to.
    await(db->rulesDao().putGlobalRule(makeRule(10, "DOMAIN,a.com,DIRECT", "a0")));
    await(db->rulesDao().putGlobalRule(makeRule(11, "DOMAIN,b.com,DIRECT", "a1")));
    auto disabled = container->notifier(profileDisabledRuleIdsProvider(4));
    disabled->put(10);
    disabled->put(11);
    EXPECT_EQ(disabled->value(), (std::vector<int64_t>{11, 10}));
    // A repeated id is neither added twice nor moved to the front, as a new one would be.
    disabled->put(10);
    EXPECT_EQ(disabled->value(), (std::vector<int64_t>{11, 10}));
    disabled->del(11);
    ASSERT_TRUE(settle(profileDisabledRuleIdsProvider(4), [](const auto& s) {
        return s.data && *s.data == std::vector<int64_t>{10};
    }));
    // Three puts and one deletion leave a single link, so the repeated put of 10 made no second
    // row.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM profile_rule_mapping WHERE scene = 'disabled'"),
              (std::vector<std::string>{"1"}));
}

// ---- scripts and groups ----

TEST_F(RuleLists, ScriptsAppendAndLookUp) {
    auto sub = container->listen(scriptsProvider, [](const auto&, const auto&) {});
    ASSERT_TRUE(settle(scriptsProvider, [](const auto& s) { return s.data.has_value(); }));
    auto scripts = container->notifier(scriptsProvider);
    scripts->put(makeScript(1));
    scripts->put(makeScript(2));
    // Scripts are added at the end, while new rules and profiles go to the front.
    EXPECT_EQ(ids(scripts->value()), (std::vector<int64_t>{1, 2}));
    // The lookup goes by label, not by id.
    EXPECT_TRUE(scripts->isExits("script 2"));
    int calls = 0;
    auto sub2 = container->listen(scriptsProvider, [&](const auto&, const auto&) { ++calls; });
    scripts->del(99);
    EXPECT_EQ(calls, 0);
    // There are two optionals here: the outer one says that an answer is there, the inner one
    // whether a script was found. Asking without an id is answered at once with no script and does
    // not stay waiting.
    const auto none = container->read(scriptProvider(std::nullopt));
    ASSERT_TRUE(none.data.has_value());
    EXPECT_FALSE(none.data->has_value());
    EXPECT_EQ(container->read(scriptProvider(2)).data->value().label, "script 2");
}

TEST_F(RuleLists, GroupsRefuseATakenNameAndCarryARenameIntoRulesAndMembers) {
    const int64_t profile = 5;
    storeProfile(profile);
    auto sub = container->listen(proxyGroupsProvider(profile), [](const auto&, const auto&) {});
    ASSERT_TRUE(
        settle(proxyGroupsProvider(profile), [](const auto& s) { return s.data.has_value(); }));
    auto groups = container->notifier(proxyGroupsProvider(profile));
    ASSERT_TRUE(groups->put(makeGroup(1, "A")));
    ProxyGroup other = makeGroup(2, "B");
    // "A2" begins with the name that is renamed later. A rename that replaced text and not whole
    // names would turn it into "C2".
    other.proxies = QStringList{"A", "A2"};
    ASSERT_TRUE(groups->put(other));
    // A taken name is refused by the return value, without an exception or an uncaught error, and
    // the list stays at two groups.
    EXPECT_FALSE(groups->put(makeGroup(3, "A")));
    EXPECT_EQ(groups->value().size(), 2u);
    await(db->rulesDao().putProfileCustomRule(profile, makeRule(7, "DOMAIN,x.com,A", "a0")));
    await(db->rulesDao().putProfileCustomRule(profile, makeRule(8, "DOMAIN,y.com,A2", "a1")));
    ASSERT_TRUE(settle(proxyGroupsProvider(profile),
                       [](const auto& s) { return s.data && s.data->size() == 2; }));

    // The copy keeps id 1, which lets put see a renamed group and not a new one.
    ProxyGroup renamed = groups->value()[0];
    renamed.name = "B"; // another group's name: refused, nothing renamed
    EXPECT_FALSE(groups->put(renamed));
    EXPECT_EQ(groups->value()[0].name, QStringLiteral("A"));
    renamed.name = "C";
    EXPECT_TRUE(groups->put(renamed));
    // The member A of group B follows the rename; A2 stays.
    ASSERT_TRUE(waitUntil([&] {
        // Group B is looked up by id on every pass, because a stored answer may replace the list
        // during the wait.
        for (const auto& g : groups->value()) {
            if (g.id == 2) {
                return g.proxies == QStringList{"C", "A2"};
            }
        }
        return false;
    }));
    // Rule 7 pointed at A and follows to C, while rule 8 pointed at A2 and is left alone.
    EXPECT_EQ(rows("SELECT rule_target FROM rules ORDER BY id"),
              (std::vector<std::string>{"C", "A2"}));
    auto count =
        container->listen(proxyGroupsCountProvider(profile), [](const auto&, const auto&) {});
    EXPECT_TRUE(settle(proxyGroupsCountProvider(profile),
                       [](const auto& s) { return s.data.value_or(-1) == 2; }));
    // Groups are deleted by name, so it has to be the new name; no group is called A any more.
    groups->del("C");
    EXPECT_EQ(groups->value().size(), 1u);
    EXPECT_EQ(uncaught, 0);
}

} // namespace
} // namespace app::test
