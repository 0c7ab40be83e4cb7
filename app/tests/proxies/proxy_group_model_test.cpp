/*
 * Exercises the proxies page's models on a running core with three nodes and three groups,
 * watching the signals a view would receive. A choice goes from the model to the proxies commands,
 * which store the name in the container at once and send the core a debounced change; the models
 * then follow the container. Delay results come in through the delay writer and reach the rows as
 * dataChanged. Cases call runGroups before they build a model, and debounced work needs
 * timers().advance before its effect can be awaited.
 */
#include "controller/action_fixture.h"
#include "controller/delay_test/delay_test.h"
#include "controller/proxies_action.h"
#include "l10n/app_localizations.h"
#include "providers/app/delay_writer.h"
#include "providers/app/flags.h"
#include "providers/state/selection_state.h"
#include "proxies/fake_proxies_commands.h"
#include "proxies/proxies_list_model.h"
#include "proxies/proxies_page.h"
#include "proxies/proxies_rules.h"
#include "proxies/proxy_group_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace app::test {
namespace {

using proxies::ProxiesListModel;
using proxies::ProxyGroupModel;

class ProxyGroupModelTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        // The client's proxies commands, over this case's actions.
        proxies::setProxiesCommands(std::make_shared<FakeProxiesCommands>(container()));
    }
    // The commands are global and point into this container, so they go before the base fixture
    // does.
    void TearDown() override {
        proxies::setProxiesCommands(nullptr);
        ActionFixture::TearDown();
    }

    // Three nodes on one listening port, a select group over them, an automatic group and a
    // load-balance group.
    void runGroups() {
        const quint16 port = listener();
        QString text = QStringLiteral("proxies:\n");
        for (int i = 0; i < 3; ++i) {
            text += QStringLiteral("  - {name: n%1, type: socks5, server: 127.0.0.1, port: %2}\n")
                        .arg(i)
                        .arg(port);
        }
        runConfig(text + QStringLiteral("proxy-groups:\n"
                                        "  - {name: Proxy, type: select, proxies: [n0, n1, n2]}\n"
                                        "  - {name: Auto, type: url-test, proxies: [n0, n1]}\n"
                                        "  - {name: Spread, type: load-balance, proxies: [n2]}\n"));
        useProfile(Profile::normal(QStringLiteral("p")));
        loadGroups();
    }

    void loadGroups() {
        auto action = container().read(proxiesActionProvider);
        ASSERT_TRUE(awaitTicking(action->updateGroups()));
    }

    // Linear search by the name role, giving −1 when the name is absent. The callers hand the row
    // straight on, so the name has to be in the group.
    static int rowNamed(const ProxyGroupModel& model, const QString& name) {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), ProxyGroupModel::NameRole).toString() == name) {
                return row;
            }
        }
        return -1;
    }
};

TEST_F(ProxyGroupModelTest, ATestRunReachesOnlyTheDelayRolesOfTheTestedRowsWithoutAReset) {
    runGroups();
    ProxyGroupModel model(container());
    model.setGroupName(QStringLiteral("Proxy"));
    ASSERT_EQ(model.count(), 3);
    const int resets = model.resets();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // One node is tested, so row 1 is the one allowed to change; a signal that covered the whole
    // group would begin at row 0 and fail below.
    awaitTicking(delayTest({{"n1", "Socks5", {}}}));

    ASSERT_FALSE(changed.isEmpty());
    for (const QList<QVariant>& signal : changed) {
        EXPECT_EQ(signal[0].toModelIndex().row(), 1);
        EXPECT_TRUE(signal[2].value<QList<int>>().contains(ProxyGroupModel::DelayKindRole));
    }
    EXPECT_EQ(model.resets(), resets);
    EXPECT_EQ(model.data(model.index(1), ProxyGroupModel::DelayKindRole).toInt(),
              int(proxies::DelayKind::measured));
    EXPECT_EQ(model.data(model.index(0), ProxyGroupModel::DelayKindRole).toInt(),
              int(proxies::DelayKind::untested));
    EXPECT_TRUE(model.data(model.index(1), ProxyGroupModel::DelayTextRole)
                    .toString()
                    .endsWith(QStringLiteral(" ms")));
}

