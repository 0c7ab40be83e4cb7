// The view state of a large profile while a delay test runs: 5,000 proxies in 50 groups, every
// proxy's delayProvider and every group's selectedProxyNameProvider watched (as the cards and
// group headers of the proxies page do). One iteration is 5,000 delay results, one per proxy,
// and one group refresh from the core that only moves its current choices.
//
// The plain code does the same work by hand: the same delay map updated entry by entry, each
// card's delay looked up again and its callback called when it changed, and after the refresh
// the delay targets worked out once (one index of the groups), every card's target looked up in
// them and every group's choice computed again.
// The ratio is printed after the runs; the goal is at most 4.

#include "models/proxy_selection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/database/profiles.h"
#include "providers/state/selection_state.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 50;
constexpr int kPerGroup = 100;
const QString kUrl = QStringLiteral("https://www.gstatic.com/generate_204");

QString proxyName(int i) {
    return QStringLiteral("proxy %1").arg(i, 4, 10, QLatin1Char('0'));
}

QString groupName(int g) {
    return QStringLiteral("group %1").arg(g, 2, 10, QLatin1Char('0'));
}

// The core's groups; shift moves every group's current choice.
std::vector<app::Group> coreGroups(int shift) {
    std::vector<app::Group> groups;
    for (int g = 0; g < kGroups; ++g) {
        app::Group group;
        group.name = groupName(g);
        group.type = g % 2 ? app::GroupType::URLTest : app::GroupType::Selector;
        for (int m = 0; m < kPerGroup; ++m) {
            group.all.push_back({proxyName(g * kPerGroup + m), QStringLiteral("ss"), {}});
        }
        group.now = proxyName(g * kPerGroup + shift % kPerGroup);
        groups.push_back(std::move(group));
    }
    return groups;
}

app::Profile profile() {
    app::Profile p;
    p.id = 1;
    for (int g = 0; g < kGroups; g += 4) {
        p.selectedMap.insert(groupName(g), proxyName(g * kPerGroup + 1));
    }
    return p;
}

void BM_ViewStateThroughContainer(benchmark::State& state) {
    app::ProviderContainer container({app::databaseProvider.overrideWithValue(nullptr),
                                      app::profilesProvider.overrideWithValue({profile()}),
                                      app::currentProfileIdProvider.overrideWithValue(1)});
    container.notifier(app::groupsProvider)->setState(coreGroups(0));
    int64_t told = 0;
    std::vector<app::ProviderSubscription> cards;
    for (int i = 0; i < kGroups * kPerGroup; ++i) {
        cards.push_back(container.listen(app::delayProvider({proxyName(i), std::nullopt}),
                                         [&](const auto&, const auto&) { ++told; }));
    }
    for (int g = 0; g < kGroups; ++g) {
        cards.push_back(container.listen(app::selectedProxyNameProvider(groupName(g)),
                                         [&](const auto&, const auto&) { ++told; }));
    }
    auto delays = container.notifier(app::delayDataSourceProvider);
    auto groups = container.notifier(app::groupsProvider);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kGroups * kPerGroup; ++i) {
            delays->setDelay({proxyName(i), kUrl, round * 10 + i % 7});
        }
        groups->setState(coreGroups(round));
    }
    benchmark::DoNotOptimize(told);
}
BENCHMARK(BM_ViewStateThroughContainer)->Unit(benchmark::kMillisecond);

void BM_ViewStatePlain(benchmark::State& state) {
    const app::OrderedMap<QString, QString> selected = profile().selectedMap;
    std::vector<app::Group> groups = coreGroups(0);
    app::DelayMap delays;
    int64_t told = 0;
    const std::function<void()> callback = [&] { ++told; };
    // Each card: its proxy, the target its delay is read for, and what it shows.
    struct Card {
        QString proxy;
        app::SelectedProxyState target;
        std::optional<int64_t> delay;
    };
    std::vector<Card> cards;
    {
        const app::DelayTargets targets(groups, selected);
        for (int i = 0; i < kGroups * kPerGroup; ++i) {
            cards.push_back({proxyName(i), targets.target(proxyName(i)), std::nullopt});
        }
    }
    std::vector<std::optional<QString>> choices(kGroups);
    const auto lookup = [&](const Card& card) -> std::optional<int64_t> {
        const auto* byProxy = delays.find(card.target.testUrl.value_or(kUrl));
        const auto* delay = byProxy ? byProxy->find(card.target.proxyName) : nullptr;
        return delay ? *delay : std::nullopt;
    };
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kGroups * kPerGroup; ++i) {
            const QString name = proxyName(i);
            auto* byProxy = delays.find(kUrl);
            if (!byProxy) {
                delays.insert(kUrl, {});
                byProxy = delays.find(kUrl);
            }
            byProxy->insert(name, round * 10 + i % 7);
            Card& card = cards[size_t(i)];
            const auto delay = lookup(card);
            if (delay != card.delay) {
                card.delay = delay;
                callback();
            }
        }
        groups = coreGroups(round);
        const app::DelayTargets targets(groups, selected);
        for (Card& card : cards) {
            card.target = targets.target(card.proxy);
            const auto delay = lookup(card);
            if (delay != card.delay) {
                card.delay = delay;
                callback();
            }
        }
        for (int g = 0; g < kGroups; ++g) {
            const app::Group* group = app::getGroup(groups, groupName(g));
            std::optional<QString> choice;
            if (group) {
                choice = group->getCurrentSelectedName(selected.value(groupName(g)));
            }
            if (choice != choices[size_t(g)]) {
                choices[size_t(g)] = choice;
                callback();
            }
        }
    }
    benchmark::DoNotOptimize(told);
}
BENCHMARK(BM_ViewStatePlain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("view state through the container / plain", "BM_ViewStateThroughContainer",
                   "BM_ViewStatePlain", 4);
    benchmark::Shutdown();
    return 0;
}
