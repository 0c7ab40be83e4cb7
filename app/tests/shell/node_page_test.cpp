/*
 * Tests the state object behind a node page, in its desktop and compact forms, and the function
 * that picks a page's cache partition. The fixture stands in for shell and core: World hands its
 * fields to the page, the recording commands write calls and results back into those fields, and a
 * real cache file keeps snapshots. A test sets fields, opens a page, acts on it, then compares
 * rows, calls, notes, log lines or the stored snapshot. Page work is asynchronous, so tests await
 * it or spin the event loop, and two gates hold the cache or the delay test at a chosen moment.
 */
#include "common/async/completer.h"
#include "common/base/errors.h"
#include "l10n/l10n.h"
#include "shell/fake_shell_commands.h"
#include "shell/node_page.h"
#include "support/async.h"
#include "support/change_signals.h"
#include "support/chinese_texts.h"
#include "support/log_lines.h"
#include "support/qt_text.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app::shell {
namespace {

using test::await;

// Groups built by nodeGroup carry this URL, and delay maps are keyed by URL first, so a test must
// store its delays under it for the rows to find them.
const QString kUrl = QStringLiteral("https://probe.test/204");

// Every member gets the same proxy type, so rows in these tests differ by name, by delay and by
// the group's type.
Group nodeGroup(const QString& name, const QStringList& members,
                GroupType type = GroupType::Selector) {
    Group g;
    g.name = name;
    g.type = type;
    g.testUrl = kUrl;
    for (const QString& m : members) {
        g.all.push_back(Proxy{m, QStringLiteral("Shadowsocks"), {}});
    }
    return g;
}

// The cast lets model() be called through a const reference; the helper itself just reads the
// rows, in the order the page shows them.
QStringList rowNames(const NodePageState& state) {
    QStringList names;
    for (const NodeRow& row : const_cast<NodePageState&>(state).model()->rows()) {
        names << row.proxy.name;
    }
    return names;
}

// Starts from one set of facts that yields a key on both page kinds and changes one fact per case.
// An engaged orlest scope wins over the brand, and its parts are lower-cased: "Svc" and "Code1"
// give "orlest:svc:code1". A code of blanks counts as missing, so the key falls back to the hosted
// form.
TEST(NodePagePartitions, ByPageKind) {
    PartitionFacts hosted;
    hosted.authenticated = true;
    hosted.profileId = 42;
    hosted.hostedMode = true;
    hosted.brandId = "lumeri";
    PartitionFacts orlest = hosted;
    orlest.orlest = OrlestScope{"Svc", "Code1"};
    const NodePagePartition hostedKey{"42", "hosted:lumeri"};
    const NodePagePartition orlestKey{"42", "orlest:svc:code1"};
    struct Case {
        const char* what;
        PartitionFacts facts;
        std::optional<NodePagePartition> desktop;
        std::optional<NodePagePartition> compact;
    };
    // Takes the facts by value, so each change touches a copy and the shared baselines stay intact
    // for the next case.
    auto with = [](PartitionFacts f, auto change) {
        change(f);
        return f;
    };
    const std::vector<Case> cases{
        {"hosted", hosted, hostedKey, hostedKey},
        {"signed out", with(hosted, [](auto& f) { f.authenticated = false; }), {}, {}},
        {"no profile", with(hosted, [](auto& f) { f.profileId.reset(); }), {}, {}},
        {"hosted mode off", with(hosted, [](auto& f) { f.hostedMode = false; }), {}, {}},
        {"orlest", orlest, orlestKey, orlestKey},
        // The compact page checks hosted mode only for the hosted form.
        {"orlest, hosted mode off",
         with(orlest, [](auto& f) { f.hostedMode = false; }),
         {},
         orlestKey},
        {"orlest without a code", with(orlest, [](auto& f) { f.orlest->code = "  "; }), hostedKey,
         hostedKey},
    };
    for (const Case& c : cases) {
        // The flag chooses the page kind: false asks for the desktop key, true for the compact
        // one.
        EXPECT_EQ(nodePagePartition(c.facts, false), c.desktop) << c.what;
        EXPECT_EQ(nodePagePartition(c.facts, true), c.compact) << c.what;
    }
}

// A node page over a recording world and a real cache file, whose reads and writes wait at a
// gate while the test holds it closed.
class NodePageTest : public ::testing::Test {
protected:
    // Fixes the language, because many expectations compare localized text; tests that check
    // Chinese labels switch afterwards with speakChinese().
    NodePageTest() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        test::installShellCommands(recordingCommands());
        const QString path = m_dir.filePath("dashboard_groups_cache.v1.json");
        // The storage asks for its path through a coroutine, which gives the tests a place to hold
        // file access without replacing the real storage.
        cache = std::make_unique<DashboardGroupCache>(
            DashboardGroupCacheFileStorage([this, path]() -> QCoro::Task<QString> {
                // The gate is looked at on each request for the path, so a test can close it after
                // storing a snapshot and before opening a page.
                if (gate) {
                    // Waits on a copy, because tests reset the optional right after completing it,
                    // which destroys the fixture's own object while this coroutine may still have
                    // to resume.
                    Completer<> wait = *gate;
                    co_await wait;
                }
                co_return path;
            }));
    }

