/*
 * Pins how a ProviderContainer holds state, spreads changes and drops what nobody holds. Small
 * notifiers and the const providers made from them come first; the state lives in the container,
 * and each test makes its own, so no test sees another's values. A change spreads within the
 * setState call, through rebuilds first and listeners after, so its effects are checked directly
 * afterwards. Dropping an unheld auto-dispose provider waits for a turn of the event loop, so
 * those checks call turnEventLoop first. Subscriptions are kept in local variables because they
 * are what holds a provider.
 */
#include "providers/provider.h"
#include "providers_test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace app {
namespace {

struct Props {
    int a = 0;
    QString b;
    // Equality decides what counts as a change: setting Props{1, "x"} over an equal record is
    // heard by nobody.
    bool operator==(const Props&) const = default;
};

class Counter : public Notifier<int> {
protected:
    // The start value 0 is what the tests expect whenever a dropped counter without an override is
    // built afresh.
    int build(Ref&) override { return 0; }
};

class PropsNotifier : public Notifier<Props> {
protected:
    Props build(Ref&) override { return {}; }
};

// The seed carries the argument, so an untouched member shows which argument it was built for: 2
// gives "seed-2".
class Tagged : public FamilyNotifier<QString, int> {
protected:
    QString build(Ref&) override { return QStringLiteral("seed-%1").arg(arg()); }
};

// The trailing true makes a provider auto-dispose; without it the state stays even when nobody
// holds it. Providers of the same notifier class still have separate states.
const NotifierProvider<Counter> counterProvider("counterProvider");
const NotifierProvider<Counter> autoCounterProvider("autoCounterProvider", true);
const NotifierProvider<PropsNotifier> propsProvider("propsProvider", true);
const NotifierFamily<Tagged, int> taggedProvider("taggedProvider", true);
const NotifierFamily<Tagged, int> keptTaggedProvider("keptTaggedProvider");

using test::turnEventLoop;

// A log of what ran, in order, to check the order of rebuilds and notifications.
struct Trace {
    std::vector<std::string> events;
    void add(std::string e) { events.push_back(std::move(e)); }
};

// Setting or updating a notifier: which changes are heard.
struct ChangeCase {
    const char* name;
    std::function<void(PropsNotifier&)> change;
    int expectedCalls;
};

class ChangeRules : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeRules, ListenersAndWatchersHearOnlyRealChanges) {
    // The override replaces only the starting value. The notifier behind it is a real one and can
    // be changed as usual.
    ProviderContainer container({propsProvider.overrideWithValue(Props{1, "x"})});
    int builds = 0;
    const Provider<int> derived("derived", [&](Ref& ref) {
        ++builds;
        return ref.watch(propsProvider).a;
    });
    int calls = 0;
    auto sub = container.listen(propsProvider, [&](const Props&, const Props&) { ++calls; });
    // Listening builds derived at once, which is why builds is 1 before the change, and keeps it
    // held so that later changes rebuild it.
    auto derivedSub = container.listen(derived, [](const int&, const int&) {});
    ASSERT_EQ(builds, 1);
    GetParam().change(*container.notifier(propsProvider));
    EXPECT_EQ(calls, GetParam().expectedCalls);
    // Each heard change costs one rebuild, even when only b changed and derived reads just a:
    // watch follows the whole record, not the field taken from it.
    EXPECT_EQ(builds, 1 + GetParam().expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Container, ChangeRules,
    ::testing::Values(ChangeCase{"SetEqualRecord",
                                 [](PropsNotifier& n) {
                                     n.setState(Props{1, "x"});
                                 },
                                 0},
                      ChangeCase{"SetChangedRecord",
                                 [](PropsNotifier& n) {
                                     n.setState(Props{1, "y"});
                                 },
                                 1},
                      ChangeCase{"UpdateWithEqualCopy",
                                 [](PropsNotifier& n) { n.update([](Props p) { return p; }); }, 0},
                      ChangeCase{"UpdateChangingOneField",
                                 [](PropsNotifier& n) {
                                     n.update([](Props p) {
                                         p.a = 2;
                                         return p;
                                     });
                                 },
                                 1},
                      ChangeCase{"TwoUpdatesBackToTheSame",
                                 [](PropsNotifier& n) {
                                     // These are two changes, not one: a goes from 1 to 5 and back
                                     // to 1. Each step differs from the state just before it, so
                                     // both are heard although the end equals the start.
                                     n.update([](Props p) {
                                         p.a = 5;
                                         return p;
                                     });
                                     n.update([](Props p) {
                                         p.a = 1;
                                         return p;
                                     });
                                 },
                                 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Container, ListenerGetsPreviousAndNext) {
    ProviderContainer container;
    std::vector<std::pair<int, int>> seen;
    auto sub = container.listen(counterProvider,
                                [&](const int& p, const int& n) { seen.emplace_back(p, n); });
    container.notifier(counterProvider)->setState(3);
    // Setting 3 a second time is no change, so the log goes from {0, 3} straight to {3, 4}.
    container.notifier(counterProvider)->setState(3);
    container.notifier(counterProvider)->setState(4);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 3}, {3, 4}}));
    sub.close();
    container.notifier(counterProvider)->setState(5);
    EXPECT_EQ(seen.size(), 2u);
}

