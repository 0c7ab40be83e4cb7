// Starting and stopping the runtime over the stand-in core: the mixed port served and closed,
// merged and ordered operations, port recovery, the failure roads and the nested roads that must
// not wait for themselves.

#include "setup_action_fixture.h"
#include "support/chinese_texts.h"
#include "support/local_http_server.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

namespace app::test {
namespace {

using std::chrono::milliseconds;

// True when the task ended (either way) within the limit: a deadlock fails instead of hanging.
template <class T>
bool endsWithin(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    // Shared with the watching coroutine, which may still be waiting when the limit passes and
    // this function returns.
    auto done = std::make_shared<bool>(false);
    // The task and the flag come in as parameters, which are kept in the coroutine's frame.
    // Captures would belong to the lambda object, which is gone once this function returns.
    auto watch = [](QCoro::Task<T> inner, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
        // An exception counts as an end and is swallowed, so a caller learns only that the task
        // did not hang and has to check its effects separately.
        try {
            co_await inner;
        } catch (...) {
        }
        *flag = true;
    };
    auto watching = watch(std::move(task), done);
    return runUntil([done] { return *done; }, limit);
}

// Lets a case put its own code inside a running start or restart. The hooks receive the caller's
// marks, and passing them on is what lets a nested call know which operation it is already in.
class SetupLifecycleTest : public SetupActionFixture {
protected:
    // The reconciliation, the core start and the restart as the case scripts them.
    class LifecycleCoreOps final : public StandInCoreOps {
    public:
        explicit LifecycleCoreOps(SetupLifecycleTest& test)
            : StandInCoreOps(test)
            , m_test(test) {}
        QCoro::Task<std::vector<Group>>
        reconcileHiddenSelectionsUnlocked(ExecutionMarks marks, std::vector<Group> groups,
                                          std::optional<Profile>) override {
            // Without a hook the groups pass through unchanged, as in the base class.
            if (m_test.reconcile) {
                co_await m_test.reconcile(marks);
            }
            co_return groups;
        }
        QCoro::Task<bool> tryStartCore(ExecutionMarks marks) override {
            // Counted with or without a hook, so a case can prove that a start was refused before
            // it got as far as the core.
            ++m_test.coreStarts;
            if (m_test.tryStartCore) {
                co_return co_await m_test.tryStartCore(marks);
            }
            co_return false;
        }
        QCoro::Task<void> restartCore(ExecutionMarks marks, bool restore) override {
            co_await m_test.restartCore(marks, restore);
        }

    private:
        SetupLifecycleTest& m_test;
    };

    std::shared_ptr<SetupCoreOps> coreOps() override {
        return std::make_shared<LifecycleCoreOps>(*this);
    }

    // A restart as the core action runs it: one at a time, and a restart asked for from inside
    // one runs at once. Its end applies the profile again, or starts the runtime again.
    QCoro::Task<void> restartCore(ExecutionMarks marks, bool restore) {
        // Counted before the marks are looked at, so a nested restart adds to the number as well.
        ++restarts;
        // A nested restart must not go through the flight: it would wait for the run it is itself
        // part of, and neither would end.
        if (marks.inCoreRestartOf(this)) {
            co_await restartBody(marks, restore);
            co_return;
        }
        // The mark added here is what the check above finds when something inside the body asks
        // for another restart. The lambda lives in this coroutine's frame, so its captures stay
        // valid while the run is awaited.
        auto body = [this, marks, restore]() -> QCoro::Task<void> {
            co_await restartBody(marks.withCoreRestart(this), restore);
        };
        co_await m_restartFlight.run(body);
    }
    QCoro::Task<void> restartBody(ExecutionMarks marks, bool restore) {
        // The status is set first, since the start or the apply that follows is meant to find a
        // connected core.
        container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
        if (restore) {
            // The marks go along, so a restart that began inside a start runs this nested start
            // within it instead of queueing behind it.
            co_await action->lifecycle().updateStatus(true, true, marks);
        } else {
            ApplyProfileOptions apply;
            apply.force = true;
            // Passes a failed apply on to whoever awaits the restart instead of ending it here.
            apply.rethrowErrors = true;
            co_await action->profiles().applyProfile(apply, marks);
        }
    }