    // Work a page left running ends before the world it uses goes.
    void TearDown() override {
        // The order matters: later path requests must pass freely so that leftover saves can
        // finish, the running tasks must reach zero, and then the commands go, since they hold a
        // pointer to this fixture.
        gate.reset();
        EXPECT_TRUE(test::runUntil([] { return NodePageState::runningTasks() == 0; }));
        setShellCommands(nullptr);
    }

    // Reads the fixture's fields.
    class World final : public NodePageReads {
    public:
        // Keeps a reference, not a copy, so a changed fixture field is seen on the page's next
        // read. The page must still be told to read again, for example with groupsChanged() or
        // rebuild().
        explicit World(NodePageTest& test)
            : t(test) {}

        DashboardGroupCache& cache() const override { return *t.cache; }
        // Gives both page kinds the same partition; how the two differ is covered by the partition
        // table test.
        std::optional<NodePagePartition> partition(bool) const override { return t.partition; }
        std::vector<Group> liveGroups() const override { return t.live; }
        Mode mode() const override { return t.mode; }
        // The id matches the "42" in the fixture's default partition. The group name is what the
        // page tries to show first, and it may be unset or name a group that is gone.
        std::optional<Profile> profile() const override {
            Profile p;
            p.id = 42;
            p.label = "Lumeri";
            p.currentGroupName = t.currentGroup;
            return p;
        }
        bool loading() const override { return false; }
        DashboardDelayMap liveDelays() const override { return t.liveDelays; }
        std::vector<Proxy> visibleMembers(const std::vector<Proxy>& members) const override {
            return members;
        }
        // These two built-in names are dropped from the rows of the GLOBAL group, which is why the
        // global mode tests list them among the members but not among the expected rows.
        bool globalHidden(const QString& name, const std::optional<QString>&) const override {
            return name == "DIRECT" || name == "REJECT";
        }
        // QMap::value() returns a default QString for an absent key, so a group without an entry
        // yields an engaged optional holding a null string, not nullopt. The same holds for
        // fixedName().
        std::optional<QString> selectedName(const QString& g) const override {
            return t.selections.value(g);
        }
        std::optional<QString> fixedName(const QString& g) const override {
            return t.fixed.value(g);
        }
        std::optional<int64_t> delay(const QString& proxy,
                                     const std::optional<QString>& url) const override {
            // A group without a test URL is measured under the default one.
            const auto byUrl = t.liveDelays.find(url.value_or(kUrl));
            // No map for the URL and no entry for the node both mean "not measured" and give
            // nullopt. A stored 0 or -1 is passed on as it is, because the page shows these
            // differently.
            if (byUrl == t.liveDelays.end()) {
                return std::nullopt;
            }
            const auto it = byUrl->second.find(proxy);
            return it == byUrl->second.end() ? std::nullopt : it->second;
        }
        bool started() const override { return t.started; }
        bool coreConnecting() const override { return false; }
        bool initialised() const override { return false; }
        std::optional<bool> showSsNodes() const override { return false; }
        std::optional<bool> showAutoSelect() const override { return true; }
        std::optional<bool> showFallback() const override { return true; }
        bool landingLock() const override { return t.landing; }
        // Returns the caller's fallback, so a note can be compared with the exact localized text
        // the page chose for that failure.
        QString userMessage(std::exception_ptr, const QString& fallback) const override {
            return fallback;
        }
        // A fixed text that differs from the localized ones, so a test can tell that a failed
        // selection took its note from here.
        QString connectionFailure(std::exception_ptr) const override {
            return QStringLiteral("verify failed");
        }
        QString errorCategory(std::exception_ptr) const override {
            return QStringLiteral("stage-connect");
        }

    private:
        NodePageTest& t;
    };

    std::shared_ptr<const NodePageReads> environment() {
        return std::make_shared<const World>(*this);
    }

