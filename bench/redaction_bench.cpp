// Throughput of the diagnostic redaction over a realistic mix of log lines, against a plain copy
// of the same lines measured in the same run.
#include "common/log/redaction.h"

#include "ratio_reporter.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QStringList logLines() {
    // Mostly ordinary lines, some with node servers, credentials, links and home paths.
    const QStringList ordinary = {
        "[APP] core connected in 132 ms",
        "[CORE] [TCP] 127.0.0.1:50123 --> www.example.com:443 match RuleSet(proxy) using "
        "Proxy[HK 01]",
        "[CORE] [UDP] 127.0.0.1:61234 --> 8.8.8.8:53 match GeoIP(CN) using DIRECT",
        "[APP] profile applied: 3 groups, 128 proxies, 4521 rules",
        "[APP] delay test finished for group Auto (42 nodes, 3 timeouts)",
        "[CORE] initial compatible provider Global",
        "[APP] window restored at 1280x800 on screen 0",
        "[APP] traffic up 12.4 KB/s down 1.2 MB/s",
        "[CORE] DNS resolved cdn.example.net to 203.0.113.7 in 18 ms",
        "[APP] system proxy set to 127.0.0.1:7890 with 12 bypass entries",
        "[APP] update check: version 2.3.4 is current",
        "[CORE] [TCP] 127.0.0.1:50188 --> api.example.org:443 match DomainSuffix(example.org) "
        "using Proxy[JP 03]",
    };
    const QStringList secretive = {
        "[APP] node {\"name\":\"HK 01\",\"server\":\"hk1.example.net\",\"port\":443}",
        "[APP] request headers: Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.x",
        "[APP] fetch https://panel.example.com/api/v1/client/subscribe?token=3f9a1c7e done",
        "[APP] login ok token=9b8c7d6e5f4a3b2c1d0e",
        "[APP] open http://user:pass@10.0.0.1:8080/status",
        "[APP] cache at /home/alice/.local/share/client/cache",
    };
    QStringList lines;
    for (int round = 0; round < 20; ++round) {
        lines += ordinary;
        if (round % 2 == 0) {
            lines += secretive;
        }
    }
    return lines;
}

const QStringList& lines() {
    static const QStringList all = logLines();
    return all;
}

int64_t totalChars() {
    int64_t n = 0;
    for (const QString& line : lines()) {
        n += line.size();
    }
    return n;
}

void BM_PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        for (const QString& line : lines()) {
            QString copy(line.constData(), line.size()); // a real copy, not a shared one
            benchmark::DoNotOptimize(copy);
        }
    }
    state.SetBytesProcessed(state.iterations() * totalChars() * 2);
}
BENCHMARK(BM_PlainCopy);

void BM_SanitizeDiagnosticText(benchmark::State& state) {
    for (auto _ : state) {
        for (const QString& line : lines()) {
            QString redacted = app::sanitizeDiagnosticText(line);
            benchmark::DoNotOptimize(redacted);
        }
    }
    state.SetBytesProcessed(state.iterations() * totalChars() * 2);
}
BENCHMARK(BM_SanitizeDiagnosticText);

void BM_SanitizeWithEveryRule(benchmark::State& state) {
    for (auto _ : state) {
        for (const QString& line : lines()) {
            QString redacted = app::detail::sanitizeDiagnosticTextAllRules(line);
            benchmark::DoNotOptimize(redacted);
        }
    }
    state.SetBytesProcessed(state.iterations() * totalChars() * 2);
}
BENCHMARK(BM_SanitizeWithEveryRule);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("%lld lines, %lld characters per iteration\n", (long long)lines().size(),
                (long long)totalChars());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A plain copy runs at memory speed: the goals hold each pass near the cost of scanning the
    // text once per rule family (about 18 and 80 copies), so that a rule that rescans the whole
    // text, or copies it when it has nothing to redact, shows.
    reporter.ratio("diagnostic-text redaction / plain copy", "BM_SanitizeDiagnosticText",
                   "BM_PlainCopy", 25.0);
    reporter.ratio("every rule / plain copy", "BM_SanitizeWithEveryRule", "BM_PlainCopy", 100.0);
    benchmark::Shutdown();
    return 0;
}
