/*
 * Drives the app's state providers through a ProviderContainer: values are seeded by overrides,
 * changed through notifiers, and checked by reading them back or by counting what a listener was
 * told. Who is listening matters as much as what is written, since a provider that nothing holds
 * and that is not kept alive returns to its starting value after a turn of the event loop. Tests
 * therefore keep subscriptions in locals and call turnEventLoop where that reset may happen. The
 * loading scenarios run on a clock moved by hand, while log entries are dated from the real one.
 * Each test builds its own containers, so no state passes between tests.
 */
#include "common/base/datetime.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/overrides.h"
#include "providers/state/layout.h"
#include "providers_test_support.h"
#include "support/async.h"

#include <QCoreApplication>
#include <QDateTime>
#include <gtest/gtest.h>
#include <map>

namespace app {
namespace {

using test::ClockedContainer;
using test::turnEventLoop;

// ---- settings ----

TEST(Settings, ChangingOneFieldGivesOneNewConfigWithEverythingElseKept) {
    // The id 5 and the port 7777 differ from the defaults, so a change that rebuilt the config
    // from defaults and not from the current values would show in the comparison with expected.
    Config stored;
    stored.currentProfileId = 5;
    stored.patchClashConfig.mixedPort = 7777;
    ProviderContainer container(buildConfigOverrides(stored));
    std::vector<Config> seen;
    // Each publication of the whole config is recorded, so the length of seen is the number of
    // publications and its last entry is the newest document.
    auto sub = container.listen(configProvider,
                                [&](const Config&, const Config& next) { seen.push_back(next); });
    EXPECT_EQ(container.read(configProvider), stored);

    container.notifier(appSettingProvider)->update([](AppSettingProps p) {
        p.openLogs = !p.openLogs;
        return p;
    });
    // One changed field must give exactly one publication, and the size has to be asserted before
    // seen[0] is read.
    ASSERT_EQ(seen.size(), 1u);
    Config expected = stored;
    expected.appSettingProps.openLogs = !stored.appSettingProps.openLogs;
    EXPECT_EQ(seen[0], expected);

    // An equal copy: no new document.
    container.notifier(appSettingProvider)->update([](AppSettingProps p) { return p; });
    // The profile id is 5 already, so setting it again counts as no change, just like the equal
    // copy above.
    container.notifier(currentProfileIdProvider)->setState(5);
    EXPECT_EQ(seen.size(), 1u);

    container.notifier(currentProfileIdProvider)->setState(9);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].currentProfileId, 9);
    // Held by configProvider's listener, the settings keep their values, not their seeds.
    turnEventLoop();
    EXPECT_EQ(container.read(configProvider).currentProfileId, 9);
    EXPECT_EQ(container.read(configProvider).appSettingProps.openLogs,
              !stored.appSettingProps.openLogs);
}

TEST(Settings, UnheldSettingFallsBackToItsSeed) {
    Config stored;
    stored.overrideDns = true;
    ProviderContainer container(buildConfigOverrides(stored));
    // Nobody listens to this provider, so the written false lives only until the next turn. The
    // read after it builds the provider anew from its seed, true. An override from
    // buildConfigOverrides is thus a starting value, not a fixed one.
    container.notifier(overrideDnsProvider)->setState(false);
    turnEventLoop();
    EXPECT_TRUE(container.read(overrideDnsProvider));
    // The window settings are kept alive in their own right.
    container.notifier(windowSettingProvider)->update([](WindowProps p) {
        p.top = 10;
        return p;
    });
    // The same steps as for the DNS flag, with the opposite result: the written value outlives the
    // turn without a listener.
    turnEventLoop();
    EXPECT_EQ(container.read(windowSettingProvider).top, 10);
}