    // The hooks are empty by default. Set them before the call that is to run them.
    std::function<QCoro::Task<void>(ExecutionMarks)> reconcile;
    std::function<QCoro::Task<bool>(ExecutionMarks)> tryStartCore;
    int coreStarts = 0;
    int restarts = 0;

private:
    SingleFlight<void> m_restartFlight;
};

TEST_F(SetupLifecycleTest, AStartServesTheMixedPortAndAStopClosesItAndResetsTraffic) {
    LocalHttpServer web;
    web.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello through the core", "text/plain");
    });
    web.start();
    const int64_t port = mixedPort();

    await(action->lifecycle().updateStatus(true));
    // Exactly 0 because the manual clock has not moved since the start; an empty value would mean
    // that nothing runs.
    EXPECT_EQ(runTime(), 0);
    EXPECT_TRUE(action->lifecycle().runtimeActive());
    EXPECT_TRUE(action->lifecycle().hasPollTimer());
    EXPECT_EQ(action->lifecycle().startedAt(), kWallStart);
    EXPECT_FALSE(globalState().initialStartPending());
    EXPECT_FALSE(storedConfig().isEmpty());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();

    // The same port is tried twice, here as an HTTP proxy and below as a SOCKS5 proxy, since a
    // mixed port has to serve both.
    httplib::Client http("127.0.0.1", web.port());
    http.set_proxy("127.0.0.1", int(port));
    const auto answer = http.Get("/hello");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->body, "hello through the core");

    QTcpSocket socks;
    socks.setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", quint16(port)));
    socks.connectToHost("127.0.0.1", quint16(web.port()));
    ASSERT_TRUE(socks.waitForConnected(5000)) << socks.errorString().toStdString();
    socks.write("GET /hello HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray reply;
    // The reply can arrive in pieces, so reading goes on until the body is there or nothing new
    // comes for 5 seconds.
    while (!reply.contains("hello through the core") && socks.waitForReadyRead(5000)) {
        reply += socks.readAll();
    }
    EXPECT_TRUE(reply.contains("hello through the core"));
    socks.close();

    const Traffic total = await(m_controller->getTotalTraffic(false));
    // Some traffic must have been counted here, or the zero after the stop would prove nothing.
    EXPECT_GT(total.up + total.down, 0);

    // The poll replaces 0 with the time since the start.
    timers().advance(milliseconds(1000));
    EXPECT_EQ(runTime(), 1000);

    // Taken just before the stop, so the later comparison shows that the stop itself raises the
    // number by exactly 1.
    const int64_t checks = container().read(checkIpNumProvider);
    await(action->lifecycle().updateStatus(false));
    EXPECT_FALSE(listening(port));
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_FALSE(action->lifecycle().runtimeActive());
    EXPECT_FALSE(action->lifecycle().hasPollTimer());
    EXPECT_EQ(action->lifecycle().startedAt(), std::nullopt);
    EXPECT_EQ(container().read(totalTrafficProvider), Traffic{});
    EXPECT_EQ(container().read(checkIpNumProvider), checks + 1);
    const Traffic reset = await(m_controller->getTotalTraffic(false));
    EXPECT_EQ(reset.up + reset.down, 0);
    // A poll timer that survived the stop would fire during these 3 seconds and write a run time
    // again.
    timers().advance(milliseconds(3000));
    EXPECT_EQ(runTime(), std::nullopt);
}

TEST_F(SetupLifecycleTest, QuickStartsShareOneOperation) {
    const int64_t generation = action->lifecycle().runtimeRequestGeneration();
    // The three requests are made without an await between them, so the second and the third find
    // the first still pending.
    auto first = action->lifecycle().updateStatus(true);
    auto second = action->lifecycle().updateStatus(true, true);
    auto third = action->lifecycle().updateStatus(true);
    EXPECT_EQ(action->lifecycle().pendingStartRequests(), 1);
    // The generation rises with a merged request too: three calls add 3, although only one
    // operation runs.
    EXPECT_EQ(action->lifecycle().runtimeRequestGeneration(), generation + 3);
    await(first);
    await(second);
    await(third);
    EXPECT_EQ(loggedCount("lifecycle start begin"), 1);
    EXPECT_EQ(loggedCount("lifecycle start merged into active request"), 2);
    EXPECT_EQ(action->lifecycle().pendingStartRequests(), 0);
    EXPECT_FALSE(action->lifecycle().hasActiveStartRequest());
    // One hand-over of the configuration for three calls shows that the merging covers the work
    // and not only the log lines.
    EXPECT_EQ(m_handler->counts[ActionMethod::setupConfig], 1);
    EXPECT_EQ(action->lifecycle().lastRuntimeRequest(), true);
}

