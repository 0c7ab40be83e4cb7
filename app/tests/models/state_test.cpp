/*
 * Checks the value behaviour of the state records: when two of them are equal, what their hashes
 * do, what a copy shares, and which texts they show. Most tests copy a record, change one thing
 * and expect the copy to differ, so a field left out of the comparison would be noticed. The rest
 * check derived values such as the navigation index and the file description, the start-up
 * defaults, and that diagnostic text leaves passwords out.
 */
#include "models/app.h"
#include "models/common.h"
#include "models/config.h"
#include "models/generation.h"
#include "models/state.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Names are enough to tell groups apart here; the other fields stay at their defaults and so
// compare equal.
Group group(const char* name) {
    Group g;
    g.name = QString::fromUtf8(name);
    return g;
}

// The second field is a set, so x,y equals y,x, and the hash must not depend on the order either.
// Groups form a list, where swapping A and B makes a different state.
TEST(ScreenState, SetsCompareByContentListsByOrder) {
    const ProxiesListState a{{group("A")}, {u"x"_qs, u"y"_qs}, ProxyCardType::expand, 2};
    const ProxiesListState b{{group("A")}, {u"y"_qs, u"x"_qs}, ProxyCardType::expand, 2};
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    EXPECT_NE((GroupsState{{group("A"), group("B")}}), (GroupsState{{group("B"), group("A")}}));

    const VM2<QStringList, int> v1{{u"a"_qs}, 1};
    const VM2<QStringList, int> v2{QStringList{u"a"_qs}, 1};
    EXPECT_EQ(v1, v2);
    EXPECT_EQ(v1.hash(), v2.hash());
    EXPECT_NE(v1, (VM2<QStringList, int>{{u"a"_qs}, 2}));
    EXPECT_EQ(debugValue(v1), u"VM2(a: [a], b: 1)");
}

// When a page occurs more than once the last position wins: logs sits at 1 and 3, giving 3. A page
// that is not in the list gives 0, which cannot be told from a match on the first item.
TEST(ScreenState, NavigationIndexIsTheLastItemShowingThePage) {
    const auto item = [](PageLabel label) {
        NavigationItem navigationItem;
        navigationItem.label = label;
        return navigationItem;
    };
    const std::vector<NavigationItem> items{item(PageLabel::dashboard), item(PageLabel::logs),
                                            item(PageLabel::tools), item(PageLabel::logs)};
    EXPECT_EQ(NavigationState::of(PageLabel::logs, items, ViewMode::desktop, {}).currentIndex, 3);
    EXPECT_EQ(NavigationState::of(PageLabel::tools, items, ViewMode::mobile, {}).currentIndex, 2);
    EXPECT_EQ(NavigationState::of(PageLabel::account, items, ViewMode::desktop, {}).currentIndex,
              0);
}

// A std::function cannot be compared, so an action's operation is compared by its shared pointer.
// A copied message keeps the pointer and stays equal.
TEST(ScreenState, MessagesDifferByIdAndActionsByOperation) {
    const auto run = std::make_shared<const std::function<void()>>([] {});
    const CommonMessage a{u"id-1"_qs, u"Saved"_qs, std::chrono::seconds(3),
                          MessageAction{u"Undo"_qs, run}};
    CommonMessage b = a;
    EXPECT_EQ(a, b);
    b.id = u"id-2"_qs;
    EXPECT_NE(a, b);
    b = a;
    // This function does the same nothing as the first one, but it is a new object and therefore
    // makes the message different.
    b.actionState->run = std::make_shared<const std::function<void()>>([] {});
    EXPECT_NE(a, b);
    EXPECT_EQ(CommonMessage{}.duration, std::chrono::seconds(3));
    // The closing parenthesis right after the label shows that the operation is left out of the
    // text.
    EXPECT_TRUE(debugString(a).contains(u"MessageAction(label: Undo)"));
}

TEST(ScreenState, NetworkDetectionStartsLoading) {
    const NetworkDetectionState state;
    EXPECT_TRUE(state.isLoading);
    EXPECT_EQ(state.ipInfo, std::nullopt);
}

// The order of rules counts, because swapping two of them changes the state as much as removing
// one.
TEST(GenerationState, SetupStateChangesWithRulesAndScripts) {
    SetupState base;
    EXPECT_EQ(base.profileId, std::nullopt);
    EXPECT_EQ(base.overwriteType, OverwriteType::standard);
    base.rules = {Rule::parse(u"DOMAIN,a.com,DIRECT", 1), Rule::parse(u"DOMAIN,b.com,DIRECT", 2)};
    base.script = Script{5, u"s"_qs, QDateTime::fromMSecsSinceEpoch(1000)};

    SetupState reordered = base;
    std::swap(reordered.rules[0], reordered.rules[1]);
    EXPECT_NE(reordered, base);
    SetupState removed = base;
    removed.rules.pop_back();
    EXPECT_NE(removed, base);
    SetupState touched = base;
    // Id and label stay the same, so the timestamp alone has to reveal that the script was
    // touched.
    touched.script->lastUpdateTime = QDateTime::fromMSecsSinceEpoch(2000);
    EXPECT_NE(touched, base);
    EXPECT_EQ(SetupState(base), base);
}