TEST(Settings, WithoutOverridesTheDefaultsShow) {
    ProviderContainer container;
    // With no overrides each setting comes from its own build, so this pins the defaults. The
    // profile id and the DAV settings must be absent altogether, not present with empty content.
    const Config& config = container.read(configProvider);
    EXPECT_EQ(config.currentProfileId, std::nullopt);
    EXPECT_EQ(config.davProps, std::nullopt);
    EXPECT_FALSE(config.overrideDns);
    EXPECT_TRUE(config.hotKeyActions.empty());
    EXPECT_TRUE(config.excludeSSIDs.isEmpty());
    EXPECT_EQ(config.patchClashConfig.mixedPort, 7890);
    EXPECT_EQ(config.windowProps, WindowProps{});
}

// ---- overrides ----

TEST(Overrides, BothListsHaveTheirProvidersInOrder) {
    // The order here has to match the order in which buildAppStateOverrides lists its entries, as
    // the two are compared index by index. A provider added there needs its place in this list and
    // a new count below.
    const std::vector<const ProviderBase*> app{&initProvider,
                                               &backBlockProvider,
                                               &currentPageLabelProvider,
                                               &packagesProvider,
                                               &sortNumProvider,
                                               &viewSizeProvider,
                                               &sideWidthProvider,
                                               &delayDataSourceProvider,
                                               &groupsProvider,
                                               &checkIpNumProvider,
                                               &systemBrightnessProvider,
                                               &runTimeProvider,
                                               &providersProvider,
                                               &localIpProvider,
                                               &requestsProvider,
                                               &versionProvider,
                                               &logsProvider,
                                               &trafficsProvider,
                                               &totalTrafficProvider,
                                               &realTunEnableProvider,
                                               &systemUiOverlayStyleStateProvider,
                                               &coreStatusProvider};
    const std::vector<const ProviderBase*> config{
        &appSettingProvider,          &windowSettingProvider,    &vpnSettingProvider,
        &networkSettingProvider,      &themeSettingProvider,     &currentProfileIdProvider,
        &davSettingProvider,          &overrideDnsProvider,      &hotKeyActionsProvider,
        &proxiesStyleSettingProvider, &patchClashConfigProvider, &excludeSSIDsProvider};
    const auto appOverrides = buildAppStateOverrides(AppState::initial(Brightness::light, 10));
    const auto configOverrides = buildConfigOverrides(Config{});
    // The counts are asserted before the loops, which index the overrides by the length of the
    // expected lists. A shorter override list would otherwise be read past its end.
    ASSERT_EQ(appOverrides.size(), 22u);
    ASSERT_EQ(configOverrides.size(), 12u);
    for (size_t i = 0; i < app.size(); ++i) {
        // The provider's name is added to the message because a failed EXPECT_TRUE on two keys
        // would not say which entry is out of place.
        EXPECT_TRUE(appOverrides[i].key() == app[i]->key()) << app[i]->name().toStdString();
    }
    for (size_t i = 0; i < config.size(); ++i) {
        EXPECT_TRUE(configOverrides[i].key() == config[i]->key())
            << config[i]->name().toStdString();
    }
}

TEST(Overrides, SeedsAreTheStartUpValues) {
    auto overrides = buildAppStateOverrides(AppState::initial(Brightness::light, 10));
    // Both lists go into one container, as their providers do not overlap: one holds the runtime
    // state, the other the stored settings.
    std::ranges::move(buildConfigOverrides(Config{}), std::back_inserter(overrides));
    ProviderContainer container(std::move(overrides));
    // The values checked here are chosen to differ from the bare builds below: connecting against
    // disconnected, light against dark, a log maximum of 1000 against 0. If the seeds were
    // ignored, these checks would fail.
    EXPECT_EQ(container.read(coreStatusProvider), CoreStatus::connecting);
    EXPECT_EQ(container.read(systemBrightnessProvider), Brightness::light);
    EXPECT_EQ(container.read(versionProvider), 10);
    EXPECT_EQ(container.read(logsProvider).maxLength(), 1000);
    EXPECT_EQ(container.read(requestsProvider).maxLength(), 1000);
    EXPECT_EQ(container.read(trafficsProvider).maxLength(), 30);
    // Not seeded: the loading indicators start from their build.
    EXPECT_FALSE(container.read(loadingProvider(LoadingTag::profiles)));
    // Without the seeds the builds give what they give.
    ProviderContainer bare;
    EXPECT_EQ(bare.read(coreStatusProvider), CoreStatus::disconnected);
    EXPECT_EQ(bare.read(systemBrightnessProvider), Brightness::dark);
    // An unseeded log list has a maximum of 0, which is why the log tests further down seed the
    // list before they add to it.
    EXPECT_EQ(bare.read(logsProvider).maxLength(), 0);
}