    // The shell's commands, recording what the page runs into the fixture's fields.
    test::ShellCommandFunctions recordingCommands() {
        // The lambdas capture the fixture pointer, so the installed commands must be removed
        // before the fixture is destroyed; TearDown does that.
        test::ShellCommandFunctions f;
        f.testDelays = [this](std::vector<Proxy> proxies, QString url) -> QCoro::Task<void> {
            // Captures live in the lambda object, not in the coroutine frame. Taking the reference
            // before the first suspension keeps the fixture reachable after a resume, even if the
            // lambda object is gone by then.
            NodePageTest& test = *this;
            // Recorded before the gate, so a held test already counts as started.
            test.calls << "delayTest(" + QString::number(proxies.size()) + ")";
            if (test.testGate) {
                Completer<> wait = *test.testGate;
                co_await wait;
            }
            for (const Proxy& p : proxies) {
                // The name decides the result: "dead b" gets -1, a failed measurement, and "a"
                // gets 80.
                test.liveDelays[url][p.name] = p.name.startsWith("dead") ? -1 : 80;
            }
            // Throws after the delays are written, as a batch that fails late would. The marker
            // word in the text lets the log test prove that error texts stay out of the log.
            if (test.failTest) {
                throw FormatError("connect to 10.1.2.3 with token=SECRET refused");
            }
        };
        // Records the call and leaves the delay map alone, so a single node's test changes no row
        // here.
        f.testProxyDelay = [this](Proxy proxy, QString url) -> QCoro::Task<void> {
            calls << "proxyDelayTest(" + proxy.name + "," + url + ")";
            co_return;
        };
        f.selectProxy = [this](QString group, QString proxy) -> QCoro::Task<void> {
            NodePageTest& test = *this;
            test.calls << "selectProxy(" + group + "," + proxy + ")";
            // The call is recorded first, so a refused change still shows up in the list.
            if (test.failChange) {
                throw StateError("core refused SECRET");
            }
            co_return;
        };
        f.showGroup = [this](QString group) { calls << "showGroup(" + group + ")"; };
        f.connectAndVerify = [this]() -> QCoro::Task<void> {
            NodePageTest& test = *this;
            test.calls << "connectAndVerify";
            // Copies startWorks instead of setting true: with it false the command returns
            // normally yet the proxy stays stopped, a failure the page can notice only by reading
            // started again.
            test.started = test.startWorks;
            co_return;
        };
        f.updateStatus = [this](bool start, bool isInit) -> QCoro::Task<void> {
            NodePageTest& test = *this;
            // The flags are formatted as numbers, so updateStatus(true, true) is recorded as
            // "updateStatus(1,1)".
            test.calls << QStringLiteral("updateStatus(%1,%2)").arg(start).arg(isInit);
            test.started = test.startWorks;
            co_return;
        };
        f.reloadNodes = [this]() -> QCoro::Task<void> {
            NodePageTest& test = *this;
            test.calls << "reload";
            // On failure the live groups stay as they were. On success they are replaced by
            // afterReload, which is empty unless a test fills it, so a plain reload leaves no
            // groups.
            if (test.failReload) {
                throw FormatError("server said SECRET");
            }
            test.live = test.afterReload;
            co_return;
        };
        f.changeMode = [this](Mode mode) -> QCoro::Task<void> {
            calls << (mode == Mode::global ? "changeMode(global)" : "changeMode(rule)");
            co_return;
        };
        // Replaces the whole map rather than merging. Delays from a restored snapshot reach the
        // live map through this command.
        f.showDelays = [this](const DashboardDelayMap& d) { liveDelays = d; };
        f.applySnapshotVisibility = [this](const DashboardGroupSnapshot& snapshot) {
            appliedVisibility.push_back(snapshot.showSsNodes);
        };
        f.notify = [this](const QString& text) { notes << text; };
        f.showPage = [this](PageLabel label) { labels.push_back(label); };
        return f;
    }

    // Sets the page kind before handing over the reads, then runs the event loop once so that work
    // queued for after the frame, such as writing back a fallback group, is done when this
    // returns.
    void start(NodePageState& page, bool compact = false, bool testOnEntry = false) {
        page.setCompact(compact);
        page.setReads(environment(), testOnEntry);
        QCoreApplication::processEvents();
    }

    // Saves under the fixture's current partition, which must be set, and needs the gate open,
    // since the save asks for the same path. A failed assertion here ends the helper, not the
    // calling test.
    void storeSnapshot(std::vector<Group> groups, DashboardDelayMap delays = {}) {
        ASSERT_TRUE(await(cache->save(std::move(delays), std::move(groups), partition->profileId,
                                      true, true, false, partition->scope)));
    }
    // Reads back through the cache under the current partition. An empty result means nothing was
    // saved, which is not the same as a snapshot with no groups.
    std::optional<DashboardGroupSnapshot> stored() {
        return await(cache->loadSnapshot(partition->profileId, partition->scope));
    }

