// The desktop node page over the client's own providers and actions, the stand-in core as a real
// process and a real cache file: only where the page keeps its snapshot is the test's.

#include "controller/action_fixture.h"
#include "controller/delay_test/delay_test.h"
#include "controller/proxies_action.h"
#include "providers/qml/qml_container.h"
#include "providers/state/proxies_state.h"
#include "shell/node_page.h"

#include <QTemporaryDir>

namespace app::test {
namespace {

using shell::NodePageState;
using shell::NodeRow;

class NodePageLiveTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        setQmlContainer(&container());
        const QString path = m_cacheDir.filePath("dashboard_groups_cache.v1.json");
        cache = std::make_unique<DashboardGroupCache>(
            DashboardGroupCacheFileStorage([path]() -> QCoro::Task<QString> { co_return path; }));
    }

    void TearDown() override {
        EXPECT_TRUE(runUntil([] { return NodePageState::runningTasks() == 0; }));
        setQmlContainer(nullptr);
        ActionFixture::TearDown();
    }

    // n-open on a listening port, n-closed on one nobody listens on, under the select group
    // "Proxy".
    QString nodesConfig() {
        QTcpServer closed;
        EXPECT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 closedPort = closed.serverPort();
        closed.close();
        return QStringLiteral("proxies:\n"
                              "  - {name: n-open, type: socks5, server: 127.0.0.1, port: %1}\n"
                              "  - {name: n-closed, type: socks5, server: 127.0.0.1, port: %2}\n")
            .arg(listener())
            .arg(closedPort);
    }

    void runNodes() {
        const QString nodes = nodesConfig();
        runConfig(nodes + QStringLiteral("proxy-groups:\n"
                                         "  - {name: Proxy, type: select, proxies: [n-open, "
                                         "n-closed]}\n"));
        m_nodesOnly = nodes;
        Profile profile = Profile::normal(QStringLiteral("p"));
        useProfile(profile);
        m_profileId = QString::number(container().read(currentProfileIdProvider).value_or(0));
        loadGroups();
    }

    void loadGroups() {
        ASSERT_TRUE(awaitTicking(container().read(proxiesActionProvider)->updateGroups()));
    }

    // The process's environment with the test's partition and cache file; a reload hands the
    // core a configuration without groups.
    shell::NodePageEnvironment environment() {
        shell::NodePageEnvironment env = shell::liveNodePageEnvironment();
        env.partition = [this](bool) {
            return std::optional(shell::NodePagePartition{m_profileId, "hosted:lumeri"});
        };
        env.cache = [this]() -> DashboardGroupCache& { return *cache; };
        env.reloadFromServer = [this]() -> QCoro::Task<void> {
            const QString stored = await(m_paths->configFilePath());
            await(
                m_files->writePath(stored, (m_nodesOnly + "rules: [\"MATCH,DIRECT\"]\n").toUtf8()));
            const QString refused =
                await(m_controller->setupConfigFromSecureFile(stored, SetupParams{}));
            EXPECT_EQ(refused, QString());
            auto loading = container().read(proxiesActionProvider)->updateGroups();
            co_await std::move(loading);
        };
        return env;
    }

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

    QTemporaryDir m_cacheDir;
    std::unique_ptr<DashboardGroupCache> cache;
    QString m_profileId;
    QString m_nodesOnly;
};

TEST_F(NodePageLiveTest, NodesComeFromTheCoreAndADelayTestTellsOnlineFromTimeout) {
    runNodes();
    NodePageState page;
    page.followLive(environment(), false);
    ASSERT_TRUE(runUntil([&] { return page.model()->rowCount() == 2; }));
    EXPECT_EQ(page.groupName(), QStringLiteral("Proxy"));
    EXPECT_EQ(row(page, "n-open")->delayText, QStringLiteral("-- ms"));

    awaitTicking(page.runTest());

    ASSERT_TRUE(runUntil([&] { return row(page, "n-closed")->delayKind != 0; }));
    EXPECT_EQ(row(page, "n-open")->delayText, QStringLiteral("在线"));
    EXPECT_EQ(row(page, "n-open")->delayKind, 1);
    EXPECT_EQ(row(page, "n-closed")->delayText, QStringLiteral("超时"));
    EXPECT_EQ(row(page, "n-closed")->delayKind, -1);
    // The test's end stored the groups and the measured delay in the cache file.
    const std::optional<DashboardGroupSnapshot> snapshot = stored();
    ASSERT_TRUE(snapshot);
    const Group* proxy = getGroup(snapshot->groups, QStringLiteral("Proxy"));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->all.size(), 2u);
}

TEST_F(NodePageLiveTest, ASelectionReachesTheCore) {
    runNodes();
    // Already running: the selection only switches.
    awaitTicking(m_lifecycle.updateStatus(true, false, {}));
    NodePageState page;
    page.followLive(environment(), false);
    ASSERT_TRUE(runUntil([&] { return page.model()->rowCount() == 2; }));
    m_handler->changes.clear();

    int closedRow = -1;
    for (int i = 0; i < page.model()->rowCount(); ++i) {
        if (page.model()->rows()[size_t(i)].proxy.name == "n-closed") {
            closedRow = i;
        }
    }
    ASSERT_GE(closedRow, 0);
    awaitTicking(page.runSelect(page.shownGroup().value(), page.model()->rows()[closedRow].proxy));

    EXPECT_EQ(m_handler->changes, QStringList{QStringLiteral("Proxy=n-closed")});
    loadGroups();
    const std::vector<Group> groups = getGroups();
    const Group* proxy = getGroup(groups, QStringLiteral("Proxy"));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->now, QStringLiteral("n-closed"));
    ASSERT_TRUE(runUntil([&] { return row(page, "n-closed")->selected; }));
    EXPECT_EQ(m_lifecycle.statusRequests, std::vector<bool>{true});
}

TEST_F(NodePageLiveTest, ARefreshThatLeavesTheCoreWithoutGroupsStoresAnEmptySnapshot) {
    runNodes();
    NodePageState page;
    page.followLive(environment(), false);
    ASSERT_TRUE(runUntil([&] { return page.model()->rowCount() == 2; }));
    awaitTicking(page.save());
    ASSERT_TRUE(stored());
    ASSERT_FALSE(stored()->groups.empty());

    awaitTicking(page.runReload());

    EXPECT_TRUE(container().read(currentGroupsStateProvider).value.empty());
    const std::optional<DashboardGroupSnapshot> snapshot = stored();
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->groups.empty());
}

} // namespace
} // namespace app::test
