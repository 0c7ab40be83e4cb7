// The desktop node page over the client's own providers and actions, the stand-in core as a real
// process and a real cache file: only where the page keeps its snapshot is the test's. Signed in,
// the nodes come from the fake panel through the account's subscription and the core.

#include "config/config_manager.h"
#include "controller/action_fixture.h"
#include "controller/delay_test/delay_test.h"
#include "controller/proxies_action.h"
#include "models/services.h"
#include "providers/qml/qml_container.h"
#include "providers/state/proxies_state.h"
#include "shell/live_shell_commands.h"
#include "shell/node_page.h"
#include "signed_in_session.h"
#include "support/chinese_texts.h"

#include <QTemporaryDir>

namespace app::test {
namespace {

using shell::NodePageState;
using shell::NodeRow;

// Joins the action fixture's container and core with the page's global hooks: the QML container,
// the shell commands and a cache file of the case's own. A case brings nodes up with runNodes(),
// opens a NodePageState over environment(), and compares the page, the core's recorded changes and
// the stored snapshot.
class NodePageLiveTest : public ActionFixture {
protected:
    // The base comes first because it provides the container that both hooks are given.
    void SetUp() override {
        ActionFixture::SetUp();
        setQmlContainer(&container());
        installShellCommands(liveNodeCommands(container()));
        const QString path = m_cacheDir.filePath("dashboard_groups_cache.v1.json");
        // The storage asks for its path through a coroutine. The lambda holds its own copy of the
        // path, since the local one ends with SetUp.
        cache = std::make_unique<DashboardGroupCache>(
            DashboardGroupCacheFileStorage([path]() -> QCoro::Task<QString> { co_return path; }));
    }

    void TearDown() override {
        // Tasks started by a page may still be running when the page has gone out of scope. They
        // use the commands and the container, so both stay in place until the count is back at 0.
        EXPECT_TRUE(runUntil([] { return NodePageState::runningTasks() == 0; }));
        shell::setShellCommands(nullptr);
        setQmlContainer(nullptr);
        ActionFixture::TearDown();
    }

    // n-open on a listening port, n-closed on one nobody listens on, under the select group
    // "Proxy".
    QString nodesConfig() {
        // Port 0 lets the system pick a free port. Closing the server again leaves a number on
        // which a connection is refused.
        QTcpServer closed;
        EXPECT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        // Read before close(), after which serverPort() returns 0.
        const quint16 closedPort = closed.serverPort();
        closed.close();
        return QStringLiteral("proxies:\n"
                              "  - {name: n-open, type: socks5, server: 127.0.0.1, port: %1}\n"
                              "  - {name: n-closed, type: socks5, server: 127.0.0.1, port: %2}\n")
            .arg(listener())
            .arg(closedPort);
    }