TEST_F(ProxyGroupModelTest, TheMarksOfARunAndABatchOfResultsReachTheModelAsOneChangeEach) {
    runGroups();
    ProxyGroupModel model(container());
    model.setGroupName(QStringLiteral("Proxy"));
    ASSERT_EQ(model.count(), 3);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const std::vector<Proxy> all{{"n0", "Socks5", {}}, {"n1", "Socks5", {}}, {"n2", "Socks5", {}}};

    // Marking is done in one step for the three proxies: one signal from row 0 to row 2, not one
    // per row.
    markProxyDelayTestsPending(all, std::nullopt);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 2);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model.data(model.index(row), ProxyGroupModel::DelayKindRole).toInt(),
                  int(proxies::DelayKind::testing));
    }

    changed.clear();
    // Results are filed by URL as well as by name. A model without a URL of its own uses the
    // general test URL, so the test must write under that one to be seen.
    const QString url = model.testUrl().isEmpty()
                            ? container().read(realTestUrlProvider(std::nullopt))
                            : model.testUrl();
    auto writer = container().read(delayWriterProvider);
    // Queued with the later row first: the signal still spans the lowest to the highest changed
    // row, 1 to 2. flush delivers both together, without waiting on a timer.
    writer->queue({"n2", url, 30});
    writer->queue({"n1", url, 20});
    writer->flush();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 2);
    EXPECT_EQ(model.data(model.index(2), ProxyGroupModel::DelayRole).toLongLong(), 30);
}

TEST_F(ProxyGroupModelTest, AChangeOfLanguageRenamesTheDelaysShown) {
    runGroups();
    ProxyGroupModel model(container());
    model.setGroupName(QStringLiteral("Proxy"));
    ASSERT_EQ(model.count(), 3);
    auto writer = container().read(delayWriterProvider);
    const QString url = model.testUrl().isEmpty()
                            ? container().read(realTestUrlProvider(std::nullopt))
                            : model.testUrl();
    writer->queue({"n0", url, -1});
    writer->flush();
    ASSERT_EQ(model.data(model.index(0), ProxyGroupModel::DelayTextRole).toString(), "Timeout");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    AppLocalizations::load(Locale(QStringLiteral("ru")));
    // Read while Russian is loaded, because the text follows the loaded catalogue. English is
    // restored before the checks, as the catalogue is global and a failed ASSERT would leave the
    // next test in Russian.
    const QString text = model.data(model.index(0), ProxyGroupModel::DelayTextRole).toString();
    AppLocalizations::load(Locale(QStringLiteral("en")));

    EXPECT_EQ(text, QStringLiteral("Тайм-аут"));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 2);
    EXPECT_TRUE(changed[0][2].value<QList<int>>().contains(ProxyGroupModel::DelayTextRole));
}

TEST_F(ProxyGroupModelTest, ThreeQuickTapsStoreEachChoiceAtOnceAndSendOneChangeToTheCore) {
    runGroups();
    ProxyGroupModel model(container());
    model.setGroupName(QStringLiteral("Proxy"));
    m_handler->changes.clear();

    for (const QString& name : {QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n0")}) {
        model.choose(rowNamed(model, name));
        // The choice is readable before any timer has moved; just the message to the core waits.
        EXPECT_EQ(container().read(proxyNameProvider(QStringLiteral("Proxy"))), name);
    }
    // The fixture's timers stand still until advanced. The three taps fell in one debounce window,
    // so the last name, n0, is the one sent.
    timers().advance(std::chrono::milliseconds(600));
    // The change ends with a new public-address check.
    ASSERT_TRUE(runUntil([&] { return container().read(checkIpNumProvider) == 1; }));
    // Asks the core again, so that now and the selected mark below reflect its answer and not just
    // the stored choice.
    awaitTicking(container().read(proxiesActionProvider)->updateGroups());

    EXPECT_EQ(m_handler->changes, QStringList{QStringLiteral("Proxy=n0")});
    const std::vector<Group> groups = getGroups();
    const Group* proxy = getGroup(groups, QStringLiteral("Proxy"));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->now, QStringLiteral("n0"));
    EXPECT_TRUE(
        model.data(model.index(rowNamed(model, "n0")), ProxyGroupModel::SelectedRole).toBool());
}

