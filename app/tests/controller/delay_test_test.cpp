/*
 * Runs the controller's delay tests and checks three things: what is stored in the delay map,
 * which requests reached the handler, and whether the sort counter moved. The fixture writes a
 * config of socks5 nodes on the loopback address and loads its groups; a test then calls delayTest
 * and reads the results back by node name and test url. Groups have to be loaded before a run,
 * since a group entry is followed down to the node it selects. The writer's batching is tested
 * directly through its queue, and the last test calls refreshHostedDelayTargets with plain data
 * and no fixture.
 */
#include "action_fixture.h"
#include "controller/core_action.h"
#include "controller/delay_test/delay_test.h"
#include "controller/proxies_action.h"
#include "providers/app/flags.h"

namespace app::test {
namespace {

// The two urls differ only in their path, so the key a result is stored under shows which group's
// test url was used.
const QString kOuterUrl = QStringLiteral("http://127.0.0.1:9/outer");
const QString kInnerUrl = QStringLiteral("http://127.0.0.1:9/inner");

class DelayTestFixture : public ActionFixture {
protected:
    // A readiness check set by a test may capture that test's locals by reference, as the one
    // below does, so it is dropped here before a later test could call it.
    void TearDown() override {
        setDelayTestReadinessForTesting({});
        ActionFixture::TearDown();
    }

    // n socks5 nodes "n0".."n<n-1>" on one listening port, the group Proxy over them, and the
    // further group lines.
    void runNodes(int n, const QString& moreGroups = {}) {
        const quint16 port = listener();
        QString text = QStringLiteral("proxies:\n");
        QStringList names;
        for (int i = 0; i < n; ++i) {
            // Each arg call fills the lowest numbered marker still left, so the index has to come
            // before the port. For i = 2 the entry starts with "name: n2".
            text += QStringLiteral("  - {name: n%1, type: socks5, server: 127.0.0.1, port: %2}\n")
                        .arg(i)
                        .arg(port);
            names << QStringLiteral("n%1").arg(i);
        }
        text += QStringLiteral("proxy-groups:\n  - {name: Proxy, type: select, proxies: [%1]}\n")
                    .arg(names.join(QStringLiteral(", ")));
        // moreGroups continues the proxy-groups list begun just above, so its lines need the same
        // two-space indent and leading dash.
        runConfig(text + moreGroups);
        loadGroups();
    }

    void loadGroups() {
        auto action = container().read(proxiesActionProvider);
        // A failed ASSERT_TRUE returns from this helper only; the calling test still goes on.
        ASSERT_TRUE(awaitTicking(action->updateGroups()));
    }

    // Uses the same names and order as runNodes, so the list can be handed to delayTest and also
    // serve as the expected order.
    static std::vector<Proxy> nodes(int n) {
        std::vector<Proxy> proxies;
        for (int i = 0; i < n; ++i) {
            proxies.push_back({QStringLiteral("n%1").arg(i), QStringLiteral("Socks5"), {}});
        }
        return proxies;
    }

    // Looks up the url first and then the name. None comes back when the url is absent, when the
    // name is absent under it, and when the entry itself holds none. Otherwise 0 is a pending
    // mark, -1 a failed test and a positive number a measured delay.
    std::optional<int64_t> stored(const QString& name, const QString& url) {
        const DelayMap& map = container().read(delayDataSourceProvider);
        const auto* byProxy = map.find(url);
        const auto* value = byProxy ? byProxy->find(name) : nullptr;
        return value ? *value : std::nullopt;
    }

    int64_t sortNum() { return container().read(sortNumProvider); }
};

TEST_F(DelayTestFixture, AnOpenPortGivesANumberAClosedOneATimeoutAndTheRunRaisesTheSortCounter) {
    quint16 closed = 0;
    {
        // Listening on port 0 lets the system pick a free port. The probe closes at the end of
        // this block, so its number then belongs to a port that nobody listens on.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    runConfig(QStringLiteral("proxies:\n"
                             "  - {name: open, type: socks5, server: 127.0.0.1, port: %1}\n"
                             "  - {name: shut, type: socks5, server: 127.0.0.1, port: %2}\n"
                             "proxy-groups:\n"
                             "  - {name: Proxy, type: select, proxies: [open, shut]}\n")
                  .arg(listener())
                  .arg(closed));
    loadGroups();
    const int64_t before = sortNum();