    // The order matters: the core gets its configuration, then a profile becomes current, then the
    // groups are read from the core. The profile id is taken after useProfile(), which makes it
    // available.
    void runNodes() {
        const QString nodes = nodesConfig();
        runConfig(nodes + QStringLiteral("proxy-groups:\n"
                                         "  - {name: Proxy, type: select, proxies: [n-open, "
                                         "n-closed]}\n"));
        // Kept without the groups so that a later reload can offer the same nodes with no group
        // around them.
        m_nodesOnly = nodes;
        Profile profile = Profile::normal(QStringLiteral("p"));
        useProfile(profile);
        m_profileId = QString::number(container().read(currentProfileIdProvider).value_or(0));
        loadGroups();
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the calling test.
    void loadGroups() {
        ASSERT_TRUE(awaitTicking(container().read(proxiesActionProvider)->updateGroups()));
    }

    // The process's reads with the test's partition and cache file.
    class World final : public shell::LiveNodePageReads {
    public:
        explicit World(NodePageLiveTest& test)
            : t(test) {}
        // The key is fixed instead of taken from the account, and stored() must use the same
        // profile id and scope to find what the page wrote.
        std::optional<shell::NodePagePartition> partition(bool) const override {
            return shell::NodePagePartition{t.m_profileId, "hosted:lumeri"};
        }
        // Hands out the fixture's own cache, so a page writes to the very object stored() reads
        // from.
        DashboardGroupCache& cache() const override { return *t.cache; }

    private:
        NodePageLiveTest& t;
    };
    std::shared_ptr<const shell::NodePageReads> environment() {
        return std::make_shared<const World>(*this);
    }
    // A reload hands the core a configuration without groups.
    void reloadWithoutGroups() {
        // Starts from the live commands and exchanges the reload alone, so selection and delay
        // tests stay real.
        ShellCommandFunctions commands = liveNodeCommands(container());
        commands.reloadNodes = [this]() -> QCoro::Task<void> {
            const QString stored = await(m_paths->configFilePath());
            // The nodes remain and one rule sends everything to DIRECT. With no proxy-groups
            // section, the core has no select group left to report.
            await(
                m_files->writePath(stored, (m_nodesOnly + "rules: [\"MATCH,DIRECT\"]\n").toUtf8()));
            // The answer is the core's reason for refusing the file. An empty text means it was
            // accepted.
            const QString refused =
                await(m_controller->setupConfigFromSecureFile(stored, SetupParams{}));
            EXPECT_EQ(refused, QString());
            auto loading = container().read(proxiesActionProvider)->updateGroups();
            co_await std::move(loading);
        };
        installShellCommands(std::move(commands));
    }

    // The pointer leads into the model's rows and may not survive a change of them, so the tests
    // look a row up again each time. It is nullptr for an unknown name, which is why they wait for
    // both rows before using it.
    static const NodeRow* row(NodePageState& page, const QString& name) {
        for (const NodeRow& r : page.model()->rows()) {
            if (r.proxy.name == name) {
                return &r;
            }
        }
        return nullptr;
    }

    std::optional<DashboardGroupSnapshot> stored() {
        return await(cache->loadSnapshot(m_profileId, QStringLiteral("hosted:lumeri")));
    }

    // Declared before the cache, so the directory is removed after the cache object is destroyed.
    QTemporaryDir m_cacheDir;
    std::unique_ptr<DashboardGroupCache> cache;
    QString m_profileId;
    QString m_nodesOnly;
};

TEST_F(NodePageLiveTest, NodesComeFromTheCoreAndADelayTestTellsOnlineFromTimeout) {
    test::speakChinese();
    runNodes();
    NodePageState page;
    page.followLive(environment(), false);
    // The rows arrive asynchronously after the page starts following the providers.
    ASSERT_TRUE(runUntil([&] { return page.model()->rowCount() == 2; }));
    EXPECT_EQ(page.groupName(), QStringLiteral("Proxy"));
    // A node that has not been tested shows a placeholder in place of a delay.
    EXPECT_EQ(row(page, "n-open")->delayText, QStringLiteral("-- ms"));

    awaitTicking(page.runTest());

    // A delayKind of 0 means no result yet, 1 a reachable node and -1 a timeout. Waiting on
    // n-closed makes sure its result has reached the row.
    ASSERT_TRUE(runUntil([&] { return row(page, "n-closed")->delayKind != 0; }));
    EXPECT_EQ(row(page, "n-open")->delayText, QStringLiteral("在线"));
    EXPECT_EQ(row(page, "n-open")->delayKind, 1);
    EXPECT_EQ(row(page, "n-closed")->delayText, QStringLiteral("超时"));
    EXPECT_EQ(row(page, "n-closed")->delayKind, -1);
    // A change of language writes the shown delays again.
    AppLocalizations::load(Locale(QStringLiteral("en")));
    EXPECT_EQ(row(page, "n-open")->delayText, QStringLiteral("Online"));
    EXPECT_EQ(row(page, "n-closed")->delayText, QStringLiteral("Timeout"));
    // The test's end stored the groups and the measured delay in the cache file.
    const std::optional<DashboardGroupSnapshot> snapshot = stored();
    ASSERT_TRUE(snapshot);
    const Group* proxy = getGroup(snapshot->groups, QStringLiteral("Proxy"));
    ASSERT_NE(proxy, nullptr);
    // The timed-out node stays a member of the stored group; a failed test does not remove it.
    EXPECT_EQ(proxy->all.size(), 2u);
}

TEST_F(NodePageLiveTest, ASelectionReachesTheCore) {
    runNodes();
    // Already running: the selection only switches.
    awaitTicking(m_lifecycle.updateStatus(true, false, {}));
    NodePageState page;
    page.followLive(environment(), false);
    ASSERT_TRUE(runUntil([&] { return page.model()->rowCount() == 2; }));
    // Drops what the start-up sent to the core, so that the list below holds the selection alone.
    m_handler->changes.clear();

    int closedRow = -1;
    for (int i = 0; i < page.model()->rowCount(); ++i) {
        if (page.model()->rows()[size_t(i)].proxy.name == "n-closed") {
            closedRow = i;
        }
    }
    ASSERT_GE(closedRow, 0);
    // The row's proxy is passed with the group the page shows, as a click on that row would do.
    awaitTicking(page.runSelect(page.shownGroup().value(), page.model()->rows()[closedRow].proxy));

    EXPECT_EQ(m_handler->changes, QStringList{QStringLiteral("Proxy=n-closed")});
    // Read again from the core, so that the value checked next is the core's own choice and not
    // the page's.
    loadGroups();
    const std::vector<Group> groups = getGroups();
    const Group* proxy = getGroup(groups, QStringLiteral("Proxy"));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->now, QStringLiteral("n-closed"));
    ASSERT_TRUE(runUntil([&] { return row(page, "n-closed")->selected; }));
    // The one request is the start made by this test. Selecting a node neither started nor stopped
    // anything.
    EXPECT_EQ(m_lifecycle.statusRequests, std::vector<bool>{true});
}

TEST_F(NodePageLiveTest, ARefreshThatLeavesTheCoreWithoutGroupsStoresAnEmptySnapshot) {
    runNodes();
    // Installed after runNodes() has filled m_nodesOnly; the replaced reload reads that text when
    // it runs.
    reloadWithoutGroups();
    NodePageState page;
    page.followLive(environment(), false);
    ASSERT_TRUE(runUntil([&] { return page.model()->rowCount() == 2; }));
    // A snapshot with groups is stored first, so the empty one found later must have overwritten
    // it.
    awaitTicking(page.save());
    ASSERT_TRUE(stored());
    ASSERT_FALSE(stored()->groups.empty());

    awaitTicking(page.runReload());

    EXPECT_TRUE(container().read(currentGroupsStateProvider).value.empty());
    const std::optional<DashboardGroupSnapshot> snapshot = stored();
    // An empty snapshot must exist. A missing one would mean that nothing had been stored.
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->groups.empty());
}

// Signed in to the fake panel: every part of the page is the process's, the partition included;
// only the cache file is the test's. A refresh downloads the account's subscription, and the
// recording lifecycle hands the stored profile to the core.
class HostedNodePageTest : public NodePageLiveTest {
protected:
    // Adds a signed-in account on top of the base's page setup. The application's start is
    // replaced by a step that does nothing, and the account runs on the case's own timers.
    void SetUp() override {
        NodePageLiveTest::SetUp();
        useClientModelServices();
        container().notifier(initProvider)->setState(true);
        container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
        globalState().setInitApp([]() -> QCoro::Task<void> { co_return; });
        // The core counts as holding a configuration, so that a sync applies the one it fetched.
        globalState().setLastAppliedConfigMd5(QStringLiteral("applied"));
        // An apply asked of the recording lifecycle is carried out by handToCore(). The closure
        // holds this fixture, so TearDown takes it out again.
        m_lifecycle.onApply = [this](Profile profile) { return handToCore(std::move(profile)); };
        ASSERT_TRUE(m_account.start(&timers()));
    }