    // Declared before the cache, so it is destroyed after it and the directory outlasts the object
    // that uses a file inside it.
    QTemporaryDir m_dir;
    std::unique_ptr<DashboardGroupCache> cache;
    // Holds requests for the cache path, while testGate holds the group delay test after its call
    // is recorded. An unset gate lets work through without waiting.
    std::optional<Completer<>> gate;
    std::optional<Completer<>> testGate;
    std::optional<NodePagePartition> partition = NodePagePartition{"42", "hosted:lumeri"};
    std::vector<Group> live;
    std::vector<Group> afterReload;
    Mode mode = Mode::rule;
    // Leaving this unset, or naming a group that is not live, makes the page fall back to the
    // first group and record a showGroup call. Tests that compare the full call list set it or
    // clear the calls after start().
    std::optional<QString> currentGroup;
    QMap<QString, QString> selections;
    QMap<QString, QString> fixed;
    DashboardDelayMap liveDelays;
    bool started = false;
    bool startWorks = true;
    bool failTest = false;
    bool failChange = false;
    bool failReload = false;
    bool landing = false;
    QStringList calls;
    QStringList notes;
    std::vector<PageLabel> labels;
    std::vector<std::optional<bool>> appliedVisibility;
};

// With no live groups the page fills its rows from the snapshot but can neither select nor test;
// refreshing is the one action left open.
TEST_F(NodePageTest, DesktopShowsTheSnapshotWhileTheCoreHasNoGroupsAndPicksNothing) {
    test::speakChinese();
    storeSnapshot({nodeGroup("Proxy", {"HK 01", "JP 02"})}, {{kUrl, {{"HK 01", 90}}}});
    NodePageState page;
    start(page);
    // The restore reads a file asynchronously, so the rows can be checked only once the cached
    // groups have arrived.
    ASSERT_TRUE(test::runUntil([&] { return page.cachedGroups().has_value(); }));
    EXPECT_EQ(rowNames(page), (QStringList{"HK 01", "JP 02"}));
    EXPECT_TRUE(page.cacheOnly());
    EXPECT_FALSE(page.canTest());
    EXPECT_TRUE(page.canRefresh());
    EXPECT_FALSE(page.rowsEnabled());
    // The snapshot's successful delays went to the live map.
    EXPECT_EQ(liveDelays[kUrl]["HK 01"], 90);
    EXPECT_EQ(page.model()->rows()[0].delayText, QString::fromUtf8("在线"));

    // Calls the actions directly, past the disabled controls, to show that the state object itself
    // refuses them and no command is run.
    await(page.runSelect(page.shownGroup().value(), page.shownGroup()->all[0]));
    await(page.runTest());
    EXPECT_TRUE(calls.isEmpty());

    // Another account's page never shows this partition's groups.
    partition = NodePagePartition{"42", "hosted:other"};
    // The cached groups stay in memory, so the page has to compare their partition with the
    // current one on each rebuild and hide them when it differs.
    page.rebuild();
    EXPECT_FALSE(page.hasGroup());
}

TEST_F(NodePageTest, ARestoreEndingAfterATestBeganIsDropped) {
    storeSnapshot({nodeGroup("Cached", {"old"})});
    live = {nodeGroup("Proxy", {"a", "b"})};
    NodePageState page;
    // Closed only now, because storeSnapshot() above needs the same path. The second gate keeps
    // the delay test running while the restore ends.
    gate.emplace();
    testGate.emplace();
    start(page);
    page.testGroup(); // the load still waits at the gate
    EXPECT_TRUE(page.testing());
    // Releases the restore while the delay test is still held, which gives the order under test:
    // the test begins, the restore ends, the test ends.
    gate->complete();
    gate.reset();
    QCoreApplication::processEvents();
    testGate->complete();
    ASSERT_TRUE(test::runUntil([&] { return !page.testing(); }));
    EXPECT_FALSE(page.cachedGroups().has_value());

    // Without the test the same restore applies.
    NodePageState other;
    start(other);
    ASSERT_TRUE(test::runUntil([&] { return other.cachedGroups().has_value(); }));
}