    awaitTicking(delayTest({{"open", "Socks5", {}}, {"shut", "Socks5", {}}}, kOuterUrl));

    EXPECT_GT(stored("open", kOuterUrl).value_or(0), 0);
    EXPECT_EQ(stored("shut", kOuterUrl), std::optional<int64_t>(-1));
    // The counter rises once for the run, not once for each proxy: two were tested and it went up
    // by 1.
    EXPECT_EQ(sortNum(), before + 1);
}

TEST_F(DelayTestFixture, FiftyProxiesRunInListOrderWithNeverMoreThanTwentyInFlight) {
    runNodes(50);
    awaitTicking(delayTest(nodes(50), kOuterUrl));

    // Checking for exactly 20 shows that the limit is reached as well as kept; a run that tested
    // one proxy at a time would fail here.
    EXPECT_EQ(m_handler->maxDelayTestsInFlight, 20);
    QStringList expected;
    for (const Proxy& proxy : nodes(50)) {
        expected << proxy.name;
        EXPECT_GT(stored(proxy.name, kOuterUrl).value_or(0), 0) << proxy.name.toStdString();
    }
    // Comparing the whole list also shows that no proxy was asked twice or left out.
    EXPECT_EQ(m_handler->delayTests, expected);
}

TEST_F(DelayTestFixture, AFewProxiesTakeOneWorkerEach) {
    runNodes(3);
    awaitTicking(delayTest(nodes(3), kOuterUrl));
    // Below the limit of twenty, the number in flight is the length of the list, here 3.
    EXPECT_EQ(m_handler->maxDelayTestsInFlight, 3);
}

TEST_F(DelayTestFixture, ANestedGroupIsStoredUnderItsLeafAndTheInnermostTestUrl) {
    // Inner lists n1 before n0, the reverse of Proxy, so a result for n1 can only come from
    // following Outer to Inner and taking its first member.
    runNodes(2, QStringLiteral("  - {name: Inner, type: select, url: \"%1\", proxies: [n1, n0]}\n"
                               "  - {name: Outer, type: select, url: \"%2\", proxies: [Inner]}\n")
                    .arg(kInnerUrl, kOuterUrl));
    // The url passed in matches neither group's url, so a result under kInnerUrl must have taken
    // it from the group.
    awaitTicking(delayTest({{"Outer", "Selector", {}}}, QStringLiteral("http://127.0.0.1:9/x")));

    EXPECT_GT(stored("n1", kInnerUrl).value_or(0), 0);
    EXPECT_FALSE(stored("Outer", kOuterUrl).has_value());
    EXPECT_FALSE(stored("n1", kOuterUrl).has_value());
}

TEST_F(DelayTestFixture, TwoProxiesWithOneTargetAreMarkedOnceAndTestedTwice) {
    runNodes(2, QStringLiteral("  - {name: A, type: select, proxies: [n0]}\n"
                               "  - {name: B, type: select, proxies: [n0]}\n"));
    const std::vector<Proxy> proxies{{"A", "Selector", {}}, {"B", "Selector", {}}};

    // A and B both lead to n0 with the same url, so they share one mark. It is stored at once with
    // the value 0, before any request is sent.
    const std::vector<Delay> marks = markProxyDelayTestsPending(proxies, kOuterUrl);
    ASSERT_EQ(marks.size(), 1U);
    EXPECT_EQ(marks[0], (Delay{"n0", kOuterUrl, 0}));
    EXPECT_EQ(stored("n0", kOuterUrl), std::optional<int64_t>(0));

    awaitTicking(delayTest(proxies, kOuterUrl));
    // Requests are not merged the way marks are: each listed proxy sends its own, which gives n0
    // twice.
    EXPECT_EQ(m_handler->delayTests, (QStringList{"n0", "n0"}));
}

TEST_F(DelayTestFixture, AFailingRequestLeavesNoSpinnerAndKeepsTheSortCounter) {
    // Five more than the twenty workers, so some proxies are still waiting when every worker has
    // stopped.
    runNodes(25);
    m_handler->refused.insert(ActionMethod::asyncTestDelay);
    const int64_t before = sortNum();

    EXPECT_ANY_THROW(awaitTicking(delayTest(nodes(25), kOuterUrl)));

    // Each of the twenty workers failed once and stopped; the five never asked go back to
    // untested.
    int timeouts = 0;
    for (const Proxy& proxy : nodes(25)) {
        const std::optional<int64_t> value = stored(proxy.name, kOuterUrl);
        // Both -1 and none pass here; only a pending mark left at 0 fails.
        EXPECT_NE(value, std::optional<int64_t>(0)) << proxy.name.toStdString();
        timeouts += value == std::optional<int64_t>(-1) ? 1 : 0;
    }
    EXPECT_EQ(timeouts, 20);
    EXPECT_EQ(sortNum(), before);
}

TEST_F(DelayTestFixture, NothingHappensForAnEmptyListADisconnectedCoreOrACoreThatIsNotReady) {
    runNodes(2);
    const int64_t before = sortNum();
    awaitTicking(delayTest({}, kOuterUrl));

    container().notifier(coreStatusProvider)->setState(CoreStatus::disconnected);
    awaitTicking(delayTest(nodes(2), kOuterUrl));
    awaitTicking(proxyDelayTest(nodes(1)[0], kOuterUrl));
    // Connected again, so that the next run gets as far as the readiness check instead of stopping
    // at the core status.
    container().notifier(coreStatusProvider)->setState(CoreStatus::connected);

    int readinessChecks = 0;
    setDelayTestReadinessForTesting([&readinessChecks]() -> QCoro::Task<bool> {
        ++readinessChecks;
        co_return false;
    });
    awaitTicking(delayTest(nodes(2), kOuterUrl));

    // Readiness is asked once for the run, not once for each of the two nodes.
    EXPECT_EQ(readinessChecks, 1);
    EXPECT_TRUE(m_handler->delayTests.isEmpty());
    // An empty map shows that not even pending marks were written.
    EXPECT_TRUE(container().read(delayDataSourceProvider).empty());
    EXPECT_EQ(sortNum(), before);
}

TEST_F(DelayTestFixture, ARunStartedWhileTheCoreRestartsWaitsForItInsteadOfBeingDropped) {
    runNodes(2);
    globalState().setInitApp([]() -> QCoro::Task<void> { co_return; });
    await(globalState().attach());
    // Not awaited yet, so that the delay test below starts in the middle of the restart. The
    // status is disconnected at that point, which without a restart under way would end the run at
    // once.
    auto restarting = container().read(coreActionProvider)->restartCore(false);
    ASSERT_EQ(container().read(coreStatusProvider), CoreStatus::disconnected);
    auto testing = delayTest(nodes(2), kOuterUrl);

    // The clock moves, except while the real core process is still connecting: a loaded machine
    // must not make the connect limit pass before it could answer.
    QTimer ticker;
    // Each tick of about one real millisecond moves the test clock by 50 ms, so waits inside the
    // restart pass quickly.
    QObject::connect(&ticker, &QTimer::timeout, [this] {
        if (m_controller->isCompleted() ||
            container().read(coreStatusProvider) != CoreStatus::connecting) {
            timers().advance(std::chrono::milliseconds(50));
        }
    });
    ticker.start(1);
    try {
        // The restarted core has not been given the nodes again: its answers do not matter here.
        await(std::move(testing));
    } catch (const std::exception&) {
    }
    // Awaited here so that the restart does not outlive the test body and its applies can be
    // counted.
    await(std::move(restarting));
    EXPECT_EQ(m_lifecycle.applies, 1) << "the restart ran to its end";
    EXPECT_FALSE(m_handler->delayTests.isEmpty());
}

TEST_F(DelayTestFixture, ResultsArriveTogetherWithinOneIntervalAndMarksReplaceOlderResults) {
    auto writer = container().read(delayWriterProvider);
    int changes = 0;
    auto hold = container().listen(delayDataSourceProvider,
                                   [&changes](const DelayMap&, const DelayMap&) { ++changes; });
    writer->queue({"a", "u", 10});
    writer->queue({"b", "u", 20});
    // Same name and url as the first result, so 30 replaces the waiting 10 and only 30 is written.
    writer->queue({"a", "u", 30});
    EXPECT_FALSE(stored("a", "u").has_value());

    timers().advance(DelayWriter::kInterval);
    // Three queued results reach listeners as a single change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stored("a", "u"), std::optional<int64_t>(30));
    EXPECT_EQ(stored("b", "u"), std::optional<int64_t>(20));

    // A mark written after a result that still waits is not overwritten by it.
    writer->queue({"a", "u", 40});
    writer->writeNow({{"a", "u", 0}});
    timers().advance(DelayWriter::kInterval);
    EXPECT_EQ(stored("a", "u"), std::optional<int64_t>(0));
}

TEST(HostedDelayTargets, TheGroupWithMostOfTheProxiesWinsElseTheCurrentGroupElseTheList) {
    auto group = [](const QString& name, const QStringList& members) {
        Group g;
        g.name = name;
        for (const QString& member : members) {
            g.all.push_back({member, QStringLiteral("Socks5"), {}});
        }
        return g;
    };
    auto names = [](const std::vector<Proxy>& proxies) {
        QStringList out;
        for (const Proxy& proxy : proxies) {
            out << proxy.name;
        }
        return out;
    };
    // The type "stale" marks records that come from the given list, while those built by group
    // carry "Socks5"; the type of a result thus tells its source.
    auto stale = [](const QStringList& list) {
        std::vector<Proxy> out;
        for (const QString& name : list) {
            out.push_back({name, QStringLiteral("stale"), {}});
        }
        return out;
    };
    const std::vector<Group> groups{group("G1", {"a", "x"}), group("G2", {"b", "a", "c"}),
                                    group("G3", {"c", "b"}), group("Cur", {"k"})};
    struct Case {
        QStringList given;
        std::optional<QString> current;
        QStringList expected;
        bool fresh;
    };
    // For x, a, zz the counts are G1 = 2 and G2 = 1, so G1 wins and gives a, x in its own order,
    // and zz is dropped. When no group holds a given name, all members of the current group are
    // taken; if that group is missing too, the given list comes back unchanged.
    const std::vector<Case> cases{
        {{}, "Cur", {}, false},
        // Two of them in G2: in its order, its records.
        {{"a", "b"}, "Cur", {"b", "a"}, true},
        // G2 and G3 both hold both: the first wins.
        {{"c", "b"}, "Cur", {"b", "c"}, true},
        // G1 holds two, G2 one.
        {{"x", "a", "zz"}, std::nullopt, {"a", "x"}, true},
        {{"zz"}, "Cur", {"k"}, true},
        {{"zz"}, "Gone", {"zz"}, false},
        {{"zz"}, std::nullopt, {"zz"}, false},
    };
    for (const Case& c : cases) {
        const std::vector<Proxy> result =
            refreshHostedDelayTargets(stale(c.given), groups, c.current);
        EXPECT_EQ(names(result), c.expected) << c.given.join(',').toStdString();
        // front() on an empty vector is undefined, so the source of the records is checked only
        // when there are some.
        if (!result.empty()) {
            EXPECT_EQ(result.front().type == QStringLiteral("Socks5"), c.fresh);
        }
    }
}

} // namespace
} // namespace app::test