    void TearDown() override {
        // Waited for here as well as in the base: a running page task may still need the account,
        // the apply hook and the model services, which are taken away next.
        EXPECT_TRUE(runUntil([] { return NodePageState::runningTasks() == 0; }));
        m_lifecycle.onApply = nullptr;
        m_account.stop();
        modelServices() = ModelServices{};
        NodePageLiveTest::TearDown();
    }

    // Carries a profile to the core in the order the data needs: find its file, read the text,
    // write it to the configuration path, have the core load that path, then publish the groups.
    // Any refusal by the core ends the apply with an exception, so no groups are published.
    QCoro::Task<void> handToCore(Profile profile) {
        auto finding = profile.getFile(false);
        const QString file = co_await std::move(finding);
        auto reading = m_files->readPath(file);
        const QByteArray yaml = co_await std::move(reading);
        auto locating = m_paths->configFilePath();
        const QString stored = co_await std::move(locating);
        auto writing = m_files->writePath(stored, yaml);
        co_await std::move(writing);
        auto setting = m_controller->setupConfigFromSecureFile(stored, SetupParams{});
        const QString refused = co_await std::move(setting);
        if (!refused.isEmpty()) {
            throw StateError(refused);
        }
        // Published as the real hand-over does, inside the apply (whose lock a refresh of the
        // groups would wait for).
        auto loading = container().read(proxiesActionProvider)->loadGroups(profile.selectedMap);
        std::vector<Group> groups = co_await std::move(loading);
        container().notifier(groupsProvider)->setState(std::move(groups));
    }