TEST_F(SetupLifecycleTest, StartStopStartRunInTheOrderAskedWithIdsInRunOrder) {
    auto start = action->lifecycle().updateStatus(true);
    // The stop in between keeps the last start from joining the first. Merged, the two would leave
    // the runtime stopped, against the order asked for.
    auto stop = action->lifecycle().updateStatus(false);
    auto again = action->lifecycle().updateStatus(true);
    await(start);
    await(stop);
    await(again);
    // The space after the number belongs to the match and keeps id=1 apart from ids such as 10.
    EXPECT_EQ(loggedCount("lifecycle start begin id=1 "), 1);
    EXPECT_EQ(loggedCount("lifecycle stop begin id=2 "), 1);
    EXPECT_EQ(loggedCount("lifecycle start begin id=3 "), 1);
    EXPECT_EQ(loggedCount("merged"), 0);
    EXPECT_TRUE(listening(mixedPort()));
    EXPECT_EQ(action->lifecycle().lastRuntimeRequest(), true);
    EXPECT_EQ(action->lifecycle().lifecycleOperationCounter(), 3);
}

TEST_F(SetupLifecycleTest, APortHeldByAnotherProgramMovesTheListenerAndTheSetting) {
    QTcpServer holder;
    // The port is taken before the start, so the core's first attempt to listen on it has to fail.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, quint16(mixedPort())));
    const int64_t held = mixedPort();
    await(action->lifecycle().updateStatus(true));
    // How often the listener is retried is left open, while the recovery itself must happen
    // exactly once.
    EXPECT_GE(loggedCount("startListener retry requested"), 1);
    EXPECT_EQ(loggedCount("Recovered the local proxy listener on a free port"), 1);
    // mixedPort() now gives the moved setting. As it differs from the held port, the connection
    // tried next cannot be reaching the holder.
    EXPECT_NE(mixedPort(), held);
    EXPECT_TRUE(listening(mixedPort()));
    EXPECT_EQ(runTime(), 0);
}

TEST_F(SetupLifecycleTest, AStopWhileStoppedOnlyResetsTheTrafficState) {
    const int64_t checks = container().read(checkIpNumProvider);
    await(action->lifecycle().updateStatus(false));
    EXPECT_EQ(loggedCount("reason=already_stopped"), 1);
    EXPECT_EQ(container().read(checkIpNumProvider), checks + 1);
    // No request to stop a listener is sent, because none was started; the address check is still
    // asked for again.
    EXPECT_EQ(m_handler->counts[ActionMethod::stopListener], 0);
}

TEST_F(SetupLifecycleTest, AListenerThatWillNotStopKeepsTheRuntimeRunningForAnotherTry) {
    test::speakChinese();
    await(action->lifecycle().updateStatus(true));
    const int64_t port = mixedPort();
    // Only the stop is refused, and the other requests are forwarded. The refused one never
    // reaches the core, so its listener really does keep running.
    m_handler->answer = [](ActionMethod method, Json&) -> std::optional<std::optional<CoreReply>> {
        if (method == ActionMethod::stopListener) {
            return boolReply(false);
        }
        return std::nullopt;
    };
    // Caught by hand because the message matters as well as the type; the failure in the try block
    // covers a stop that does not throw.
    try {
        await(action->lifecycle().updateStatus(false));
        ADD_FAILURE() << "the stop passed for done";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("本地代理尚未停止，请稍后重试断开"));
    }
    EXPECT_TRUE(action->lifecycle().runtimeActive());
    EXPECT_TRUE(listening(port));
    EXPECT_EQ(loggedCount("stopListener failed"), 1);

    // With the script removed the same call succeeds, which shows that the failed stop left the
    // state fit for another try.
    m_handler->answer = nullptr;
    await(action->lifecycle().updateStatus(false));
    EXPECT_FALSE(action->lifecycle().runtimeActive());
    EXPECT_FALSE(listening(port));
}