// The save after a test waits for the page lock, which a restore holds; the page closes
// meanwhile. The snapshot still gets the delays the test measured.
TEST_F(NodePageTest, ASaveThatOutlivesItsPageKeepsTheDelays) {
    live = {nodeGroup("Proxy", {"a", "b"})};
    currentGroup = "Proxy";
    gate.emplace();
    {
        NodePageState page;
        start(page); // its restore waits at the gate, holding the lock
        page.testGroup();
        // The page stops reporting a test before its save is done, since that save is still queued
        // behind the restore's lock when the scope closes.
        ASSERT_TRUE(test::runUntil([&] { return !page.testing(); }));
        EXPECT_EQ(page.delayMemory().at(kUrl).at("a"), 80);
    }
    gate->complete();
    gate.reset();
    // The page object is gone, so the static task count is the way to learn that its save has
    // finished.
    ASSERT_TRUE(test::runUntil([] { return NodePageState::runningTasks() == 0; }));
    const std::optional<DashboardGroupSnapshot> snapshot = stored();
    ASSERT_TRUE(snapshot.has_value());
    ASSERT_EQ(snapshot->delays.count(kUrl), 1u) << "the snapshot lost the delays";
    EXPECT_EQ(snapshot->delays.at(kUrl),
              (std::map<QString, std::optional<int64_t>>{{"a", 80}, {"b", 80}}));
}