// Each call of the family with an argument makes a new provider value, and equality and hash must
// lead equal ones to the same state. Both members are listened to, because this family is
// auto-dispose.
TEST(Container, FamilyMembersWithEqualArgumentsShareOneState) {
    ProviderContainer container;
    auto sub1 = container.listen(taggedProvider(1), [](const QString&, const QString&) {});
    auto sub2 = container.listen(taggedProvider(2), [](const QString&, const QString&) {});
    container.notifier(taggedProvider(1))->setState("one");
    EXPECT_EQ(container.read(taggedProvider(1)), "one");
    EXPECT_EQ(container.read(taggedProvider(2)), "seed-2");
    EXPECT_TRUE(taggedProvider(7) == taggedProvider(7));
    EXPECT_FALSE(taggedProvider(7) == taggedProvider(8));
    // The same argument in another family must be another key, or the two families would share
    // state.
    EXPECT_FALSE(taggedProvider(7).key() == keptTaggedProvider(7).key());
    EXPECT_EQ(taggedProvider(7).hash(), taggedProvider(7).hash());
    EXPECT_EQ(taggedProvider(7).toString(), "taggedProvider(7)");
    EXPECT_EQ(taggedProvider.toString(), "taggedProvider");
}

TEST(Container, AutoDisposeDropsToTheSeedOnceUnheld) {
    // The override is also what a dropped provider starts from again, so 7 comes back below and
    // not the 0 from Counter's build.
    ProviderContainer container({autoCounterProvider.overrideWithValue(7)});
    // Only read: nothing holds it, so the next turn drops it.
    container.notifier(autoCounterProvider)->setState(9);
    EXPECT_EQ(container.read(autoCounterProvider), 9);
    turnEventLoop();
    // exists has to be asked before the read, since the read builds the state again.
    EXPECT_FALSE(container.exists(autoCounterProvider));
    EXPECT_EQ(container.read(autoCounterProvider), 7);

    // Held by a listener: it keeps its value across turns, and goes after the listener.
    auto sub = container.listen(autoCounterProvider, [](const int&, const int&) {});
    container.notifier(autoCounterProvider)->setState(11);
    turnEventLoop();
    EXPECT_EQ(container.read(autoCounterProvider), 11);
    sub.close();
    turnEventLoop();
    EXPECT_EQ(container.read(autoCounterProvider), 7);
}

// No subscription is opened here, so only the absence of the auto-dispose flag keeps both values
// over the turn.
TEST(Container, KeepAliveKeepsItsValueUnheld) {
    ProviderContainer container;
    container.notifier(counterProvider)->setState(4);
    container.notifier(keptTaggedProvider(3))->setState("kept");
    turnEventLoop();
    EXPECT_EQ(container.read(counterProvider), 4);
    EXPECT_EQ(container.read(keptTaggedProvider(3)), "kept");
}