// ---- flags ----

TEST(Flags, CheckIpNumAddReturnsTheValueBeforeAndTellsOncePerCall) {
    ProviderContainer container;
    int calls = 0;
    auto sub =
        container.listen(checkIpNumProvider, [&](const int64_t&, const int64_t&) { ++calls; });
    // The returned number is the value before the increment: the first call gives 0 and leaves 1,
    // the second gives 1 and leaves 2.
    EXPECT_EQ(container.notifier(checkIpNumProvider)->add(), 0);
    EXPECT_EQ(container.read(checkIpNumProvider), 1);
    EXPECT_EQ(container.notifier(checkIpNumProvider)->add(), 1);
    EXPECT_EQ(calls, 2);
}

TEST(Flags, SamePageAndTwoBackBlocks) {
    ProviderContainer container;
    int calls = 0;
    auto sub = container.listen(currentPageLabelProvider,
                                [&](const PageLabel&, const PageLabel&) { ++calls; });
    // The dashboard is the starting page, so choosing it again tells the listener nothing. Only
    // the move to the profiles page counts.
    container.notifier(currentPageLabelProvider)->setState(PageLabel::dashboard);
    EXPECT_EQ(calls, 0);
    container.notifier(currentPageLabelProvider)->toProfiles();
    EXPECT_EQ(calls, 1);

    auto block = container.notifier(backBlockProvider);
    block->backBlock();
    block->backBlock();
    // Two blocks are undone by one unblock. With a counter the value would still be true after
    // this line.
    block->unBackBlock(); // a flag, not a count
    EXPECT_FALSE(container.read(backBlockProvider));
}

TEST(Flags, RealTunEnableKeepsItsValueWithoutAWatcher) {
    // The live update reads it with nobody watching: it must still say TUN is on.
    ProviderContainer container(buildAppStateOverrides(AppState::initial(Brightness::dark, 0)));
    EXPECT_FALSE(container.read(realTunEnableProvider));
    container.notifier(realTunEnableProvider)->setState(true);
    // The turn is what would drop an unwatched provider. The seed is false, so a true read
    // afterwards proves that the written value was kept.
    turnEventLoop();
    EXPECT_TRUE(container.read(realTunEnableProvider));
}

TEST(Flags, PerKeyFamiliesForgetWhenTheirScreenGoes) {
    ProviderContainer container;
    {
        // The subscription lives only inside this block and holds the proxies query alone. The
        // items and the updating keys are written without any listener.
        auto sub = container.listen(queryProvider(QueryTag::proxies),
                                    [](const QString&, const QString&) {});
        container.notifier(queryProvider(QueryTag::proxies))->setState("hk");
        container.notifier(itemsProvider("rules"))->update([](QSet<QString> s) {
            s.insert("1");
            return s;
        });
        container.notifier(updatingKeysProvider)->set("profile_1", true);
        // A turn while the listener is still there: the query must survive it, which shows that
        // the later loss comes from the closed subscription and not from the turn itself.
        turnEventLoop();
        EXPECT_EQ(container.read(queryProvider(QueryTag::proxies)), "hk");
    }
    // The subscription is gone now, and this turn lets the container drop what nobody holds. The
    // reads after it build every value afresh.
    turnEventLoop();
    EXPECT_EQ(container.read(queryProvider(QueryTag::proxies)), "");
    EXPECT_TRUE(container.read(itemsProvider("rules")).isEmpty());
    EXPECT_FALSE(container.read(isUpdatingProvider("profile_1")));
    // The text form names the family and its argument, with the enum value written as its name and
    // not as a number.
    EXPECT_EQ(queryProvider(QueryTag::proxies).toString(), "queryProvider(QueryTag.proxies)");
    EXPECT_EQ(loadingProvider(LoadingTag::backup_restore).toString(),
              "loadingProvider(LoadingTag.backup_restore)");
}