// The tap's road: the model asks the proxies commands and stores nothing itself.
TEST_F(ProxyGroupModelTest, ATapAsksTheProxiesCommandsAndStoresNothingItself) {
    runGroups();
    // Built without a container: it records and does nothing more, so a changed proxy name could
    // come from the model alone.
    auto recording = std::make_shared<FakeProxiesCommands>();
    proxies::setProxiesCommands(recording);
    ProxyGroupModel model(container());
    model.setGroupName(QStringLiteral("Proxy"));
    const auto before = container().read(proxyNameProvider(QStringLiteral("Proxy")));

    model.choose(rowNamed(model, "n1"));
    EXPECT_EQ(recording->calls, QStringList{QStringLiteral("chooseProxy Proxy n1")});
    EXPECT_EQ(container().read(proxyNameProvider(QStringLiteral("Proxy"))), before);

    // Without commands the tap says why and changes nothing.
    proxies::setProxiesCommands(nullptr);
    model.choose(rowNamed(model, "n2"));
    EXPECT_EQ(container().read(proxyNameProvider(QStringLiteral("Proxy"))), before);
    ASSERT_FALSE(m_feedback->notices.empty());
}

TEST_F(ProxyGroupModelTest, TappingThePinnedProxyOfAnAutomaticGroupUnpinsIt) {
    runGroups();
    ProxyGroupModel model(container());
    model.setGroupName(QStringLiteral("Auto"));
    const int n1 = rowNamed(model, "n1");

    model.choose(n1);
    EXPECT_TRUE(model.data(model.index(n1), ProxyGroupModel::PinnedRole).toBool());
    // The same tap again takes the pin off. What is stored is an empty string, not an absent
    // value: the group had a choice and was then released.
    model.choose(n1);
    EXPECT_EQ(container().read(proxyNameProvider(QStringLiteral("Auto"))), QString());
    EXPECT_FALSE(model.data(model.index(n1), ProxyGroupModel::PinnedRole).toBool());
}

TEST_F(ProxyGroupModelTest, ALoadBalanceGroupCannotBeChosenAndSaysSo) {
    runGroups();
    ProxyGroupModel model(container());
    model.setGroupName(QStringLiteral("Spread"));
    ASSERT_EQ(model.count(), 1);
    model.choose(0);
    // nullopt, unlike the empty string left by unpinning, says that nothing was stored for this
    // group.
    EXPECT_EQ(container().read(proxyNameProvider(QStringLiteral("Spread"))), std::nullopt);
    ASSERT_FALSE(m_feedback->notices.empty());
    EXPECT_EQ(m_feedback->notices.back().text,
              QStringLiteral("The current proxy group cannot be selected."));
}

