// The provider container's cost on its busy paths, each against the plain work of the same
// changes in the same run:
// - 100,000 settings changes through update(), with configProvider watching and a QML-facing
//   singleton listening, against copying, comparing and joining the records by hand;
// - 100,000 appends to a 1,000-line bounded log list with the list model attached, against the
//   same bounded list alone (no age limit on either side);
// - 1,000 log lines appended through the log notifier (age limit included) to a list that keeps
//   1,000, with the list model attached, against the same lines appended by hand to a bounded list
//   of 1,000 with the same age check of each new line and a bare list model told of each row
//   added and dropped (the file the logger writes is logger_bench's);
// - one change reaching 250, 1,000 and 4,000 derived values that each have a listener, against Qt
//   signals doing the same;
// - one change heard by 1,000 listeners, and one change to each of 5,000 members of a family
//   (each listened to), against Qt signals.
// The ratios are printed after the runs.

#include "common/log/diagnostic_retention.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/overrides.h"
#include "providers/qml/logs_model.h"
#include "providers/qml/state_singletons.h"
#include "ratio_reporter.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>

namespace bench {

// A value with a change signal, as a Qt program would hold one.
class Value : public QObject {
    Q_OBJECT

public:
    int value = 0;
    void set(int next) {
        if (next != value) {
            value = next;
            emit changed(next);
        }
    }

signals:
    void changed(int value);
};

} // namespace bench

