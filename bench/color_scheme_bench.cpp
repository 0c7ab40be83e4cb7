// The cost of a theme change on the UI thread: one colour scheme from a seed, per variant (content
// and fidelity also search the hue circle for their tertiary colour), and one HCT solve.

#include "theme/dynamic_scheme.h"

#include <benchmark/benchmark.h>

namespace {

using app::Brightness;
using app::SchemeVariant;

void BM_ColorScheme(benchmark::State& state) {
    const auto variant = static_cast<SchemeVariant>(state.range(0));
    uint32_t seed = 0xFF16A34A;
    for (auto _ : state) {
        benchmark::DoNotOptimize(app::generateColorScheme(seed, variant, Brightness::dark));
        seed = 0xFF000000u | ((seed * 2654435761u) >> 8); // a new seed each time: no warm cache
    }
}
BENCHMARK(BM_ColorScheme)->ArgName("variant")->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

void BM_SolveHct(benchmark::State& state) {
    double hue = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(app::solveHct(hue, 48.0, 40.0));
        hue += 7.3;
    }
}
BENCHMARK(BM_SolveHct);

} // namespace

BENCHMARK_MAIN();
