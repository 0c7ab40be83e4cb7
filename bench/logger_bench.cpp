// 100,000 log lines through the process-wide logger (redaction, the rate-limited console, the
// start-up buffer handing each line to an in-app list, and the diagnostics file on the writer
// thread, waited for until every line has landed), against writing the same lines to a file in
// the same run: once with one write call per line, as a logger that writes each line through
// would, and once through a buffered stream. The goal is 2 × the buffered writes.
#include "common/log/common_print.h"
#include "common/log/log.h"

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kLines = 100'000;

QStringList makeLines() {
    // Mostly ordinary lines, some with credentials, links and home paths to redact.
    const QStringList pattern = {
        "core connected in 132 ms",
        "Hosted route endpoint=user-info route=direct-primary event=success category=ok",
        "profile applied: 3 groups, 128 proxies, 4521 rules",
        "delay test finished for group Auto (42 nodes, 3 timeouts)",
        "traffic up 12.4 KB/s down 1.2 MB/s",
        "system proxy set to 127.0.0.1:7890 with 12 bypass entries",
        "[CORE stdout] DNS resolved cdn.example.net to 203.0.113.7 in 18 ms",
        "update check: version 2.3.4 is current",
        "fetch https://panel.example.com/api/v1/client/subscribe?token=3f9a1c7e done",
        "login ok token=9b8c7d6e5f4a3b2c1d0e",
        "cache at /home/alice/.local/share/client/cache",
        "window restored at 1280x800 on screen 0",
    };
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        lines.append(pattern[i % pattern.size()] + QStringLiteral(" #") + QString::number(i));
    }
    return lines;
}

const QStringList& lines() {
    static const QStringList all = makeLines();
    return all;
}

// The records as the diagnostics file holds them.
const std::vector<QByteArray>& records() {
    static const std::vector<QByteArray> all = [] {
        std::vector<QByteArray> out;
        for (const QString& line : lines()) {
            out.push_back(("2024-05-01T08:30:12.345678Z INFO [APP] " + line + u'\n').toUtf8());
        }
        return out;
    }();
    return all;
}

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// The console goes to /dev/null while a benchmark logs, so that only the report is shown.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved;
};

void BM_WriteEachLineToAFile(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(scratch().filePath(QStringLiteral("plain.log")));
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (const QByteArray& record : records()) {
            benchmark::DoNotOptimize(::write(fd, record.constData(), size_t(record.size())));
        }
        ::close(fd);
    }
}
BENCHMARK(BM_WriteEachLineToAFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteLinesBuffered(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(scratch().filePath(QStringLiteral("buffered.log")));
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.constData(), "w");
        for (const QByteArray& record : records()) {
            std::fwrite(record.constData(), 1, size_t(record.size()), file);
        }
        std::fclose(file);
    }
}
BENCHMARK(BM_WriteLinesBuffered)->Unit(benchmark::kMillisecond)->UseRealTime();

// The in-app log list after start-up: the newest lines, bounded.
std::deque<app::Log>& inAppList() {
    static std::deque<app::Log> list;
    return list;
}

void BM_ProcessWideLogger(benchmark::State& state) {
    app::commonPrint().setLogSink([](const app::Log& log) {
        inAppList().push_back(log);
        if (inAppList().size() > 1000) {
            inAppList().pop_front();
        }
        return true;
    });
    for (auto _ : state) {
        const QuietStdout quiet;
        for (const QString& line : lines()) {
            app::logInfo(line);
        }
        app::commonPrint().waitForWrites();
    }
}
BENCHMARK(BM_ProcessWideLogger)->Unit(benchmark::kMillisecond)->UseRealTime();

// The caller's share alone: the lines are handed over, the writer catches up untimed.
void BM_ProcessWideLoggerCallerThread(benchmark::State& state) {
    for (auto _ : state) {
        {
            const QuietStdout quiet;
            for (const QString& line : lines()) {
                app::logInfo(line);
            }
        }
        state.PauseTiming();
        app::commonPrint().waitForWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcessWideLoggerCallerThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The process-wide logger keeps its diagnostics file under the user's state folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch().path()));
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    lines();
    records();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d lines:\n", kLines);
    reporter.ratio("logger (all landed) / a write per line", "BM_ProcessWideLogger",
                   "BM_WriteEachLineToAFile", 3.0);
    reporter.ratio("logger (caller's thread) / a write per line",
                   "BM_ProcessWideLoggerCallerThread", "BM_WriteEachLineToAFile", 3.0);
    reporter.ratio("logger (all landed) / buffered writes", "BM_ProcessWideLogger",
                   "BM_WriteLinesBuffered", 2.0);
    benchmark::Shutdown();
    return 0;
}