TEST(Container, WatchedAutoDisposeLivesAsLongAsItsWatcher) {
    ProviderContainer container;
    // sum has to be auto-dispose itself. If it were kept, it would go on watching the counter and
    // hold that too after the listener has gone.
    const Provider<int> sum(
        "sum", [](Ref& ref) { return ref.watch(autoCounterProvider) + 1; }, true);
    auto sub = container.listen(sum, [](const int&, const int&) {});
    container.notifier(autoCounterProvider)->setState(5);
    turnEventLoop();
    EXPECT_EQ(container.read(sum), 6);
    EXPECT_TRUE(container.exists(autoCounterProvider));
    // The listener held sum and sum held the counter, so closing this one subscription lets both
    // go.
    sub.close();
    turnEventLoop();
    EXPECT_FALSE(container.exists(sum));
    EXPECT_FALSE(container.exists(autoCounterProvider));
}

TEST(Container, DroppedNotifierNoLongerChangesAnything) {
    ProviderContainer container;
    // The handle keeps the notifier object usable after the container has dropped its state. Code
    // that holds one across turns can ask mounted whether its changes still count.
    auto n = container.notifier(autoCounterProvider);
    EXPECT_TRUE(n->mounted());
    turnEventLoop();
    EXPECT_FALSE(n->mounted());
    n->setState(3); // harmless
    // This read builds a new state with 0; the 3 sent to the old notifier must not turn up in it.
    EXPECT_EQ(container.read(autoCounterProvider), 0);
}

// A diamond: a → b, a → c, (b, c) → d. One change of a rebuilds b, c and d once each, d after
// both, and every listener is told after the rebuilds, the source first.
TEST(Container, FunctionalProvidersRebuildOncePerChangeInDependencyOrder) {
    ProviderContainer container;
    Trace trace;
    const Provider<int> b("b", [&](Ref& ref) {
        trace.add("build b");
        return ref.watch(counterProvider) * 2;
    });
    const Provider<int> c("c", [&](Ref& ref) {
        trace.add("build c");
        return ref.watch(counterProvider) * 3;
    });
    const Provider<int> d("d", [&](Ref& ref) {
        trace.add("build d");
        return ref.watch(b) + ref.watch(c);
    });
    auto subD = container.listen(d, [&](const int&, const int& n) {
        trace.add("listen d " + std::to_string(n));
        // The whole graph is settled when a listener runs.
        EXPECT_EQ(container.read(b) + container.read(c), n);
    });
    // This listener is opened after the one on d and still has to hear first, because the order
    // follows the depth in the graph and not the order of subscribing.
    auto subA = container.listen(counterProvider, [&](const int&, const int& n) {
        trace.add("listen a " + std::to_string(n));
    });
    // Listening to d has already built b, c and d once. Clear those entries so the log holds only
    // the change.
    trace.events.clear();
    container.notifier(counterProvider)->setState(1);
    // d arrives at 1 * 2 + 1 * 3 = 5. If it were rebuilt as soon as b was done, it would give 2 +
    // 0 = 2 first and need a second build, which the size check would catch.
    const std::vector<std::string> expected{"build b", "build c", "build d", "listen a 1",
                                            "listen d 5"};
    // b and c share a depth; either may run first.
    ASSERT_EQ(trace.events.size(), expected.size());
    EXPECT_EQ(trace.events[2], "build d");
    EXPECT_EQ(trace.events[3], "listen a 1");
    EXPECT_EQ(trace.events[4], "listen d 5");
}

TEST(Container, FunctionalProviderThatComputesAnEqualValueTellsNobody) {
    ProviderContainer container;
    int builds = 0;
    const Provider<bool> positive("positive", [&](Ref& ref) {
        ++builds;
        return ref.watch(counterProvider) > 0;
    });
    int calls = 0;
    auto sub = container.listen(positive, [&](const bool&, const bool&) { ++calls; });
    container.notifier(counterProvider)->setState(1);
    container.notifier(counterProvider)->setState(2);
    // The first build gives false, 1 turns it to true and 2 leaves it true: three builds but a
    // single call.
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(calls, 1);
}