// The runs under way are one set that a long list follows with one listener; a run's start or
// end reaches the readers of its own key and no other, and a repeated mark is no change.
TEST(Flags, ARunReachesOnlyTheReadersOfItsKey) {
    ProviderContainer container;
    std::vector<QSet<QString>> sets;
    // This listener sees the whole set, while the readers below each follow one key. Comparing the
    // two shows that a change of the set is passed on only where a key's own answer changes.
    const auto all = container.listen(
        updatingKeysProvider,
        [&](const QSet<QString>&, const QSet<QString>& next) { sets.push_back(next); });
    std::map<QString, std::vector<bool>> heard;
    // The subscriptions are collected here so that they outlast the loop; one held in a loop local
    // would close at the end of its pass.
    std::vector<ProviderSubscription> readers;
    for (const QString key : {"profile_1", "profile_2", "provider_a"}) {
        readers.push_back(
            container.listen(isUpdatingProvider(key),
                             [&heard, key](const bool&, bool now) { heard[key].push_back(now); }));
    }
    auto keys = container.notifier(updatingKeysProvider);
    keys->set("profile_2", true);
    // The key is in the set already, so this publishes nothing, and neither does removing the
    // absent profile_1 at the end.
    keys->set("profile_2", true);
    keys->set("provider_a", true);
    keys->set("profile_2", false);
    keys->set("profile_1", false);

    EXPECT_EQ(heard["profile_1"], std::vector<bool>{});
    EXPECT_EQ(heard["profile_2"], (std::vector<bool>{true, false}));
    EXPECT_EQ(heard["provider_a"], std::vector<bool>{true});
    // The set changed while this reader was listening, yet it was built only once: a change to
    // other keys does not even make it compute again.
    EXPECT_EQ(container.buildCount(isUpdatingProvider("profile_1")), 1u);
    // Five calls but three changes: profile_2 added, provider_a added, profile_2 removed. Only
    // provider_a is left in the last set.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets.back(), QSet<QString>{"provider_a"});
    EXPECT_TRUE(container.read(isUpdatingProvider("provider_a")));
}

// One step of a loading scenario: at the given millisecond, an operation or a check.
struct LoadingStep {
    // Counted from the start of the scenario, not from the step before. The steps must be in
    // ascending order, since the test moves its clock by the difference.
    int atMs;
    enum { start, stop, expectOn, expectOff } what;
};

struct LoadingCase {
    // Becomes part of the generated test's name, so it must be unique in the suite and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<LoadingStep> steps;
};

class LoadingIndicator : public ::testing::TestWithParam<LoadingCase> {};

TEST_P(LoadingIndicator, StaysOnForAtLeastOneSecond) {
    ClockedContainer c;
    auto loading = c.container->notifier(loadingProvider(LoadingTag::profiles));
    int now = 0;
    for (const auto& step : GetParam().steps) {
        // The clock moves before the step is carried out, so a timer due at 1000 has already fired
        // when a check at 1000 reads the value. Steps at the same millisecond advance it by 0 and
        // run in the order listed.
        c.timers.advance(std::chrono::milliseconds(step.atMs - now));
        now = step.atMs;
        switch (step.what) {
        case LoadingStep::start:
            loading->start();
            break;
        case LoadingStep::stop:
            loading->stop();
            break;
        case LoadingStep::expectOn:
            EXPECT_TRUE(c.container->read(loadingProvider(LoadingTag::profiles))) << "at " << now;
            break;
        case LoadingStep::expectOff:
            EXPECT_FALSE(c.container->read(loadingProvider(LoadingTag::profiles))) << "at " << now;
            break;
        }
    }
    // Another tag is independent.
    EXPECT_FALSE(c.container->read(loadingProvider(LoadingTag::proxies)));
}