    // The panel's nodes: n-open and n-closed, under the select group "Proxy" unless groupless.
    void serveNodes(bool groups = true) {
        // Each call takes a new closed port, so serving again changes the subscription's text even
        // when the groups stay.
        const QString nodes = nodesConfig();
        m_account.serve(
            (nodes +
             (groups ? QStringLiteral("proxy-groups:\n"
                                      "  - {name: Proxy, type: select, proxies: [n-open, "
                                      "n-closed]}\n")
                     : QString()) +
             QStringLiteral("rules: [\"MATCH,DIRECT\"]\n"))
                .toStdString());
    }

    // Overrides the cache and nothing else. The partition is the inherited one, which makes these
    // tests cover how it is derived from the account.
    class HostedWorld final : public shell::LiveNodePageReads {
    public:
        explicit HostedWorld(DashboardGroupCache& cache)
            : m_cache(cache) {}
        DashboardGroupCache& cache() const override { return m_cache; }

    private:
        DashboardGroupCache& m_cache;
    };
    std::shared_ptr<const shell::NodePageReads> hostedEnvironment() {
        return std::make_shared<const HostedWorld>(*cache);
    }

    // The account's partition: the current profile under the brand's hosted scope.
    shell::NodePagePartition expectedPartition() {
        return {QString::number(container().read(currentProfileIdProvider).value_or(0)),
                QStringLiteral("hosted:") + configManager().config().brand.id};
    }
    std::optional<DashboardGroupSnapshot> storedFor(const shell::NodePagePartition& partition) {
        return await(cache->loadSnapshot(partition.profileId, partition.scope));
    }

