/*
 * Checks three kinds of background work: finding stored files that nothing refers to, turning the
 * core's proxy answer into groups, and encoding or decoding logs, YAML and JSON. The first works
 * on a real temporary folder tree, the others on values built in the test. Groups are built both
 * through the awaited toGroupsTask and through the plain toGroups, which throws straight to its
 * caller. The tests share no state.
 */
#include "core/tasks/background_tasks.h"

#include "common/base/errors.h"
#include "support/async.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app {
namespace {

// Cuts the path at its last slash to get the folder, so the path must hold one. ASSERT_TRUE
// returns from this helper only; the calling test goes on after a failure.
void touch(const QString& path) {
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(ShakingProfiles, ListsOnlyFilesNothingRefersTo) {
    QTemporaryDir dir;
    const QString profiles = dir.path() + QStringLiteral("/profiles");
    const QString scripts = dir.path() + QStringLiteral("/scripts");
    // With profile 1 and script 5 in use, 1.yaml and 5.js stay off the list. So do the candidate
    // file and the file deep under providers/9, while providers/2.yaml and notes.txt are listed.
    for (const char* name :
         {"/profiles/1.yaml", "/profiles/2.yaml", "/profiles/notes.txt",
          "/profiles/1.yaml.candidate-12-345", "/profiles/providers/2.yaml",
          "/profiles/providers/9/proxies/abc", "/scripts/5.js", "/scripts/6.js"}) {
        touch(dir.path() + QLatin1String(name));
    }
    // 66.js is a link to 6.js; only the target may be listed.
    QFile::link(dir.path() + QStringLiteral("/scripts/6.js"),
                dir.path() + QStringLiteral("/scripts/66.js"));
    QStringList listed = shakingProfiles(profiles, scripts, {1}, {5});
    listed.sort();
    QStringList expected{
        profiles + QStringLiteral("/2.yaml"), profiles + QStringLiteral("/notes.txt"),
        profiles + QStringLiteral("/providers/2.yaml"), scripts + QStringLiteral("/6.js")};
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(shakingProfiles(dir.path() + QStringLiteral("/none"),
                                dir.path() + QStringLiteral("/none2"), {}, {})
                    .isEmpty());
}

TEST(ToGroups, BuildsGroupsFromTheCoreAnswer) {
    ComputeGroupsState state;
    state.proxiesData.proxies = Json::parse(R"({
        "G": {"name": "G", "type": "Selector", "all": ["a", "missing", "b"], "now": "a"},
        "Empty": {"name": "Empty", "type": "URLTest"},
        "a": {"name": "a", "type": "Shadowsocks"},
        "b": {"name": "b", "type": "Direct"}})");
    // Of the four names, "a" is not of a group type and "gone" has no entry, so two groups remain
    // in this order: G, then Empty. Inside G the unknown member "missing" is dropped, which puts b
    // at index 1.
    state.proxiesData.all = {QStringLiteral("a"), QStringLiteral("G"), QStringLiteral("Empty"),
                             QStringLiteral("gone")};
    const std::vector<Group> groups = test::await(toGroupsTask(state));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "G");
    ASSERT_EQ(groups[0].all.size(), 2u);
    EXPECT_EQ(groups[0].all[1].name, "b");
    EXPECT_TRUE(groups[1].all.empty());

    state.proxiesData.proxies = Json::object();
    EXPECT_TRUE(toGroups(state).empty());
}

// A node listed by several groups stands in each of them; a member that does not read fails
// the answer, named by its place in the group.
TEST(ToGroups, SharedMembersAndAMemberThatDoesNotRead) {
    ComputeGroupsState state;
    // In B the number 7 is skipped and the repeated "a" is kept, so its four entries give b, a, a.
    state.proxiesData.proxies = Json::parse(R"({
        "A": {"name": "A", "type": "Selector", "all": ["a", "b"], "hidden": true},
        "B": {"name": "B", "type": "Fallback", "all": ["b", 7, "a", "a"], "now": "b"},
        "a": {"name": "a", "type": "Shadowsocks", "udp": true},
        "b": {"name": "b", "type": "Direct", "now": "x"}})");
    state.proxiesData.all = {QStringLiteral("A"), QStringLiteral("B")};
    const Proxy a{QStringLiteral("a"), QStringLiteral("Shadowsocks"), std::nullopt};
    const Proxy b{QStringLiteral("b"), QStringLiteral("Direct"), QStringLiteral("x")};
    const std::vector<Group> groups = toGroups(state);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].all, (std::vector<Proxy>{a, b}));
    EXPECT_EQ(groups[0].hidden, true);
    EXPECT_EQ(groups[1].type, GroupType::Fallback);
    EXPECT_EQ(groups[1].all, (std::vector<Proxy>{b, a, a}));
    EXPECT_EQ(groups[1].now, QStringLiteral("b"));

    state.proxiesData.proxies.json()["broken"] = Json::parse(R"({"name": "broken"})");
    // "broken" stands at index 1 and has a name but no type, hence the path all[1].type below.
    state.proxiesData.proxies.json()["B"]["all"] = Json::parse(R"(["a", "broken"])");
    try {
        toGroups(state);
        ADD_FAILURE() << "a member without a type was read";
    } catch (const JsonReadError& e) {
        EXPECT_EQ(e.path(), "all[1].type");
    }
}

TEST(EncodeTasks, LogsAndYaml) {
    EXPECT_EQ(test::await(encodeLogsTask({})), QString());
    const std::vector<Log> logs{{LogLevel::warning, QStringLiteral("a"), QStringLiteral("t1")},
                                {LogLevel::info, QStringLiteral("b"), QStringLiteral("t2")}};
    // Entries are joined by a line break with none after the last, unlike the YAML text below,
    // which ends with one.
    EXPECT_EQ(encodeLogs(logs), "Log(logLevel: LogLevel.warning, payload: a, dateTime: t1)\n"
                                "Log(logLevel: LogLevel.info, payload: b, dateTime: t2)");
    EXPECT_EQ(test::await(encodeYamlTask(Json::parse(R"({"a": "on", "b": 1})"))), "a: on\nb: 1\n");
    EXPECT_EQ(test::await(decodeJSONTask<Json>(QStringLiteral("[1]"))), Json::parse("[1]"));
    // Valid JSON of the wrong type must throw too: a string is not read as an integer.
    EXPECT_ANY_THROW(test::await(decodeJSONTask<int64_t>(QStringLiteral("\"x\""))));
}

} // namespace
} // namespace app