TEST(Container, ChangeMadeByAListenerIsSpreadInTheSameWave) {
    ProviderContainer container;
    auto sub = container.listen(counterProvider, [&](const int&, const int& n) {
        container.notifier(keptTaggedProvider(1))->setState(QString::number(n));
    });
    QString last;
    auto sub2 = container.listen(keptTaggedProvider(1),
                                 [&](const QString&, const QString& n) { last = n; });
    // The listener's own setState is fully spread before this call returns, so last is set without
    // a turn of the event loop.
    container.notifier(counterProvider)->setState(8);
    EXPECT_EQ(last, "8");
}

// Changes made within one wave reach each listener once, in order, each with the value before
// and after it.
TEST(Container, ChangesWithinOneWaveAreToldInOrder) {
    ProviderContainer container;
    auto sub = container.listen(counterProvider, [&](const int&, const int& n) {
        auto tagged = container.notifier(keptTaggedProvider(1));
        tagged->setState(QStringLiteral("x%1").arg(n));
        tagged->setState(QStringLiteral("y%1").arg(n));
    });
    std::vector<std::pair<QString, QString>> seen;
    auto sub2 = container.listen(keptTaggedProvider(1), [&](const QString& p, const QString& n) {
        seen.emplace_back(p, n);
    });
    container.notifier(counterProvider)->setState(8);
    // The pair for the first change must carry "x8", although the state is already "y8" when it is
    // told. The values therefore have to be kept for each change and not read from the state at
    // delivery.
    EXPECT_EQ(seen, (std::vector<std::pair<QString, QString>>{{"seed-1", "x8"}, {"x8", "y8"}}));
}

// A listener may close itself or another, or open one, while it is told: the closed ones hear
// nothing more, the new one hears from the next change on.
TEST(Container, ListenersChangedWhileTheyAreTold) {
    ProviderContainer container;
    std::vector<std::string> heard;
    // Declared ahead of the callbacks, because the first one closes and assigns these while it
    // runs.
    ProviderSubscription first;
    ProviderSubscription second;
    ProviderSubscription third;
    first = container.listen(counterProvider, [&](const int&, const int& n) {
        heard.push_back("first " + std::to_string(n));
        // The lines below still use the captures, so closing a subscription from its own callback
        // must not destroy the running function.
        first.close();
        second.close();
        third = container.listen(counterProvider, [&](const int&, const int& m) {
            heard.push_back("third " + std::to_string(m));
        });
    });
    second = container.listen(counterProvider, [&](const int&, const int& n) {
        heard.push_back("second " + std::to_string(n));
    });
    container.notifier(counterProvider)->setState(1);
    container.notifier(counterProvider)->setState(2);
    // At 1 the first listener closes the second before its turn comes, and the third is too new
    // for the change under way. At 2 only the third is left.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "third 2"}));
}

