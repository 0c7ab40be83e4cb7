/*
 * Checks the application's global state: fields that can be set only once, the user agent, and
 * attaching to the core. It also checks the two free functions that bring the core up, whose steps
 * are passed in as callbacks; here these record their calls, so a case can compare which steps ran
 * and in what order. Most tests loop over a table of cases, with fresh locals for each round. The
 * attach tests hold the start-up step open with gates, so that several calls overlap before it
 * succeeds or fails.
 */
#include "controller/global_state.h"

#include "controller/controller_test_support.h"
#include "providers/config/settings.h"
#include "support/async.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using test::GlobalStateFixture;

class GlobalStateFields : public GlobalStateFixture {};

TEST_F(GlobalStateFields, SetOnceFieldsRefuseASecondAssignmentAndAnEarlyRead) {
    // The setter and getter are wrapped as plain functions so that fields of different types can
    // go through the same steps.
    struct Field {
        const char* name;
        std::function<void()> set;
        std::function<void()> read;
    };
    GlobalState& s = state();
    const Field fields[] = {
        {"coreSHA256", [&] { s.setCoreSHA256(QString(64, u'a')); }, [&] { s.coreSHA256(); }},
        {"packageInfo", [&] { s.setPackageInfo({QStringLiteral("1.2.3")}); },
         [&] { s.packageInfo(); }},
        {"accentColor", [&] { s.setAccentColor(kDefaultAccentColor); }, [&] { s.accentColor(); }},
        {"container", [&] { s.setContainer(std::make_unique<ProviderContainer>()); },
         [&] { s.container(); }},
    };
    // Each field goes through the same order: a read that throws, a first assignment, a read that
    // works, and a second assignment that throws.
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        try {
            field.read();
            // ADD_FAILURE records the failure without throwing, so the loop goes on with the next
            // steps.
            ADD_FAILURE() << "read before the assignment";
        } catch (const StateError& e) {
            // The message is built from the row's name, so that name must match the one
            // GlobalState reports.
            EXPECT_EQ(e.message(),
                      QStringLiteral("Field '%1' has not been initialized.").arg(field.name));
        }
        field.set();
        EXPECT_NO_THROW(field.read());
        try {
            field.set();
            ADD_FAILURE() << "second assignment accepted";
        } catch (const StateError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Field '%1' has already been initialized.").arg(field.name));
        }
    }
    EXPECT_EQ(s.packageInfo().version, u"1.2.3"); // the first value stays
}

TEST_F(GlobalStateFields, StartValuesAndHasContainer) {
    EXPECT_TRUE(state().preReleaseBuild());
    EXPECT_TRUE(state().initialStartPending());
    EXPECT_FALSE(state().lastAppliedConfigMd5());
    EXPECT_FALSE(state().isAttached());
    EXPECT_FALSE(state().hasContainer());
    useContainer();
    EXPECT_TRUE(state().hasContainer());
}

TEST_F(GlobalStateFields, UaIsTheCoreGlobalUserAgentWhenNotBlank) {
    ProviderContainer& container = useContainer();
    state().setPackageInfo({QStringLiteral("2.0.1")});
    const QString own = PackageInfo{QStringLiteral("2.0.1")}.ua();
    // The expected text comes from PackageInfo itself; this check makes sure it is not empty and
    // carries the version.
    ASSERT_TRUE(own.endsWith(u"2.0.1")) << own.toStdString();
    // None, an empty string and one of only spaces and tabs all fall back to the application's own
    // text. Any other value is used with the blanks around it removed.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, own},
        {QStringLiteral(""), own},
        {QStringLiteral(" \t "), own},
        {QStringLiteral("  clash.meta/1.18 "), QStringLiteral("clash.meta/1.18")},
    };
    for (const auto& [globalUa, expected] : cases) {
        // Works on a copy and sets it back whole, so only globalUa changes. ua() has to follow the
        // provider's present value in each round.
        PatchClashConfig config = container.read(patchClashConfigProvider);
        config.globalUa = globalUa;
        container.notifier(patchClashConfigProvider)->setState(config);
        EXPECT_EQ(state().ua(), expected) << globalUa.value_or("none").toStdString();
    }
}

// ---- attach ----

class Attach : public GlobalStateFixture {
protected:
    // An initApp that waits for the test: each run adds a gate the test opens or fails.
    void holdInitApp() {
        state().setInitApp([this]() -> QCoro::Task<void> {
            Completer<> gate;
            // The stored copy and the local one share their state, so completing a gate through
            // m_gates wakes the coroutine that waits on the local one.
            m_gates.push_back(gate);
            co_await gate;
        });
    }
    // One gate is added for each start-up attempt, so the size is the number of attempts.
    std::vector<Completer<>> m_gates;
};