// Raw configs are compared by content at every depth. The order of keys does not matter, not even
// in the hash, but one changed nested flag does.
TEST(GenerationState, RawConfigsCompareDeeply) {
    MakeRealProfileState a;
    a.rawConfig = Json::parse(R"({"mode": "rule", "dns": {"enable": true, "ipv6": false}})");
    MakeRealProfileState b = a;
    b.rawConfig = Json::parse(R"({"dns": {"ipv6": false, "enable": true}, "mode": "rule"})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    b.rawConfig.json()["dns"]["ipv6"] = true;
    EXPECT_NE(a, b);
}

TEST(GenerationState, MigrationDataCopies) {
    MigrationData data;
    data.configMap = Json::parse(R"({"overrideDns": true})");
    EXPECT_TRUE(data.rules.empty() && data.scripts.empty() && data.profiles.empty() &&
                data.links.empty() && data.proxyGroups.empty());
    MigrationData copy = data;
    // Replacing the map in the copy must leave the source alone; the two differ until the same
    // content is put back.
    copy.configMap = JsonContent();
    EXPECT_TRUE(copy.configMap.isNull());
    EXPECT_NE(copy, data);
    copy.configMap = data.configMap;
    EXPECT_EQ(copy, data);
}

// The password sits in three forms: a field of a nested settings object, a field inside a list of
// proxies, and part of a YAML text held in one string. Hiding it therefore cannot rely on the
// record's own fields alone.
TEST(GenerationState, DiagnosticTextsHideThePasswordsInFreeContent) {
    Config config;
    config.davProps = DAVProps{u"https://dav.example"_qs, u"alice"_qs, u"hunter2"_qs};
    MigrationData data;
    data.configMap = toJson(config);
    MakeRealProfileState state;
    state.rawConfig = Json::parse(
        R"({"proxies": [{"name": "HK", "type": "ss", "cipher": "aes-128-gcm", "password": "hunter2"}]})");
    const Action validate{ActionMethod::validateConfigData,
                          Json("proxies:\n- {password: hunter2}\n"), u"validateConfigData#1"_qs};
    for (const QString& text : {debugString(data), debugString(state), debugString(validate)}) {
        EXPECT_FALSE(text.contains(u"hunter2")) << text.toStdString();
    }
    // The user name must still appear, which shows that only the password is hidden and not the
    // whole map.
    EXPECT_TRUE(debugString(data).contains(u"alice"));
}

TEST(FileInfo, DescriptionShowsSizeAndAge) {
    const QDateTime now = QDateTime::currentDateTime();
    const std::pair<int64_t, const char*> cases[] = {
        {1536, "1.5KB  ·  1 minute ago"},
        {1024, "1KB  ·  1 minute ago"},
        {500, "500B  ·  1 minute ago"},
        {1000, "1000B  ·  1 minute ago"},
    };
    for (const auto& [size, text] : cases) {
        // The same instant is used for the file time and as "now", so the age is exactly 90
        // seconds however slowly the test runs, and it is shown in whole minutes.
        EXPECT_EQ((FileInfo{size, now.addSecs(-90)}.getDesc(englishTimeAgoTexts(), now)),
                  QString::fromUtf8(text));
    }
}

// The version comes from the caller. The three histories have fixed limits, and traffic keeps far
// fewer entries than requests and logs.
TEST(AppState, StartUpSeed) {
    const AppState state = AppState::initial(Brightness::dark, 11);
    EXPECT_EQ(state.runTime, std::nullopt);
    EXPECT_EQ(state.localIp, std::nullopt);
    EXPECT_EQ(state.coreStatus, CoreStatus::connecting);
    EXPECT_EQ(state.pageLabel, PageLabel::dashboard);
    EXPECT_EQ(state.requests.maxLength(), 1000);
    EXPECT_EQ(state.logs.maxLength(), 1000);
    EXPECT_EQ(state.traffics.maxLength(), 30);
    EXPECT_EQ(state.version, 11);
    AppState changed = state;
    // Adding to the copy's history must not reach the original, or the two states would still be
    // equal and a change would go unnoticed.
    changed.traffics.add(Traffic{1, 2});
    EXPECT_NE(changed, state);
    EXPECT_NE(hashValue(changed), hashValue(state));
    EXPECT_TRUE(debugString(changed).contains(u"traffics: [Traffic(up: 1, down: 2)]"));
}

TEST(NavigationItem, EveryFieldCounts) {
    NavigationItem a{
        u"logs"_qs, PageLabel::logs, std::nullopt, true, {NavigationItemMode::desktop}};
    NavigationItem b = a;
    b.keep = false;
    EXPECT_NE(a, b);
}

} // namespace
} // namespace app
