// The verified connect over the stand-in core as a real process: the address lookup goes to a
// loopback lookup server through the core's mixed port, and the core's own counters decide
// whether traffic moved.

#include "hosted/transport/request.h"
#include "hosted_hiding.h"
#include "providers/app/network_detection.h"
#include "setup_action_fixture.h"
#include "support/ip_lookup_server.h"

#include <QTimer>
#include <atomic>

namespace app::test {
namespace {

using std::chrono::milliseconds;

class VerifiedConnectTest : public SetupActionFixture {
public:
    // The failure table arranges its cases from outside.
    using SetupActionFixture::authorizer;
    using SetupActionFixture::container;
    using StandInCoreTest::m_handler;

protected:
    QCoro::Task<Result<IpInfo>> checkIp(bool bypass, std::optional<int> port) override {
        probes.push_back(port);
        if (probeGate) {
            const Completer<> gate = *probeGate;
            co_await gate;
        }
        if (!probeThroughCore) {
            co_return Result<IpInfo>::success(IpInfo{QStringLiteral("203.0.113.9"), {}});
        }
        co_return co_await lookup.request->checkIp(bypass, std::nullopt, port);
    }

    // A core start that can lose the core's channel.
    class VerifyCoreOps final : public StandInCoreOps {
    public:
        explicit VerifyCoreOps(VerifiedConnectTest& test)
            : StandInCoreOps(test)
            , m_test(test) {}
        QCoro::Task<bool> tryStartCore(ExecutionMarks) override {
            if (m_test.coreGoesAway) {
                m_test.container().notifier(coreStatusProvider)->setState(CoreStatus::disconnected);
            }
            co_return false;
        }

    private:
        VerifiedConnectTest& m_test;
    };

    std::shared_ptr<SetupCoreOps> coreOps() override {
        return std::make_shared<VerifyCoreOps>(*this);
    }

    // The fixture's profile with other proxies and groups.
    void useConfig(const QString& yaml, OrderedMap<QString, QString> selections = {}) {
        storeProfile(1, yaml.toUtf8());
        container().notifier(profilesProvider)->update([&](std::vector<Profile> profiles) {
            profiles.at(0).selectedMap = selections;
            return profiles;
        });
    }

    ConnectionFailureReason failureOf(QCoro::Task<void> task) {
        try {
            await(std::move(task));
        } catch (const ConnectionVerificationException& e) {
            return e.reason();
        }
        ADD_FAILURE() << "the connect succeeded";
        return ConnectionFailureReason::noNode;
    }

public:
    IpLookupServer lookup;
    bool probeThroughCore = true;
    bool coreGoesAway = false;
    std::vector<std::optional<int>> probes;
    // Holds the verification's probe until the test completes it.
    std::optional<Completer<>> probeGate;
};

// A quit while the connect's verification runs: the exit closes the core channel, and what the
// connect does next (its rollback asks the core to stop the listener) ends inside the exit at
// once. Nothing is left waiting on the channel, to be woken when it is destroyed after the state
// the connect reads has gone.
TEST_F(VerifiedConnectTest, AQuitWhileTheConnectVerifiesEndsItsWorkInsideTheExit) {
    const Completer<> gate;
    probeGate = gate;
    auto connecting = action->lifecycle().connectAndVerify();
    ASSERT_TRUE(runUntil([&] { return !probes.empty(); }));
    // The exit's own step, as the tray's quit runs it.
    await(m_controller->destroy());
    // The probe through the core that went fails.
    Completer<> failing = gate;
    failing.completeError(std::make_exception_ptr(StateError("connection refused")));
    runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(connecting.isReady());
    EXPECT_EQ(m_service->openRequestCount(), 0u);
    // A start after the exit is refused instead of starting a core nobody will stop.
    EXPECT_THROW(await(m_service->start()), StateError);
    EXPECT_FALSE(m_service->childPid().has_value());
    EXPECT_THROW(await(std::move(connecting)), ConnectionVerificationException);
    EXPECT_FALSE(container().read(connectionVerificationPendingProvider));
}

TEST_F(VerifiedConnectTest, TheLookupPassesThroughTheMixedPortAndTheCountersMove) {
    const int64_t checks = container().read(checkIpNumProvider);
    await(action->lifecycle().connectAndVerify());
    EXPECT_EQ(runTime(), 0);
    EXPECT_EQ(probes, (std::vector<std::optional<int>>{int(mixedPort())}));
    EXPECT_EQ(lookup.lookups, 1);
    EXPECT_EQ(loggedCount("selected proxy confirmed for connection"), 1);
    EXPECT_EQ(loggedCount("device traffic probe succeeded ip=203.0.113.7 capture=system_proxy"), 1);
    EXPECT_EQ(loggedCount("traffic counter did not advance"), 0);
    EXPECT_FALSE(container().read(connectionVerificationPendingProvider));
    // One check asked for by the configuration hand-over, one by the verified connect.
    EXPECT_EQ(container().read(checkIpNumProvider), checks + 2);
}

TEST_F(VerifiedConnectTest, TwoPressesShareOneStartAndOneProbe) {
    const int64_t requests = action->lifecycle().runtimeRequestGeneration();
    auto first = action->lifecycle().connectAndVerify();
    auto second = action->lifecycle().connectAndVerify();
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(action->lifecycle().runtimeRequestGeneration(), requests + 1);
    EXPECT_EQ(probes.size(), 1u);
    EXPECT_EQ(loggedCount("selected proxy confirmed for connection"), 1);
    EXPECT_FALSE(action->lifecycle().verifyingConnection());
}

TEST_F(VerifiedConnectTest, ARunningRuntimeIsNeitherStartedNorProbed) {
    await(action->lifecycle().updateStatus(true));
    const int64_t requests = action->lifecycle().runtimeRequestGeneration();
    await(action->lifecycle().connectAndVerify());
    EXPECT_EQ(action->lifecycle().runtimeRequestGeneration(), requests);
    EXPECT_TRUE(probes.empty());
    EXPECT_EQ(loggedCount("selected proxy confirmed"), 0);
}

TEST_F(VerifiedConnectTest, ACoreManagedGroupGetsNoChangeRequest) {
    useConfig(QStringLiteral("proxies:\n"
                             "  - {name: alpha, type: socks5, server: 127.0.0.1, port: 9}\n"
                             "proxy-groups:\n"
                             "  - {name: Auto, type: url-test, proxies: [alpha]}\n"
                             "rules: [\"MATCH,DIRECT\"]\n"));
    await(action->lifecycle().connectAndVerify());
    EXPECT_EQ(m_handler->counts[ActionMethod::changeProxy], 0);
    EXPECT_EQ(loggedCount("current proxy is core-managed"), 1);
    EXPECT_EQ(probes.size(), 1u);
}

TEST_F(VerifiedConnectTest, AHiddenSelectionHasNoNodeAndStopsTheRuntimeAgain) {
    HostedHidingAuto hiding;
    useConfig(QStringLiteral("proxies:\n"
                             "  - {name: alpha, type: socks5, server: 127.0.0.1, port: 9}\n"
                             "proxy-groups:\n"
                             "  - {name: Auto, type: url-test, proxies: [alpha]}\n"
                             "  - {name: Main, type: select, proxies: [Auto, alpha]}\n"
                             "rules: [\"MATCH,DIRECT\"]\n"),
              {{QStringLiteral("Main"), QStringLiteral("Auto")}});
    container().notifier(profilesProvider)->update([](std::vector<Profile> profiles) {
        profiles.at(0).currentGroupName = QStringLiteral("Main");
        return profiles;
    });
    EXPECT_EQ(failureOf(action->lifecycle().connectAndVerify()), ConnectionFailureReason::noNode);
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_FALSE(listening(mixedPort()));
    EXPECT_TRUE(probes.empty());
    EXPECT_FALSE(container().read(connectionVerificationPendingProvider));
}

TEST_F(VerifiedConnectTest, StillCountersAreAcceptedForTheSystemProxyWithOneWarning) {
    // The answer does not come through the core, so its counters stay where they were.
    probeThroughCore = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [this] { timers().advance(milliseconds(50)); });
    ticker.start(1);
    await(action->lifecycle().connectAndVerify());
    ticker.stop();
    EXPECT_TRUE(runTime().has_value());
    EXPECT_EQ(loggedCount("traffic counter did not advance during verification"), 1);
    EXPECT_EQ(loggedCount("device traffic probe succeeded ip=203.0.113.9 capture=system_proxy"), 1);
}

// Each failure, in the order the reasons are tried, and what is left running after it.
struct FailureCase {
    const char* name;
    std::function<void(VerifiedConnectTest&)> arrange;
    ConnectionFailureReason reason;
};

class VerifiedConnectFailures : public VerifiedConnectTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VerifiedConnectFailures, EndWithTheirReasonAndNothingRunning) {
    GetParam().arrange(*this);
    EXPECT_EQ(failureOf(action->lifecycle().connectAndVerify()), GetParam().reason);
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_FALSE(action->lifecycle().runtimeActive());
    EXPECT_FALSE(container().read(connectionVerificationPendingProvider));
}

