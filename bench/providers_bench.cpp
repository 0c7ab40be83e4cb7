// The provider container's cost on the two busiest paths, against the plain C++ work of the same
// changes in one run:
// - 100,000 settings changes through update(), with configProvider watching and a QML-facing
//   singleton listening, against copying, comparing and joining the records by hand;
// - 100,000 log lines added to a 1,000-line bounded list (the five-minute retention included)
//   with the list model attached, against the same bounded list and retention without either.
// The ratios are printed after the runs; the goal is at most 5.

#include "common/log/diagnostic_retention.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/overrides.h"
#include "providers/qml/logs_model.h"
#include "providers/qml/state_singletons.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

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

QList<app::Log> fullList() {
    QList<app::Log> items;
    for (int i = 0; i < 1000; ++i) {
        items.append(app::Log::app(QStringLiteral("line %1").arg(i)));
    }
    return items;
}

void BM_LogsThroughContainer(benchmark::State& state) {
    const auto seed = fullList();
    for (auto _ : state) {
        app::ProviderContainer container(
            {app::logsProvider.overrideWithValue(app::FixedList<app::Log>(1000, seed))});
        app::LogsModel model(container);
        auto logs = container.notifier(app::logsProvider);
        for (int i = 0; i < kChanges; ++i) {
            logs->add(app::Log::app(QStringLiteral("new %1").arg(i)));
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_LogsThroughContainer)->Unit(benchmark::kMillisecond);

void BM_LogsPlain(benchmark::State& state) {
    const auto seed = fullList();
    for (auto _ : state) {
        app::FixedList<app::Log> list(1000, seed);
        for (int i = 0; i < kChanges; ++i) {
            QList<app::Log> items = list.list();
            items.append(app::Log::app(QStringLiteral("new %1").arg(i)));
            list =
                app::FixedList<app::Log>(list.maxLength(), app::retainRecentDiagnosticLogs(items));
        }
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_LogsPlain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("settings through the container / plain", "BM_SettingsThroughContainer",
                   "BM_SettingsPlain", 5);
    reporter.ratio("log lines through the container / plain", "BM_LogsThroughContainer",
                   "BM_LogsPlain", 5);
    benchmark::Shutdown();
    return 0;
}