    SignedInSession m_account;
};

TEST_F(HostedNodePageTest, ARefreshBringsThePanelsNodesThroughTheCoreAndTheirDelaysIntoTheAccount) {
    test::speakChinese();
    serveNodes();
    NodePageState page;
    page.followLive(hostedEnvironment(), false);
    EXPECT_EQ(page.partition(), std::nullopt); // signed in, but no profile yet
    EXPECT_EQ(page.model()->rowCount(), 0);

    awaitTicking(page.runReload());

    // One refresh makes one download of the subscription.
    EXPECT_EQ(m_account.downloads(), 1);
    ASSERT_TRUE(runUntil([&] { return page.model()->rowCount() == 2; }));
    EXPECT_EQ(page.groupName(), QStringLiteral("Proxy"));
    // Shows that the rows came by way of the core, which was asked for its proxies, and not
    // straight from the downloaded text.
    EXPECT_GT(m_handler->count(ActionMethod::getProxies), 0);
    ASSERT_FALSE(m_feedback->notices.empty());
    EXPECT_EQ(m_feedback->notices.back().text, currentAppLocalizations().hostedOperationSuccess());
    // Taken after the refresh, when the account has a current profile.
    const shell::NodePagePartition partition = expectedPartition();
    EXPECT_EQ(page.partition(), partition);

    awaitTicking(page.runTest());

    ASSERT_TRUE(runUntil([&] { return row(page, "n-closed")->delayKind != 0; }));
    EXPECT_EQ(row(page, "n-open")->delayText, QStringLiteral("在线"));
    EXPECT_EQ(row(page, "n-closed")->delayText, QStringLiteral("超时"));
    const std::optional<DashboardGroupSnapshot> snapshot = storedFor(partition);
    ASSERT_TRUE(snapshot);
    const Group* proxy = getGroup(snapshot->groups, QStringLiteral("Proxy"));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->all.size(), 2u);
    // Only the successful delay is kept for the next opening.
    ASSERT_EQ(snapshot->delays.size(), 1u);
    // The outer map has a single entry, and the map inside it is keyed by node name.
    const auto& delays = snapshot->delays.begin()->second;
    ASSERT_EQ(delays.count(QStringLiteral("n-open")), 1u);
    // An entry without a value would count as 0 and fail here, so a measured delay is required.
    EXPECT_GT(delays.at(QStringLiteral("n-open")).value_or(0), 0);
    EXPECT_EQ(delays.count(QStringLiteral("n-closed")), 0u);

    awaitTicking(m_lifecycle.updateStatus(true, false, {}));
    m_handler->changes.clear();
    // A copy, because selecting may rebuild the rows that the pointer leads into.
    const Proxy closed = row(page, "n-closed")->proxy;
    awaitTicking(page.runSelect(page.shownGroup().value(), closed));
    EXPECT_EQ(m_handler->changes, QStringList{QStringLiteral("Proxy=n-closed")});
    loadGroups();
    EXPECT_EQ(getGroup(getGroups(), QStringLiteral("Proxy"))->now, QStringLiteral("n-closed"));
    // The choice is also written to the profile. handToCore() passes that map along with the next
    // apply, so the selection can outlast a refresh.
    EXPECT_EQ(container().read(currentProfileProvider)->selectedMap.value(QStringLiteral("Proxy")),
              QStringLiteral("n-closed"));
}

TEST_F(HostedNodePageTest, ARefreshWhoseSubscriptionLostItsGroupsStoresAnEmptySnapshot) {
    serveNodes();
    {
        // The block ends this page before another is opened, so what the second one shows comes
        // from the cache file and not from the first page's memory.
        NodePageState page;
        page.followLive(hostedEnvironment(), false);
        awaitTicking(page.runReload());
        ASSERT_TRUE(runUntil([&] { return page.model()->rowCount() == 2; }));
        awaitTicking(page.save());
        ASSERT_TRUE(storedFor(expectedPartition()));
        ASSERT_FALSE(storedFor(expectedPartition())->groups.empty());

        // The same account now serves nodes without a group, and the second refresh must replace
        // the stored groups instead of keeping them.
        serveNodes(false);
        awaitTicking(page.runReload());
        EXPECT_EQ(m_account.downloads(), 2);
        EXPECT_TRUE(container().read(currentGroupsStateProvider).value.empty());
        const std::optional<DashboardGroupSnapshot> snapshot = storedFor(expectedPartition());
        ASSERT_TRUE(snapshot);
        EXPECT_TRUE(snapshot->groups.empty());
    }
    // Opened again, the page shows the empty state, not the old nodes.
    NodePageState reopened;
    reopened.followLive(hostedEnvironment(), false);
    // Reads the stored snapshot back. It exists but has no groups, so there are no rows and no
    // current group.
    awaitTicking(reopened.restore());
    EXPECT_EQ(reopened.model()->rowCount(), 0);
    EXPECT_FALSE(reopened.hasGroup());

    // Signed out, the page has no partition: nothing is read or written.
    awaitTicking(m_account.session->logout());
    // The same open page loses its partition on logout; it does not have to be opened again.
    EXPECT_EQ(reopened.partition(), std::nullopt);
}

} // namespace
} // namespace app::test
