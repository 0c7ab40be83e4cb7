// Reading and writing a large Clash subscription (5,000 proxies, 30,000 rules).
//   reading: our reader into Json, the document freed again, against a bare libyaml event pass
//   over the same text, each event freed;
//   writing: our emitter against yaml-cpp's emitter on the same content.
// The ratios are printed after the runs.

#include "common/data/yaml_reader.h"
#include "common/data/yaml_writer.h"

#include "large_subscription.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <yaml-cpp/yaml.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using app::Json;

// Built on the first call and kept for the whole process, so the reading benchmarks and the size
// printed at the end refer to the same bytes.
const std::string& text() {
    static const std::string t = bench::largeSubscription();
    return t;
}

// Parsed once from text(), so both writing benchmarks emit the same values and the parse stays out
// of their timed loops.
const Json& content() {
    static const Json j = app::parseYaml(std::string_view(text()));
    return j;
}

void BM_LibyamlEvents(benchmark::State& state) {
    const std::string& t = text();
    for (auto _ : state) {
        const long events = bench::libyamlEventPass(t);
        // A negative count marks a failed pass. SkipWithError does not leave the loop by itself,
        // hence the break.
        if (events < 0) {
            state.SkipWithError("libyaml failed");
            break;
        }
        benchmark::DoNotOptimize(events);
    }
    // Each iteration covers the whole text: 10 iterations over 2,000,000 bytes count as 20,000,000
    // bytes.
    state.SetBytesProcessed(int64_t(state.iterations() * t.size()));
}
BENCHMARK(BM_LibyamlEvents)->Unit(benchmark::kMillisecond)->Repetitions(7);

// Reading into Json and freeing the document again, as the libyaml pass frees each event: the
// free is part of every read.
void BM_ReadIntoJson(benchmark::State& state) {
    const std::string& t = text();
    for (auto _ : state) {
        Json j = app::parseYaml(std::string_view(t));
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * t.size()));
}
BENCHMARK(BM_ReadIntoJson)->Unit(benchmark::kMillisecond)->Repetitions(7);

// Walks the document depth first: a map or sequence opens, emits its children through this same
// function and closes again, while a scalar goes straight to the emitter. The Begin and End calls
// must stay paired, or the emitter ends up in a failed state.
void emitWithYamlCpp(YAML::Emitter& out, const Json& v) {
    switch (v.type()) {
    case Json::value_t::object:
        out << YAML::BeginMap;
        for (const auto& [k, x] : v.items()) {
            out << YAML::Key << k << YAML::Value;
            emitWithYamlCpp(out, x);
        }
        out << YAML::EndMap;
        break;
    case Json::value_t::array:
        out << YAML::BeginSeq;
        for (const auto& x : v) {
            emitWithYamlCpp(out, x);
        }
        out << YAML::EndSeq;
        break;
    case Json::value_t::string:
        // Taken by reference, so yaml-cpp's time does not include a copy of each string.
        out << v.get_ref<const std::string&>();
        break;
    case Json::value_t::boolean:
        out << v.get<bool>();
        break;
    case Json::value_t::number_integer:
        out << v.get<int64_t>();
        break;
    // Kept apart from the signed case because values above INT64_MAX fit only here:
    // 18446744073709551615 read as int64_t would come out as -1.
    case Json::value_t::number_unsigned:
        out << v.get<uint64_t>();
        break;
    case Json::value_t::number_float:
        out << v.get<double>();
        break;
    default:
        out << YAML::Null;
        break;
    }
}

void BM_WriteYamlCpp(benchmark::State& state) {
    const Json& j = content();
    size_t bytes = 0;
    for (auto _ : state) {
        // An emitter accumulates its output, so each iteration needs a new one.
        YAML::Emitter out;
        emitWithYamlCpp(out, j);
        // Overwritten by each iteration; the content does not change, so the last size stands for
        // all of them.
        bytes = out.size();
        benchmark::DoNotOptimize(out.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_WriteYamlCpp)->Unit(benchmark::kMillisecond)->Repetitions(7);

void BM_WriteOurs(benchmark::State& state) {
    const Json& j = content();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = app::yaml().encodeUtf8(j);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_WriteOurs)->Unit(benchmark::kMillisecond)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Both statics are built before the first run, so no benchmark function has to generate or
    // parse the document during its setup.
    text();
    content();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nsubscription: %.2f MB\n", double(text().size()) / 1e6);
    // The reporter is handed the results while the benchmarks run, so the ratios can be asked for
    // only after that call.
    reporter.ratio("read into Json and free / bare libyaml event pass", "BM_ReadIntoJson",
                   "BM_LibyamlEvents", 1.5);
    reporter.ratio("our emitter / yaml-cpp emitter", "BM_WriteOurs", "BM_WriteYamlCpp", 0.25);
    benchmark::Shutdown();
    return 0;
}
