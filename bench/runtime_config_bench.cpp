// The whole runtime-configuration step (reading the profile's text, the generator with the hosted
// rewrites, added rules and the landing proxy, the YAML encoding and the MD5, and freeing what it
// built) on a 5,000-proxy / 30,000-rule subscription, against a bare libyaml event pass over the
// subscription's text, in one run; the step on an input already read (and copied, as a caller
// that keeps its input pays) for comparison; and the step's peak memory beyond the input it is
// given.

#include "common/data/yaml_reader.h"
#include "core/runtime_config/landing_proxy.h"
#include "core/runtime_config/runtime_config.h"

#include "large_subscription.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>

namespace {

using app::Json;

const std::string& text() {
    static const std::string t = bench::largeSubscription();
    return t;
}

// Everything but the configuration map.
app::MakeRealProfileState settings() {
    app::MakeRealProfileState out;
    out.profilesPath = QStringLiteral("/data/profiles");
    out.profileId = 42;
    out.defaultUA = QStringLiteral("Lumeri/1.0");
    out.rawConfig = app::Json();
    out.removeSsNodes = true;
    out.hostedManualHealthChecks = true;
    out.addedRules = {app::Rule::parse(u"DOMAIN-KEYWORD,ads,match"),
                      app::Rule::parse(u"DOMAIN-SUFFIX,example.org,DIRECT")};
    app::HostedLandingProxyConfig landing;
    landing.enabled = true;
    landing.name = QStringLiteral("landing");
    landing.server = QStringLiteral("land.example");
    landing.entryGroupName = QStringLiteral("Proxy");
    out.landingProxy = landing.toJson();
    return out;
}

// What the core reads back from the profile is the generator's input.
const app::MakeRealProfileState& state() {
    static const app::MakeRealProfileState s = [] {
        app::MakeRealProfileState out = settings();
        out.rawConfig = app::parseYaml(std::string_view(text()));
        return out;
    }();
    return s;
}

void BM_LibyamlEvents(benchmark::State& st) {
    const std::string& t = text();
    for (auto _ : st) {
        const long events = bench::libyamlEventPass(t);
        if (events < 0) {
            st.SkipWithError("libyaml failed");
            break;
        }
        benchmark::DoNotOptimize(events);
    }
    st.SetBytesProcessed(int64_t(st.iterations() * t.size()));
}
BENCHMARK(BM_LibyamlEvents)->Unit(benchmark::kMillisecond)->Repetitions(7);

// The text is read into the state, which the step then consumes.
void BM_RuntimeConfigStep(benchmark::State& st) {
    const app::MakeRealProfileState base = settings();
    for (auto _ : st) {
        app::MakeRealProfileState s = base;
        s.rawConfig = app::parseYaml(std::string_view(text()));
        app::RuntimeConfig out = app::makeRealProfile(std::move(s));
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(int64_t(st.iterations() * text().size()));
}
BENCHMARK(BM_RuntimeConfigStep)->Unit(benchmark::kMillisecond)->Repetitions(7);

void BM_RuntimeConfigStepOnReadInput(benchmark::State& st) {
    const app::MakeRealProfileState& s = state();
    for (auto _ : st) {
        app::RuntimeConfig out = app::makeRealProfile(s);
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(int64_t(st.iterations() * text().size()));
}
BENCHMARK(BM_RuntimeConfigStepOnReadInput)->Unit(benchmark::kMillisecond)->Repetitions(7);

int64_t statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLongLong();
        }
    }
    return -1;
}

// The resident high-water mark of one step above the resident size before it, the step taking
// over its input; the kernel's mark is reset first, so the figure is this step's own.
void reportPeakMemory() {
    app::MakeRealProfileState s = state();
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) {
        std::printf("peak memory of the step: not measurable here\n");
        return;
    }
    reset.close();
    const int64_t before = statusKiB("VmRSS:");
    {
        app::RuntimeConfig out = app::makeRealProfile(std::move(s));
        benchmark::DoNotOptimize(out);
        std::printf("runtime configuration: %.2f MB of YAML\n", double(out.yaml.size()) / 1e6);
    }
    const int64_t peak = statusKiB("VmHWM:");
    std::printf("input Json resident before the step: %.1f MB; peak during the step: +%.1f MB\n",
                double(before) / 1024, double(peak - before) / 1024);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    text();
    state();
    reportPeakMemory();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nsubscription: %.2f MB\n", double(text().size()) / 1e6);
    reporter.ratio("runtime step with the read / bare libyaml pass", "BM_RuntimeConfigStep",
                   "BM_LibyamlEvents", 3.0);
    reporter.ratio("runtime step on a read input / bare libyaml pass",
                   "BM_RuntimeConfigStepOnReadInput", "BM_LibyamlEvents", 3.0);
    benchmark::Shutdown();
    return 0;
}