namespace {

using bench::Value;

constexpr int kChanges = 100'000;
const QString kUrls[2] = {QStringLiteral("http://127.0.0.1:1/a"),
                          QStringLiteral("http://127.0.0.1:1/b")};

void BM_SettingsThroughContainer(benchmark::State& state) {
    for (auto _ : state) {
        app::ProviderContainer container(app::buildConfigOverrides(app::Config{}));
        int64_t configs = 0;
        auto watcher = container.listen(app::configProvider,
                                        [&](const app::Config&, const app::Config&) { ++configs; });
        app::SettingsState settings(container);
        auto notifier = container.notifier(app::appSettingProvider);
        for (int i = 0; i < kChanges; ++i) {
            notifier->update([&](app::AppSettingProps p) {
                p.testUrl = kUrls[i % 2];
                return p;
            });
        }
        benchmark::DoNotOptimize(configs);
    }
}
BENCHMARK(BM_SettingsThroughContainer)->Unit(benchmark::kMillisecond);

void BM_SettingsPlain(benchmark::State& state) {
    for (auto _ : state) {
        app::AppSettingProps props;
        app::Config config;
        int64_t configs = 0;
        int64_t notifications = 0;
        const std::function<void(const app::Config&, const app::Config&)> listener =
            [&](const app::Config& previous, const app::Config& next) {
                ++configs;
                if (previous.appSettingProps.testUrl != next.appSettingProps.testUrl) {
                    ++notifications;
                }
            };
        for (int i = 0; i < kChanges; ++i) {
            app::AppSettingProps next = props;
            next.testUrl = kUrls[i % 2];
            if (next == props) {
                continue;
            }
            props = std::move(next);
            app::Config joined = config;
            joined.appSettingProps = props;
            if (!(joined == config)) {
                const app::Config previous = std::exchange(config, std::move(joined));
                listener(previous, config);
            }
        }
        benchmark::DoNotOptimize(configs);
        benchmark::DoNotOptimize(notifications);
    }
}
BENCHMARK(BM_SettingsPlain)->Unit(benchmark::kMillisecond);

QList<app::Log> lines(int count, const char* prefix) {
    QList<app::Log> items;
    for (int i = 0; i < count; ++i) {
        items.append(app::Log::app(
            QStringLiteral("%1 %2: dial tcp 127.0.0.1:443 ok").arg(QLatin1String(prefix)).arg(i)));
    }
    return items;
}

void BM_LogsThroughContainer(benchmark::State& state) {
    const auto seed = lines(1000, "seed");
    const auto added = lines(kChanges, "new");
    for (auto _ : state) {
        app::ProviderContainer container(
            {app::logsProvider.overrideWithValue(app::FixedList<app::Log>(1000, seed))});
        app::LogsModel model(container);
        auto logs = container.notifier(app::logsProvider);
        for (const app::Log& line : added) {
            app::FixedList<app::Log> next = logs->state();
            next.add(line);
            logs->setState(std::move(next));
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_LogsThroughContainer)->Unit(benchmark::kMillisecond);

void BM_LogsPlain(benchmark::State& state) {
    const auto seed = lines(1000, "seed");
    const auto added = lines(kChanges, "new");
    for (auto _ : state) {
        app::FixedList<app::Log> list(1000, seed);
        for (const app::Log& line : added) {
            app::FixedList<app::Log> next = list;
            next.add(line);
            list = std::move(next);
        }
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_LogsPlain)->Unit(benchmark::kMillisecond);

// 1,000 lines through Logs::add onto 1,000 kept lines, the model following.
void BM_LogLinesAppended(benchmark::State& state) {
    const auto seed = lines(1000, "seed");
    const auto added = lines(1000, "new");
    for (auto _ : state) {
        state.PauseTiming();
        {
            app::ProviderContainer container(
                {app::logsProvider.overrideWithValue(app::FixedList<app::Log>(1000, seed))});
            app::LogsModel model(container);
            auto logs = container.notifier(app::logsProvider);
            state.ResumeTiming();
            for (const app::Log& line : added) {
                logs->add(line);
            }
            state.PauseTiming();
            if (model.rowCount() != 1000) {
                state.SkipWithError("lines lost");
            }
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogLinesAppended)->Unit(benchmark::kMicrosecond);

// A bare list model over a bounded list, told of each row added and dropped as the log list's
// model is.
class PlainLogModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_items.size());
    }
    QVariant data(const QModelIndex& index, int) const override {
        return m_items[size_t(index.row())].payload;
    }
    void append(const app::Log& line, size_t keep) {
        if (m_items.size() >= keep) {
            beginRemoveRows({}, 0, 0);
            m_items.pop_front();
            endRemoveRows();
        }
        beginInsertRows({}, int(m_items.size()), int(m_items.size()));
        m_items.push_back(line);
        endInsertRows();
    }
    std::deque<app::Log> m_items;
};

// The same 1,000 lines by hand onto 1,000 kept ones: each new line's time checked against the
// five-minute limit, the oldest dropped when full, the model told.
void BM_LogLinesPlain(benchmark::State& state) {
    const auto seed = lines(1000, "seed");
    const auto added = lines(1000, "new");
    for (auto _ : state) {
        state.PauseTiming();
        {
            PlainLogModel model;
            model.m_items.assign(seed.begin(), seed.end());
            state.ResumeTiming();
            const int64_t cutoff = app::nowMicros() - app::kDiagnosticRetentionMicros;
            for (const app::Log& line : added) {
                const std::optional<int64_t> at = app::diagnosticLogTime(line);
                if (at && *at >= cutoff) {
                    model.append(line, 1000);
                }
            }
            state.PauseTiming();
            if (model.rowCount() != 1000) {
                state.SkipWithError("lines lost");
            }
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogLinesPlain)->Unit(benchmark::kMicrosecond);

class Count final : public app::Notifier<int> {
protected:
    int build(app::Ref&) override { return 0; }
};
const app::NotifierProvider<Count> sourceProvider("sourceProvider");
const app::ProviderFamily<int, int> derivedProvider("derivedProvider",
                                                    [](app::Ref& ref, const int& offset) {
                                                        return ref.watch(sourceProvider) + offset;
                                                    });

// One change of the source, heard by state.range(0) derived values and their listeners.
void BM_DerivedThroughContainer(benchmark::State& state) {
    const int count = int(state.range(0));
    app::ProviderContainer container;
    int64_t heard = 0;
    std::vector<app::ProviderSubscription> subscriptions;
    for (int i = 0; i < count; ++i) {
        subscriptions.push_back(container.listen(
            derivedProvider(i), [&](const int&, const int& next) { heard += next; }));
    }
    auto source = container.notifier(sourceProvider);
    int value = 0;
    for (auto _ : state) {
        source->setState(++value);
    }
    if (heard == 0) {
        state.SkipWithError("nothing heard");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DerivedThroughContainer)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

void BM_DerivedThroughSignals(benchmark::State& state) {
    const int count = int(state.range(0));
    Value source;
    int64_t heard = 0;
    std::vector<std::unique_ptr<Value>> derived;
    for (int i = 0; i < count; ++i) {
        auto* d = derived.emplace_back(std::make_unique<Value>()).get();
        QObject::connect(&source, &Value::changed, d, [d, i](int v) { d->set(v + i); });
        QObject::connect(d, &Value::changed, d, [&heard](int v) { heard += v; });
    }
    int value = 0;
    for (auto _ : state) {
        source.set(++value);
    }
    if (heard == 0) {
        state.SkipWithError("nothing heard");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DerivedThroughSignals)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

void BM_FanOutThroughContainer(benchmark::State& state) {
    app::ProviderContainer container;
    int64_t heard = 0;
    std::vector<app::ProviderSubscription> subscriptions;
    for (int i = 0; i < 1000; ++i) {
        subscriptions.push_back(
            container.listen(sourceProvider, [&](const int&, const int& next) { heard += next; }));
    }
    auto source = container.notifier(sourceProvider);
    int value = 0;
    for (auto _ : state) {
        source->setState(++value);
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_FanOutThroughContainer)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_FanOutThroughSignals(benchmark::State& state) {
    Value source;
    int64_t heard = 0;
    for (int i = 0; i < 1000; ++i) {
        QObject::connect(&source, &Value::changed, &source, [&heard](int v) { heard += v; });
    }
    int value = 0;
    for (auto _ : state) {
        source.set(++value);
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_FanOutThroughSignals)->Unit(benchmark::kMicrosecond)->Repetitions(5);

class Member final : public app::FamilyNotifier<int, int> {
protected:
    int build(app::Ref&) override { return arg(); }
};
const app::NotifierFamily<Member, int> memberProvider("memberProvider");

// Each of 5,000 family members, reached by its argument, changed once and heard once.
void BM_FamilyThroughContainer(benchmark::State& state) {
    app::ProviderContainer container;
    int64_t heard = 0;
    std::vector<app::ProviderSubscription> subscriptions;
    for (int i = 0; i < 5000; ++i) {
        subscriptions.push_back(container.listen(
            memberProvider(i), [&](const int&, const int& next) { heard += next; }));
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 5000; ++i) {
            container.notifier(memberProvider(i))->setState(i + round);
        }
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_FamilyThroughContainer)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_FamilyThroughSignals(benchmark::State& state) {
    QHash<int, Value*> members;
    std::vector<std::unique_ptr<Value>> owned;
    int64_t heard = 0;
    for (int i = 0; i < 5000; ++i) {
        auto* m = owned.emplace_back(std::make_unique<Value>()).get();
        m->value = i;
        QObject::connect(m, &Value::changed, m, [&heard](int v) { heard += v; });
        members.insert(i, m);
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 5000; ++i) {
            members.value(i)->set(i + round);
        }
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_FamilyThroughSignals)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("settings through the container / plain", "BM_SettingsThroughContainer",
                   "BM_SettingsPlain", 5);
    reporter.ratio("log list through the container / plain", "BM_LogsThroughContainer",
                   "BM_LogsPlain", 3);
    reporter.ratio("1,000 log lines appended, 1,000 kept / plain", "BM_LogLinesAppended",
                   "BM_LogLinesPlain", 3);
    reporter.ratio("1,000 derived values / Qt signals", "BM_DerivedThroughContainer/1000",
                   "BM_DerivedThroughSignals/1000", 3);
    reporter.ratio("  250 derived values / Qt signals", "BM_DerivedThroughContainer/250",
                   "BM_DerivedThroughSignals/250", 3);
    reporter.ratio("4,000 derived values / Qt signals", "BM_DerivedThroughContainer/4000",
                   "BM_DerivedThroughSignals/4000", 3);
    // Linear growth gives 4; the goal allows a quarter more.
    reporter.ratio("derived values: time for 1,000 / for 250 (linear: 4)",
                   "BM_DerivedThroughContainer/1000", "BM_DerivedThroughContainer/250", 5);
    reporter.ratio("derived values: time for 4,000 / for 1,000 (linear: 4)",
                   "BM_DerivedThroughContainer/4000", "BM_DerivedThroughContainer/1000", 5);
    reporter.ratio("1,000 listeners of one change / Qt signals", "BM_FanOutThroughContainer",
                   "BM_FanOutThroughSignals", 3);
    reporter.ratio("5,000 family members changed / Qt signals", "BM_FamilyThroughContainer",
                   "BM_FamilyThroughSignals", 3);
    benchmark::Shutdown();
    return 0;
}

#include "providers_bench.moc"