TEST_F(SetupLifecycleTest, AStartThatFailsAfterItsListenerStartedLeavesNothingRunning) {
    reconcile = [](ExecutionMarks) -> QCoro::Task<void> {
        // The co_return after this throw makes the lambda a coroutine, so the error appears where
        // the reconciliation is awaited.
        throw StateError(QStringLiteral("reconciliation broke"));
        co_return;
    };
    const int64_t port = mixedPort();
    // The await does not throw: the failure is reported by the log line and the notice, and the
    // checks below look for what it might have left behind.
    await(action->lifecycle().updateStatus(true));
    EXPECT_EQ(loggedCount("lifecycle start cleanup requested id=1 reason=apply_failed"), 1);
    EXPECT_FALSE(listening(port));
    EXPECT_FALSE(action->lifecycle().runtimeActive());
    EXPECT_EQ(action->lifecycle().startedAt(), std::nullopt);
    EXPECT_FALSE(action->lifecycle().hasPollTimer());
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_TRUE(noticeTexts().contains(AppLocalizations().hostedCoreRetryHint()));
    // The first hand-over had nothing to go back to: no configuration is left behind.
    EXPECT_EQ(storedConfig(), QStringLiteral("<none>"));
    EXPECT_EQ(globalState().lastAppliedConfigMd5(), std::nullopt);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    // The empty run time has to last; a forgotten poll would fill it within these 3 seconds.
    timers().advance(milliseconds(3000));
    EXPECT_EQ(runTime(), std::nullopt);
}

TEST_F(SetupLifecycleTest, AStartWithoutAProfileEndsInTheListenerFailure) {
    // Without a current profile there is nothing to apply, and the start ends with no listener
    // even after port recovery.
    container().notifier(currentProfileIdProvider)->setState(std::nullopt);
    await(action->lifecycle().updateStatus(true));
    EXPECT_EQ(loggedCount("Unable to start the local proxy listener after port recovery"), 1);
    EXPECT_TRUE(noticeTexts().contains(AppLocalizations().hostedCoreRetryHint()));
    EXPECT_FALSE(listening(mixedPort()));
    EXPECT_EQ(runTime(), std::nullopt);
}

TEST_F(SetupLifecycleTest, ASuspendedStartRunsWithoutAListener) {
    // The current network is also on the excluded list, and that is what suspends the listener.
    // The runtime still counts as active, so its time goes on: 2000 after two seconds.
    container().notifier(excludeSSIDsProvider)->setState(QStringList{QStringLiteral("office")});
    container().notifier(currentSSIDProvider)->setState(QStringLiteral("office"));
    await(action->lifecycle().updateStatus(true));
    EXPECT_EQ(m_handler->counts[ActionMethod::startListener], 0);
    EXPECT_FALSE(listening(mixedPort()));
    EXPECT_TRUE(action->lifecycle().runtimeActive());
    timers().advance(milliseconds(2000));
    EXPECT_EQ(runTime(), 2000);
}

TEST_F(SetupLifecycleTest, AnInterruptedRuntimeStopsAtOnceAndTicksNoMore) {
    await(action->lifecycle().updateStatus(true));
    // Not awaited, and the state is checked without a turn of the loop in between, so the change
    // has to happen within the call.
    action->lifecycle().handleCoreInterrupted();
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_FALSE(action->lifecycle().runtimeActive());
    timers().advance(milliseconds(3000));
    EXPECT_EQ(runTime(), std::nullopt);
}

TEST_F(SetupLifecycleTest, TheStatusAtAttachAppliesOnlyBeforeAnyStart) {
    await(action->lifecycle().initStatus());
    EXPECT_EQ(loggedCount("init status cancel"), 0);
    EXPECT_EQ(m_handler->counts[ActionMethod::setupConfig], 1);
    // The configuration is handed over, but no listener is asked for: attaching prepares the core
    // without starting the runtime.
    EXPECT_EQ(m_handler->counts[ActionMethod::startListener], 0);
    EXPECT_EQ(runTime(), std::nullopt);

    await(action->lifecycle().updateStatus(true));
    await(action->lifecycle().initStatus());
    EXPECT_EQ(loggedCount("init status cancel"), 1);
    // One hand-over from the first attach and one from the start. The second attach is cancelled
    // and adds none.
    EXPECT_EQ(m_handler->counts[ActionMethod::setupConfig], 2);
}