// The list layout keeps its place: a fold, a choice, the groups' reload after it and a change of
// the columns reach the view as insertions, removals and changes of the rows concerned.
TEST_F(ProxyGroupModelTest, TheListLayoutChangesItsRowsInPlaceAndNeverStartsOver) {
    runGroups();
    ProxiesListModel list(container());
    // Checks the model's signals and indexes as it changes from here on. In Warning mode a breach
    // is logged and does not fail the test.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Warning);
    list.setCardHeight(60);
    list.setHeaderHeight(50);
    // Looks the header up afresh on each use, because its row can shift as groups above fold or
    // unfold; kind 0 is a header.
    const auto rowOf = [&](const QString& key) {
        for (int row = 0; row < list.rowCount(); ++row) {
            const QModelIndex at = list.index(row);
            if (list.data(at, ProxiesListModel::KindRole).toInt() == 0 &&
                list.data(at, ProxiesListModel::GroupNameRole).toString() == key) {
                return row;
            }
        }
        return -1;
    };
    ASSERT_EQ(list.rowCount(), 6); // three folded groups: header and gap each
    // The spies start after the sizes are set, so setup changes are not counted; resets runs to
    // the end of the test and must stay at 0.
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    // Unfolding "Proxy" (three nodes, two columns): two rows and their gaps after its header.
    list.toggle(QStringLiteral("Proxy"), 500, 0, 0);
    // Three nodes in two columns make two card rows, each with a gap: 6 + 4 = 10. They go in at 2
    // to 5, behind the header at 0 and its gap at 1.
    ASSERT_EQ(list.rowCount(), 10);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(inserted[0][2].toInt(), 5);
    ASSERT_FALSE(changed.isEmpty()); // the header's unfolded mark
    for (const QList<QVariant>& signal : changed) {
        EXPECT_EQ(signal[0].toModelIndex().row(), rowOf(QStringLiteral("Proxy")));
    }

    // A choice and the reload after it: the header of that group shows it, nothing moves.
    changed.clear();
    // A second model on the same container makes the choice; the list learns of it through the
    // shared state.
    ProxyGroupModel group(container());
    group.setGroupName(QStringLiteral("Proxy"));
    group.choose(rowNamed(group, QStringLiteral("n2")));
    timers().advance(std::chrono::milliseconds(600));
    ASSERT_TRUE(runUntil([&] { return container().read(checkIpNumProvider) == 1; }));
    loadGroups();
    ASSERT_FALSE(changed.isEmpty());
    for (const QList<QVariant>& signal : changed) {
        EXPECT_EQ(signal[0].toModelIndex().row(), rowOf(QStringLiteral("Proxy")));
    }
    EXPECT_EQ(
        list.data(list.index(rowOf(QStringLiteral("Proxy"))), ProxiesListModel::SelectedNameRole),
        QStringLiteral("n2"));

    // Three columns: one row of cards in place of two; the first row stays.
    inserted.clear();
    list.setColumns(3);
    // Three nodes now fit in one card row: 6 + 2 = 8. One removal of a row and its gap, with no
    // insertion, means the remaining row was kept and not rebuilt.
    EXPECT_EQ(list.rowCount(), 8);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(inserted.isEmpty());

    // Folding it again takes its rows out.
    removed.clear();
    list.toggle(QStringLiteral("Proxy"), 500, 0, 0);
    EXPECT_EQ(list.rowCount(), 6);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

// The floating button's run belongs to the page: it tests the current group's shown proxies and
// reports its end whatever happened to the group's view.
TEST_F(ProxyGroupModelTest, ThePageRunsTheCurrentGroupsTestAndReportsItsEnd) {
    runGroups();
    proxies::ProxiesPageState page(container());
    page.selectGroup(QStringLiteral("Auto"));
    ASSERT_EQ(page.currentGroupName(), QStringLiteral("Auto"));
    QSignalSpy testing(&page, &proxies::ProxiesPageState::testingCurrentGroupChanged);

    // The flag must be up when the call returns, before the event loop runs; the two signals
    // counted below are its rise and fall.
    page.delayTestCurrentGroup();
    EXPECT_TRUE(page.testingCurrentGroup());
    ASSERT_TRUE(runUntil([&] { return !page.testingCurrentGroup(); }));
    EXPECT_EQ(testing.count(), 2);
    // A sorted copy, since the order in which nodes are tested is not part of the rule. n2 is
    // missing because Auto does not hold it.
    QStringList tested = m_handler->delayTests;
    tested.sort();
    EXPECT_EQ(tested, (QStringList{QStringLiteral("n0"), QStringLiteral("n1")}));
}

} // namespace
} // namespace app::test