void systemProxyOff(VerifiedConnectTest& t) {
    t.container().notifier(networkSettingProvider)->update([](NetworkProps props) {
        props.systemProxy = false;
        return props;
    });
}

void noProfile(VerifiedConnectTest& t) {
    t.container().notifier(currentProfileIdProvider)->setState(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, VerifiedConnectFailures,
    ::testing::Values(
        FailureCase{"CoreGoneBeforeTheStart", [](VerifiedConnectTest& t) { t.coreGoesAway = true; },
                    ConnectionFailureReason::coreUnavailable},
        FailureCase{"NoListenerWithTheSystemProxy", noProfile,
                    ConnectionFailureReason::systemProxyUnavailable},
        FailureCase{"NoListenerWithoutCapture",
                    [](VerifiedConnectTest& t) {
                        noProfile(t);
                        systemProxyOff(t);
                    },
                    ConnectionFailureReason::listenerUnavailable},
        FailureCase{"NothingCapturesTraffic", systemProxyOff,
                    ConnectionFailureReason::trafficUnavailable},
        FailureCase{"TheCoreRefusesTheSelection",
                    [](VerifiedConnectTest& t) {
                        t.m_handler->answer = [](ActionMethod method,
                                                 Json&) -> std::optional<std::optional<CoreReply>> {
                            if (method == ActionMethod::changeProxy) {
                                return textReply(QStringLiteral("proxy not found"));
                            }
                            return std::nullopt;
                        };
                    },
                    ConnectionFailureReason::nodeUnavailable},
        FailureCase{"EveryLookupFails", [](VerifiedConnectTest& t) { t.lookup.fails = true; },
                    ConnectionFailureReason::nodeUnavailable},
        // TUN is wanted and its helper cannot be installed: the reason says that administrator
        // rights are needed, not merely that TUN failed.
        FailureCase{"TunWithoutItsHelper",
                    [](VerifiedConnectTest& t) {
                        t.authorizer.code = AuthorizeCode::error;
                        t.container()
                            .notifier(patchClashConfigProvider)
                            ->update([](PatchClashConfig config) {
                                config.tun.enable = true;
                                return config;
                            });
                    },
                    ConnectionFailureReason::tunHelperNeedsAdmin}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace app::test