using S = LoadingStep;
// The indicator stays on for at least 1000 ms from its start. A stop at 300 takes effect at 1000,
// so it is on at 999 and off at 1000; a stop at 1500 acts at once. After a stop at 200, a start at
// 700 cancels the switch-off due at 1000. Two early stops followed by a start at 500 must not let
// an older timer end the newer run, so it is still on at 3000. A stop without a start leaves it
// off.
INSTANTIATE_TEST_SUITE_P(
    Flags, LoadingIndicator,
    ::testing::Values(LoadingCase{"StopAfter300",
                                  {{0, S::start},
                                   {300, S::stop},
                                   {300, S::expectOn},
                                   {999, S::expectOn},
                                   {1000, S::expectOff}}},
                      LoadingCase{"StopAfter1500",
                                  {{0, S::start}, {1500, S::stop}, {1500, S::expectOff}}},
                      LoadingCase{"RestartCancelsTheDelayedStop",
                                  {{0, S::start},
                                   {200, S::stop},
                                   {700, S::start},
                                   {1000, S::expectOn},
                                   {2699, S::expectOn},
                                   {2700, S::stop},
                                   {2700, S::expectOff}}},
                      LoadingCase{"OlderTimerFindsANewerStart",
                                  {{0, S::start},
                                   {200, S::stop},
                                   {300, S::stop},
                                   {500, S::start},
                                   {1000, S::expectOn},
                                   {3000, S::expectOn}}},
                      LoadingCase{"StopWithoutStart", {{0, S::stop}, {0, S::expectOff}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- runtime data ----

Log logAt(const QDateTime& when, const QString& text) {
    // The time goes into the entry as text formatted by showFull, in the form a log entry carries
    // it.
    return Log{LogLevel::info, text, showFull(when)};
}

TEST(RuntimeData, OldLogEntryIsNotKeptAndTakesOlderOnesWithIt) {
    ProviderContainer container(buildAppStateOverrides(AppState::initial(Brightness::dark, 0)));
    auto logs = container.notifier(logsProvider);
    const QDateTime now = QDateTime::currentDateTime();
    // The age limit lies between the two entries, at 299 and 400 seconds. The first is dated from
    // the real clock, so it grows older while the test runs.
    logs->add(logAt(now.addSecs(-299), "recent"));
    // Added last although it is older. Pruning that looked only at the front of the list would
    // stop at the recent entry and keep this one.
    logs->add(logAt(now.addSecs(-400), "stale"));
    ASSERT_EQ(container.read(logsProvider).size(), 1);
    EXPECT_EQ(container.read(logsProvider)[0].payload, "recent");
    EXPECT_EQ(container.read(logsProvider).maxLength(), 1000);

    // Pruning a list of recent entries publishes nothing.
    int calls = 0;
    auto sub = container.listen(logsProvider, [&](const auto&, const auto&) { ++calls; });
    logs->prune();
    EXPECT_EQ(calls, 0);
}

TEST(RuntimeData, ClearLogsEmptiesTheListEvenWhenThePersistentClearFails) {
    ProviderContainer container({persistentLogClearerProvider.overrideWithValue(
                                     PersistentLogClearerHolder{[]() -> QCoro::Task<void> {
                                         // The co_return after the throw is never reached, but it
                                         // makes the lambda a coroutine. The error is therefore
                                         // stored in the task and comes out when the task is
                                         // awaited, not when the lambda is called.
                                         throw StateError("disk gone");
                                         co_return;
                                     }}),
                                 logsProvider.overrideWithValue(FixedList<Log>(500))});
    auto logs = container.notifier(logsProvider);
    logs->add(Log::app("one"));
    // The error still reaches the caller, but the list in memory must be empty by then: a failed
    // clear of the persistent log does not bring the entries back.
    EXPECT_THROW(test::await(logs->clearLogs()), StateError);
    EXPECT_TRUE(container.read(logsProvider).isEmpty());
    // Clearing removes the entries and keeps the maximum of 500 that the list was seeded with.
    EXPECT_EQ(container.read(logsProvider).maxLength(), 500);
}

TEST(RuntimeData, RequestsKeepTheirMaximumAcrossReplacement) {
    ProviderContainer container(buildAppStateOverrides(AppState::initial(Brightness::dark, 0)));
    auto requests = container.notifier(requestsProvider);
    // The ids run from 0 to 1000, one more than the list can hold. The oldest, 0, falls out, and 1
    // becomes the first.
    for (int i = 0; i < 1001; ++i) {
        requests->addRequest(TrackerInfo{QString::number(i)});
    }
    EXPECT_EQ(container.read(requestsProvider).size(), 1000);
    EXPECT_EQ(container.read(requestsProvider)[0].id, "1");
    // A full setup replaces the list by one of 500.
    requests->setState(FixedList<TrackerInfo>(500));
    // The same overflow by one against the new list: ids 0 to 500 leave 500 entries beginning with
    // 1. The maximum belongs to the list that was set, not to the provider's seed of 1000.
    for (int i = 0; i < 501; ++i) {
        requests->addRequest(TrackerInfo{QString::number(i)});
    }
    EXPECT_EQ(container.read(requestsProvider).size(), 500);
    EXPECT_EQ(container.read(requestsProvider)[0].id, "1");
}

TEST(RuntimeData, ProvidersAndDelays) {
    ProviderContainer container;
    auto providers = container.notifier(providersProvider);
    providers->setState({ExternalProvider{"a"}, ExternalProvider{"b"}});
    // No provider is named c, so nothing is added and the size stays at 2. setProvider replaces an
    // entry but does not insert one.
    providers->setProvider(ExternalProvider{"c", "http"});
    EXPECT_EQ(container.read(providersProvider).size(), 2u);
    // The name matches the second entry, which is replaced in its place; the new type is therefore
    // found at index 1.
    providers->setProvider(ExternalProvider{"b", "http"});
    EXPECT_EQ(container.read(providersProvider)[1].type, "http");
    providers->setProvider(std::nullopt);

    int calls = 0;
    auto sub =
        container.listen(delayDataSourceProvider, [&](const auto&, const auto&) { ++calls; });
    auto delays = container.notifier(delayDataSourceProvider);
    delays->setDelay(Delay{"p", "u1", 10});
    // The same delay again is no change, so the listener has been called once after both lines.
    delays->setDelay(Delay{"p", "u1", 10});
    EXPECT_EQ(calls, 1);
    delays->setDelay(Delay{"q", "u2", std::nullopt}); // none stored already: nothing
    EXPECT_EQ(calls, 1);
    delays->setDelay(Delay{"q", "u2", 20});
    EXPECT_EQ(calls, 2);
    const DelayMap& map = container.read(delayDataSourceProvider);
    // The map is keyed first by the delay's second value, here u1, and then by its first, p.
    // Entries for different outer keys are kept side by side.
    EXPECT_EQ(map.value("u1").value("p"), 10);
    EXPECT_EQ(map.value("u2").value("q"), 20);
}

TEST(RuntimeData, TrafficSamplesAndClear) {
    ProviderContainer container(buildAppStateOverrides(AppState::initial(Brightness::dark, 0)));
    auto traffics = container.notifier(trafficsProvider);
    // One sample more than the maximum of 30, so the size stays at 30.
    for (int i = 0; i < 31; ++i) {
        traffics->addTraffic(Traffic{double(i), 0});
    }
    EXPECT_EQ(container.read(trafficsProvider).size(), 30);
    // Clearing must leave a list that can still take samples: the entries go and the maximum of 30
    // stays.
    traffics->clear();
    EXPECT_TRUE(container.read(trafficsProvider).isEmpty());
    EXPECT_EQ(container.read(trafficsProvider).maxLength(), 30);
}

} // namespace
} // namespace app