// A provider whose build watches other providers from one run to the next is rebuilt by the
// ones it watched last, once per change however often it watched one, and lets go of the rest.
TEST(Container, RebuildFollowsWhatTheLastBuildWatched) {
    ProviderContainer container;
    const NotifierProvider<Counter> flag("flag");
    int builds = 0;
    const Provider<int> mixed("mixed", [&](Ref& ref) {
        ++builds;
        if (ref.watch(flag) == 0) {
            return ref.watch(autoCounterProvider) + ref.watch(counterProvider) +
                   ref.watch(autoCounterProvider);
        }
        return ref.watch(counterProvider) + ref.watch(flag);
    });
    auto sub = container.listen(mixed, [](const int&, const int&) {});
    container.notifier(autoCounterProvider)->setState(1);
    container.notifier(counterProvider)->setState(10);
    // The auto-dispose counter is 1 and is added twice: 1 + 10 + 1 = 12. One build on listening
    // and one for each of the two changes make 3.
    EXPECT_EQ(container.read(mixed), 12);
    EXPECT_EQ(builds, 3);

    container.notifier(flag)->setState(1);
    // The flag switches the build to its second branch: 10 + 1 = 11. That run no longer watches
    // the auto-dispose counter.
    EXPECT_EQ(container.read(mixed), 11);
    EXPECT_EQ(builds, 4);
    // Nobody watches this counter any more, so the change rebuilds nothing and the next turn drops
    // the state.
    container.notifier(autoCounterProvider)->setState(2);
    EXPECT_EQ(builds, 4);
    turnEventLoop();
    EXPECT_FALSE(container.exists(autoCounterProvider));
    container.notifier(counterProvider)->setState(20);
    EXPECT_EQ(container.read(mixed), 21);
    EXPECT_EQ(builds, 5);

    // Back to the first order: it watches the dropped provider afresh.
    container.notifier(flag)->setState(0);
    // The dropped counter starts from 0 and not from its last value 2, so the sum is 0 + 20 + 0 =
    // 20. With 3 it becomes 3 + 20 + 3 = 26, which shows that it is watched again.
    EXPECT_EQ(container.read(mixed), 20);
    container.notifier(autoCounterProvider)->setState(3);
    EXPECT_EQ(container.read(mixed), 26);
    EXPECT_EQ(builds, 7);
}

TEST(Container, NestedScopeOverridesOneProviderAndSharesTheRest) {
    ProviderContainer root;
    root.notifier(counterProvider)->setState(1);
    {
        // The dialog container refers to root as its parent, so root must outlive it; the inner
        // block sees to that.
        ProviderContainer dialog({propsProvider.overrideWithValue(Props{42, "dialog"})}, &root);
        EXPECT_EQ(dialog.read(propsProvider).a, 42);
        EXPECT_EQ(root.read(propsProvider).a, 0);
        // Not overridden: one state for both.
        dialog.notifier(counterProvider)->setState(2);
        EXPECT_EQ(root.read(counterProvider), 2);
        int heard = 0;
        auto sub = dialog.listen(counterProvider, [&](const int&, const int&) { ++heard; });
        root.notifier(counterProvider)->setState(3);
        EXPECT_EQ(heard, 1);
    }
    // The dialog and its listener are gone by now, and a change in root must not reach for either
    // of them.
    root.notifier(counterProvider)->setState(4);
    EXPECT_EQ(root.read(counterProvider), 4);
}

TEST(Container, BuildErrorReachesTheReader) {
    ProviderContainer container;
    // The return type has to be spelled out, since a lambda that only throws would be deduced to
    // return void.
    const Provider<int> failing("failing", [](Ref&) -> int { throw StateError("no holder"); });
    EXPECT_THROW(container.read(failing), StateError);
}

TEST(Container, ThrowingListenerDoesNotSpoilLaterChanges) {
    ProviderContainer container;
    auto bad = container.listen(counterProvider, [](const int&, const int& n) {
        if (n == 1) {
            throw StateError("listener");
        }
    });
    int heard = 0;
    auto good = container.listen(counterProvider, [&](const int&, const int&) { ++heard; });
    // The exception leaves through setState and ends the wave before the good listener is told.
    // Only the 2 is heard, which shows that the broken wave does not block the next one.
    EXPECT_THROW(container.notifier(counterProvider)->setState(1), StateError);
    container.notifier(counterProvider)->setState(2);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(container.read(counterProvider), 2);
}

TEST(Container, SubscriptionOutlivingItsContainerClosesHarmlessly) {
    // Declared outside the block so that it outlives the container. close must cope with a
    // container that is gone, and the destructor then meets a subscription already closed.
    ProviderSubscription sub;
    {
        ProviderContainer container;
        sub = container.listen(counterProvider, [](const int&, const int&) {});
    }
    sub.close();
}

} // namespace
} // namespace app