TEST_F(Attach, ConcurrentCallsShareOneAttemptAndAFailedAttemptIsRetried) {
    holdInitApp();
    auto first = state().attach();
    // Called while the first attempt is still held at its gate; the single gate below shows that
    // it joined that attempt.
    auto second = state().attach();
    ASSERT_EQ(m_gates.size(), 1u);
    m_gates[0].completeError(std::make_exception_ptr(CoreStartupUnavailable()));
    EXPECT_THROW(test::await(first), CoreStartupUnavailable);
    // The shared failure reaches both callers, not only the one that started the attempt.
    EXPECT_THROW(test::await(second), CoreStartupUnavailable);
    EXPECT_FALSE(state().isAttached());

    auto third = state().attach();
    auto fourth = state().attach();
    // The failed attempt is not kept: the third call starts a new one, and the fourth joins it.
    ASSERT_EQ(m_gates.size(), 2u);
    EXPECT_FALSE(state().isAttached());
    m_gates[1].complete();
    test::await(third);
    test::await(fourth);
    EXPECT_TRUE(state().isAttached());

    test::await(state().attach()); // attached: nothing runs again
    EXPECT_EQ(m_gates.size(), 2u);
}

TEST_F(Attach, WithoutStartUpStepsItFailsAndStaysDetached) {
    // No initApp was set, so attach has nothing to run and reports a StateError.
    EXPECT_THROW(test::await(state().attach()), StateError);
    EXPECT_FALSE(state().isAttached());
}

// ---- core readiness ----

TEST(CoreRuntime, ConnectThenInitThenStatusAndAnUnansweredConnectStopsThere) {
    struct Case {
        const char* name;
        bool connects;
        bool initFails;
        QStringList steps;
        bool unavailable;
        bool failed;
    };
    // A refused connect ends after one step with CoreStartupUnavailable. A failing init ends after
    // two, and its own StateError comes through unchanged.
    const Case cases[] = {
        {"connected", true, false, {"connect", "init", "status"}, false, false},
        {"refused", false, false, {"connect"}, true, true},
        {"init fails", true, true, {"connect", "init"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList steps;
        auto run = initializeCoreRuntime(
            [&]() -> QCoro::Task<bool> {
                steps << "connect";
                co_return c.connects;
            },
            [&]() -> QCoro::Task<void> {
                steps << "init";
                if (c.initFails) {
                    throw StateError("init failed");
                }
                // The co_return makes this lambda a coroutine, so the exception above is held in
                // the task and appears where that is awaited.
                co_return;
            },
            [&]() -> QCoro::Task<void> {
                steps << "status";
                co_return;
            });
        try {
            test::await(run);
            // Reached only when nothing was thrown, so a case that expects a failure is caught
            // here.
            EXPECT_FALSE(c.failed);
        } catch (const CoreStartupUnavailable& e) {
            EXPECT_TRUE(c.unavailable);
            EXPECT_EQ(e.message(), u"VPN core startup is unavailable");
        } catch (const StateError& e) {
            EXPECT_TRUE(c.failed && !c.unavailable) << e.message().toStdString();
        }
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(CoreRuntime, HostedProfileReadinessAttachesOnlyWhenRequiredAndNotReady) {
    struct Case {
        bool required;
        bool readyBefore;
        bool readyAfterAttach;
        int attaches;
        bool unavailable;
    };
    // In the last row the core is required and not ready; one attach runs, the core is still not
    // ready, and the call throws CoreStartupUnavailable without a second try.
    const Case cases[] = {
        {false, false, false, 0, false}, // not required: never attaches, even when not ready
        {true, true, true, 0, false},
        {true, false, true, 1, false},
        {true, false, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.required << c.readyBefore << c.readyAfterAttach);
        // The attach callback changes this value and the readiness callback reads it, so a check
        // made after attaching sees the new state.
        bool ready = c.readyBefore;
        int attaches = 0;
        auto run = ensureHostedCoreReadyForProfile(
            [&]() -> QCoro::Task<void> {
                ++attaches;
                ready = c.readyAfterAttach;
                co_return;
            },
            c.required, [&] { return ready; });
        if (c.unavailable) {
            EXPECT_THROW(test::await(run), CoreStartupUnavailable);
        } else {
            EXPECT_NO_THROW(test::await(run));
        }
        EXPECT_EQ(attaches, c.attaches);
    }
}

} // namespace
} // namespace app