TEST_F(SetupLifecycleTest, ACoreThatIsNotReadyStartsNothing) {
    // Returning false is not enough to end a start, since the default hook does that too and
    // starts succeed. The disconnected status makes the difference.
    tryStartCore = [this](ExecutionMarks) -> QCoro::Task<bool> {
        container().notifier(coreStatusProvider)->setState(CoreStatus::disconnected);
        co_return false;
    };
    await(action->lifecycle().updateStatus(true));
    EXPECT_EQ(coreStarts, 1);
    EXPECT_EQ(m_handler->counts[ActionMethod::setupConfig], 0);
    EXPECT_TRUE(noticeTexts().isEmpty());
    // Stays pending because nothing was started; a start that succeeds clears it, as the first
    // case shows.
    EXPECT_TRUE(globalState().initialStartPending());
}

TEST_F(SetupLifecycleTest, HostedStartsFollowTheSession) {
    hosted = true;
    sessionExists = false;
    // Without a session the call throws, and the core start is not even tried.
    EXPECT_THROW(await(action->lifecycle().updateStatus(true)), StateError);
    EXPECT_EQ(coreStarts, 0);

    // Not yet initialised: the lease cannot be judged, the start goes on.
    sessionExists = true;
    sessionInitialized = false;
    leaseValid = false;
    await(action->lifecycle().updateStatus(true));
    EXPECT_EQ(runTime(), 0);

    // The lease ran out: the runtime is stopped and the account page shown.
    sessionInitialized = true;
    // The runtime from the step before is still up, so this call has to do more than refuse: it
    // must take down what is running.
    await(action->lifecycle().updateStatus(true));
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_FALSE(listening(mixedPort()));
    EXPECT_EQ(container().read(currentPageLabelProvider), PageLabel::account);
    // Only the middle step got as far as the core start; the first and the last were decided
    // before it.
    EXPECT_EQ(coreStarts, 1);
}

// --- nested roads: each must end, not wait for the lock its own caller holds ---

TEST_F(SetupLifecycleTest, ASafetyStopInsideAStartRunsInsideIt) {
    // The stop is asked for from inside the running start and carries that start's marks. Without
    // them it would wait for the start, which is itself waiting for this hook.
    reconcile = [this](ExecutionMarks marks) -> QCoro::Task<void> {
        co_await action->lifecycle().updateStatus(false, true, marks);
    };
    // Read before the start, so that the check below asks about the port the listener was given.
    const int64_t port = mixedPort();
    ASSERT_TRUE(endsWithin(action->lifecycle().updateStatus(true)));
    // The nested stop logs the number of the start around it and does not take id=2.
    EXPECT_EQ(loggedCount("lifecycle stop begin id=1 "), 1);
    EXPECT_FALSE(listening(port));
    EXPECT_FALSE(action->lifecycle().runtimeActive());
    // Stopped inside its own start: nothing shows it running.
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_FALSE(action->lifecycle().hasPollTimer());
    // The stop was part of the start, not a request of its own.
    EXPECT_EQ(action->lifecycle().lastRuntimeRequest(), true);
}

TEST_F(SetupLifecycleTest, ARestartThatAuthorisesTunRestartsInsideItself) {
    authorizer.code = AuthorizeCode::success;
    changeSettings([](PatchClashConfig& s) { s.tun.enable = true; });
    // Empty marks make this the outermost restart. The apply at its end finds tun switched on,
    // gets it authorised and asks for another restart, which runs directly because the marks name
    // this one.
    ASSERT_TRUE(endsWithin(restartCore({}, false)));
    EXPECT_EQ(authorizer.calls, 1);
    // The outer restart and the one nested in it. The authorisation is asked for just once, so the
    // second apply does not begin the round again.
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(container().read(realTunEnableProvider));
    EXPECT_EQ(m_handler->counts[ActionMethod::setupConfig], 2);
}

TEST_F(SetupLifecycleTest, AStartWhoseCoreRestartRestoresTheStartRunsInsideIt) {
    tryStartCore = [this](ExecutionMarks marks) -> QCoro::Task<bool> {
        // The restart ends by starting the runtime again while the outer start still waits here,
        // so three levels are nested: start, restart, start.
        co_await restartCore(marks, true);
        co_return true;
    };
    ASSERT_TRUE(endsWithin(action->lifecycle().updateStatus(true)));
    // Both starts log under id=1, because the inner one belongs to the outer operation. A separate
    // request would have taken id=2 and waited for its turn.
    EXPECT_EQ(loggedCount("lifecycle start begin id=1 "), 2);
    EXPECT_EQ(runTime(), 0);
    EXPECT_TRUE(listening(mixedPort()));
}

} // namespace
} // namespace app::test