TEST_F(NodePageTest, DesktopTestsOnceOnEntryWhenTheCoreHasGroupsAndSavesTheResult) {
    test::speakChinese();
    live = {nodeGroup("Proxy", {"a", "dead b"})};
    // Names the live group so that no fallback is written back, which would add a showGroup call
    // to the exact list below.
    currentGroup = "Proxy";
    NodePageState page;
    // The last argument asks for a delay test on entry. Both members go into one batch, hence a
    // single "delayTest(2)".
    start(page, false, true);
    ASSERT_TRUE(test::runUntil([&] { return stored().has_value(); }));
    EXPECT_EQ(calls, QStringList{"delayTest(2)"});
    const DashboardGroupSnapshot snapshot = *stored();
    ASSERT_EQ(snapshot.groups.size(), 1u);
    EXPECT_EQ(snapshot.groups[0].name, QStringLiteral("Proxy"));
    EXPECT_EQ(snapshot.groups[0].all.size(), 2u);
    // Only successful delays are kept.
    EXPECT_EQ(snapshot.delays.at(kUrl).count("a"), 1u);
    EXPECT_EQ(snapshot.delays.at(kUrl).count("dead b"), 0u);
    // The row still shows the timeout for "dead b", although its -1 was left out of the stored
    // snapshot.
    EXPECT_EQ(page.model()->rows()[1].delayText, QString::fromUtf8("超时"));

    NodePageState empty;
    // Without live groups there is nothing to measure, so the same request on entry runs no
    // command.
    live.clear();
    calls.clear();
    start(empty, false, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(NodePageTest, FailuresLogTypeAndCategoryNeverTheErrorText) {
    live = {nodeGroup("Proxy", {"a"})};
    failTest = true;
    NodePageState page;
    start(page);
    // The command throws inside the awaited run, so reaching the next line also shows that the
    // page caught the error and ended its testing state.
    await(page.runTest());
    EXPECT_FALSE(page.testing());
    EXPECT_TRUE(
        test::logged("Desktop proxy delay test failed (FormatError, category=stage-connect)"));

    failChange = true;
    await(page.runSelect(live[0], live[0].all[0]));
    EXPECT_TRUE(
        test::logged("Desktop proxy selection failed (StateError, category=stage-connect)"));
    EXPECT_EQ(notes.last(), QStringLiteral("verify failed"));

    failReload = true;
    NodePageState compact;
    start(compact, true);
    await(compact.runReload());
    EXPECT_TRUE(test::logged("Mobile proxy server refresh failed (FormatError, category="));
    EXPECT_EQ(notes.last(), currentAppLocalizations().hostedNodeRefreshFailed());
    // Checked last, after the test, selection and reload failures, because each of those errors
    // carried the marker word.
    EXPECT_FALSE(test::logged("SECRET"));
}

// Without the shell's commands a page still shows its nodes; a selection, the mode switch and the
// back control change nothing, their failure goes to the log, and nothing escapes into QML.
TEST_F(NodePageTest, WithoutTheShellsCommandsATapIsLoggedAndChangesNothing) {
    live = {nodeGroup("Proxy", {"HK 01", "JP 02"})};
    // Takes away the recording commands installed by SetUp, so each action below meets a missing
    // command.
    setShellCommands(nullptr);
    NodePageState page;
    start(page, true);
    ASSERT_EQ(rowNames(page), (QStringList{"HK 01", "JP 02"}));
    await(page.runSelect(live[0], live[0].all[1]));
    page.changeMode(true);
    page.back();
    EXPECT_FALSE(page.selecting());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(test::logged("Mobile proxy selection failed (StateError"));
    EXPECT_TRUE(test::logged("shell commands is not installed"));
}

TEST_F(NodePageTest, ARefreshThatLeavesNoGroupsStoresAnEmptySnapshot) {
    storeSnapshot({nodeGroup("Proxy", {"old"})});
    NodePageState page;
    start(page);
    ASSERT_TRUE(test::runUntil([&] { return page.cachedGroups().has_value(); }));
    // The reload succeeds with an empty afterReload, so the success note appears although no group
    // is left.
    await(page.runReload());
    EXPECT_EQ(notes, QStringList{currentAppLocalizations().hostedOperationSuccess()});
    // A snapshot must exist and be empty. If nothing were written, the old one holding the node
    // "old" would come back on the next opening.
    ASSERT_TRUE(stored().has_value());
    EXPECT_TRUE(stored()->groups.empty());
    EXPECT_FALSE(page.hasGroup());

    // Reopened, the page shows the empty state rather than the old nodes.
    NodePageState reopened;
    start(reopened);
    QCoreApplication::processEvents();
    EXPECT_FALSE(reopened.hasGroup());
    EXPECT_EQ(reopened.emptyText(), currentAppLocalizations().proxyGroupEmpty());

    // A failed fetch without nodes says so on the compact page.
    failReload = true;
    NodePageState compact;
    start(compact, true);
    await(compact.runReload());
    EXPECT_EQ(notes.last(), currentAppLocalizations().hostedNodeFetchFailed());
}

TEST_F(NodePageTest, SelectionTargetsStartsAndAfterwards) {
    const Group auto_ = nodeGroup("Auto", {"a", "b"}, GroupType::URLTest);
    const Group balance = nodeGroup("Balance", {"a"}, GroupType::LoadBalance);
    live = {auto_, balance};
    // Marks "a" as the pinned choice of the automatic group, which makes a tap on it mean "clear"
    // on the compact page and a normal selection on the desktop.
    fixed["Auto"] = "a";
    struct Case {
        bool compact;
        Group group;
        QString node;
        QStringList calls;
        bool toDashboard;
    };
    // Load balancing groups refuse a selection on both kinds. After a real selection the desktop
    // starts with connectAndVerify and the compact page with updateStatus.
    const std::vector<Case> cases{
        {false, balance, "a", {}, false},
        {true, balance, "a", {}, false},
        {false, auto_, "a", {"selectProxy(Auto,a)", "connectAndVerify"}, true},
        // Tapping the fixed choice of an automatic group clears it; no start for an empty target.
        {true, auto_, "a", {"selectProxy(Auto,)"}, false},
        {true, auto_, "b", {"selectProxy(Auto,b)", "updateStatus(1,1)"}, true},
    };
    for (const Case& c : cases) {
        calls.clear();
        notes.clear();
        labels.clear();
        // Reset for each case, since an earlier one may have left the proxy running and the page
        // would then have no reason to start it.
        started = false;
        NodePageState page;
        start(page, c.compact);
        calls.clear(); // the fallback group written back
        bool selected = false;
        // The desktop page reports a finished selection through this signal, while the compact
        // page asks the shell for another page, recorded in labels.
        QObject::connect(&page, &NodePageState::nodeSelected, [&] { selected = true; });
        await(page.runSelect(c.group, Proxy{c.node, "Shadowsocks", {}}));
        EXPECT_EQ(calls, c.calls) << c.compact << c.group.name.toStdString()
                                  << c.node.toStdString();
        if (c.group.type == GroupType::LoadBalance) {
            EXPECT_EQ(notes, QStringList{currentAppLocalizations().notSelectedTip()});
        }
        EXPECT_EQ(c.compact ? !labels.empty() : selected, c.toDashboard)
            << c.compact << c.node.toStdString();
        EXPECT_FALSE(page.selecting());
    }

    // A start that leaves the proxy stopped: the compact page's own text.
    startWorks = false;
    started = false;
    NodePageState page;
    start(page, true);
    await(page.runSelect(auto_, Proxy{"b", "Shadowsocks", {}}));
    EXPECT_EQ(notes.last(), currentAppLocalizations().hostedNodeConnectFailed());
}

TEST_F(NodePageTest, CompactPageRestoresEachTimeItBecomesVisible) {
    // A successful delay is stored with the group, since the chips checked below need one to
    // appear.
    storeSnapshot({nodeGroup("Proxy", {"HK 01"})}, {{kUrl, {{"HK 01", 70}}}});
    NodePageState page;
    start(page, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.cachedGroups().has_value()); // not visible yet
    page.setPageVisible(true);
    ASSERT_TRUE(test::runUntil([&] { return page.cachedGroups().has_value(); }));
    EXPECT_EQ(appliedVisibility, std::vector<std::optional<bool>>{false});
    EXPECT_TRUE(page.delayChips());
    page.setPageVisible(false);
    // Hiding drops the restored groups, so the next showing has to load them again from the file.
    EXPECT_FALSE(page.cachedGroups().has_value());
    EXPECT_FALSE(page.delayChips());
    // The delay memory survives hiding.
    EXPECT_EQ(page.delayMemory().at(kUrl).at("HK 01"), 70);
    page.setPageVisible(true);
    ASSERT_TRUE(test::runUntil([&] { return page.cachedGroups().has_value(); }));
}

// The compact page's own controls: a node's chip, the mode switch (held at rule by a landing
// proxy) and the back control.
TEST_F(NodePageTest, CompactControlsRunTheirCommands) {
    live = {nodeGroup("Proxy", {"HK 01", "JP 02"})};
    NodePageState page;
    start(page, true);
    ASSERT_EQ(rowNames(page), (QStringList{"HK 01", "JP 02"}));
    // Drops the showGroup call that start() caused, because no current group is set.
    calls.clear();

    // The argument is a row index: 1 is the second row, "JP 02".
    page.testNode(1);
    ASSERT_TRUE(test::runUntil([&] { return NodePageState::runningTasks() == 0; }));
    EXPECT_EQ(calls, QStringList{"proxyDelayTest(JP 02," + kUrl + ")"});

    struct Case {
        bool landingLock;
        bool global;
        QStringList expected;
    };
    // The lock blocks the switch to global and leaves the switch to rule open, so of its two cases
    // just the first expects no call.
    for (const Case& c :
         {Case{false, true, {"changeMode(global)"}}, Case{false, false, {"changeMode(rule)"}},
          Case{true, true, {}}, Case{true, false, {"changeMode(rule)"}}}) {
        calls.clear();
        landing = c.landingLock;
        page.changeMode(c.global);
        EXPECT_EQ(calls, c.expected) << c.landingLock << c.global;
    }

    page.back();
    EXPECT_EQ(labels, std::vector<PageLabel>{PageLabel::dashboard});
}

TEST_F(NodePageTest, FallbackGroupIsWrittenBackAfterTheFrame) {
    live = {nodeGroup("First", {"a"}), nodeGroup("Second", {"b"})};
    currentGroup = "Gone";
    NodePageState page;
    // Does not use start(), which would run the event loop and hide that the write back is
    // deferred.
    page.setReads(environment(), false);
    EXPECT_EQ(page.groupName(), QStringLiteral("First"));
    EXPECT_TRUE(calls.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, QStringList{"showGroup(First)"});
}

TEST_F(NodePageTest, DesktopRowsKeepTheirOrderAndSplitGlobalStrategies) {
    test::speakChinese();
    live = {nodeGroup("Proxy", {"b", QString::fromUtf8("自动选择"), "a"})};
    NodePageState page;
    start(page);
    EXPECT_EQ(rowNames(page), (QStringList{"b", QString::fromUtf8("自动选择"), "a"}));
    // Rule mode: a strategy is an ordinary row with its symbol.
    EXPECT_EQ(page.model()->rows()[1].flag, QString::fromUtf8("✨"));
    EXPECT_EQ(page.sectionCount(QString::fromUtf8("可用节点")), 3);

    // Rows already shown keep their places and new ones go to the end: the core now reports c, a,
    // b and the strategy, and the page shows b, the strategy, a, then c.
    live = {nodeGroup("Proxy", {"c", "a", "b", QString::fromUtf8("自动选择")})};
    page.groupsChanged();
    EXPECT_EQ(rowNames(page), (QStringList{"b", QString::fromUtf8("自动选择"), "a", "c"}));

    mode = Mode::global;
    // In global mode the strategies move to the front, "Auto Select" before "Fallback" whatever
    // order the core gives. Hiding DIRECT and REJECT leaves two strategies and two nodes.
    live = {nodeGroup("GLOBAL", {"DIRECT", "x", "Fallback", "REJECT", "Auto Select", "y"})};
    page.groupsChanged();
    EXPECT_EQ(rowNames(page), (QStringList{"Auto Select", "Fallback", "x", "y"}));
    EXPECT_EQ(page.strategyCount(), 2);
    EXPECT_EQ(page.sectionCount(QString::fromUtf8("智能策略")), 2);
    EXPECT_EQ(page.sectionCount(QString::fromUtf8("可用节点")), 2);

    live = {nodeGroup("GLOBAL", {"DIRECT", "x"})};
    page.groupsChanged();
    EXPECT_EQ(page.strategyCount(), 0);
    EXPECT_EQ(page.sectionCount(QString::fromUtf8("智能策略")), 0);
}

TEST_F(NodePageTest, NamesFlagsAndDelaysOfBothRowKinds) {
    test::speakChinese();
    live = {nodeGroup("Proxy", {"Russia 01", QString::fromUtf8("🇭🇰🇸🇬 Relay"),
                                QString::fromUtf8("自动选择"), "us-east"})};
    // Covers the four delay states: -1 is a timeout, 0 is a test in progress shown as "...", 55 is
    // online, and the relay without an entry shows "-- ms".
    liveDelays[kUrl] = {{"Russia 01", -1}, {QString::fromUtf8("自动选择"), 0}, {"us-east", 55}};
    for (bool compact : {false, true}) {
        NodePageState page;
        start(page, compact);
        const auto& rows = page.model()->rows();
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].flag, QString::fromUtf8("🌐")) << compact;
        // Of two leading flags the last one is kept.
        EXPECT_EQ(rows[1].displayName, QString::fromUtf8("🇸🇬 Relay"));
        // The strategy symbol belongs to the desktop rows; the compact page gives the same node
        // the plain globe.
        EXPECT_EQ(rows[2].flag, QString::fromUtf8(compact ? "🌐" : "✨"));
        EXPECT_EQ(rows[3].flag, QString::fromUtf8("🇺🇸"));
        EXPECT_EQ(rows[0].delayText, QString::fromUtf8("超时"));
        EXPECT_EQ(rows[1].delayText, QStringLiteral("-- ms"));
        EXPECT_EQ(rows[2].delayText, QStringLiteral("..."));
        EXPECT_EQ(rows[3].delayText, QString::fromUtf8("在线"));
    }
}

// A batch of test results changes the delays of the rows it measured, in place: the list keeps
// its rows (and a ListView its delegates) and the desktop page's own properties stay put.
TEST_F(NodePageTest, ABatchOfDelaysUpdatesOnlyTheRowsItChanges) {
    test::speakChinese();
    live = {nodeGroup("Proxy", {"a", "b", "c"})};
    for (bool compact : {false, true}) {
        // Puts the map back to its starting state for each page kind, because the loop body
        // overwrites it further down.
        liveDelays[kUrl] = {{"a", 0}};
        NodePageState page;
        start(page, compact);
        int resets = 0;
        std::vector<std::pair<int, QList<int>>> changedRows;
        QObject::connect(page.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        QObject::connect(page.model(), &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                             changedRows.emplace_back(from.row(), roles);
                         });

        // Row 0 goes from 0 to 120 and row 2 from unmeasured to -1, while "b" is absent before and
        // after, so exactly rows 0 and 2 must be reported.
        liveDelays[kUrl] = {{"a", 120}, {"c", -1}};
        // Collects the names of the page properties that notify during the call, which catches
        // needless refreshes that the model's own signals would not show.
        const std::vector<QString> notified =
            test::notifiedWhile(page, [&] { page.liveDelaysChanged(); });
        const auto& rows = page.model()->rows();
        ASSERT_EQ(rows.size(), 3u) << compact;
        EXPECT_EQ(rows[0].delayText, QString::fromUtf8("在线"));
        EXPECT_EQ(rows[0].delayKind, 1);
        EXPECT_EQ(rows[1].delayText, QStringLiteral("-- ms"));
        EXPECT_EQ(rows[2].delayText, QString::fromUtf8("超时"));
        EXPECT_EQ(rows[2].delayKind, -1);
        EXPECT_EQ(resets, 0);
        const QList<int> delayRoles{NodeListModel::DelayTextRole, NodeListModel::DelayKindRole};
        EXPECT_EQ(changedRows,
                  (std::vector<std::pair<int, QList<int>>>{{0, delayRoles}, {2, delayRoles}}));
        // The compact page's chips appear with the first success; nothing else follows delays.
        EXPECT_EQ(notified, compact ? std::vector<QString>{QStringLiteral("delayChips")}
                                    : std::vector<QString>{});
        EXPECT_EQ(page.delayChips(), compact);
    }
}

TEST_F(NodePageTest, CompactGlobalOrderMovesOnlyTheChineseStrategyNames) {
    test::speakChinese();
    mode = Mode::global;
    // The lower-case English "auto select" stays among the ordinary nodes, behind "x", while the
    // two Chinese names move to the front with automatic selection first.
    live = {nodeGroup("GLOBAL", {"x", "auto select", QString::fromUtf8("故障转移"), "DIRECT",
                                 QString::fromUtf8("自动选择")})};
    NodePageState page;
    start(page, true);
    EXPECT_EQ(rowNames(page), (QStringList{QString::fromUtf8("自动选择"),
                                           QString::fromUtf8("故障转移"), "x", "auto select"}));
}

} // namespace
} // namespace app::shell
