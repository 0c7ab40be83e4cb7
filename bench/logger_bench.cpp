// Log lines through the process-wide logger (redaction, the rate-limited console, the start-up
// buffer handing each line to an in-app list, and the diagnostics file on the writer thread,
// waited for until every line has landed), against writing the same lines to a file through a
// buffered stream in the same run, both sides doing the same file work:
//   - 100,000 lines into a log already at its cap: each side keeps the file at most 2 MiB by
//     writing its last 1.5 MiB to a new file, synced and renamed over it, whenever it would grow
//     past that, and syncs the file at the end;
//   - 20,000 lines into an empty log, under the cap: appends, synced at the end.
// The goal is 2 x the buffered writes for both. A write call per line (a logger that writes each
// line through) and the caller's share alone are reported against 3 x.
#include "common/log/common_print.h"
#include "common/log/diagnostics_log_file.h"
#include "common/log/log.h"

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLines = 100'000;
// Lines whose records stay under the file's cap.
constexpr int kUnderCapLines = 20'000;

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

// A buffered log file kept under the logger's cap the plain way: past the cap, the kept end is
// read back, written to a new file that is synced and renamed over the log, and the folder is
// synced, so that a crash never loses the kept lines.
class CappedBufferedLog {
public:
    explicit CappedBufferedLog(const QByteArray& path, bool truncate)
        : m_path(path)
        , m_file(std::fopen(path.constData(), truncate ? "w+" : "a+"))
        , m_size(sizeOf(m_file)) {}
    ~CappedBufferedLog() {
        std::fflush(m_file);
        ::fdatasync(fileno(m_file));
        std::fclose(m_file);
    }

    void write(const QByteArray& record) {
        if (m_size + record.size() > app::DiagnosticsLogFile::kMaxBytes) {
            cap();
        }
        std::fwrite(record.constData(), 1, size_t(record.size()), m_file);
        m_size += record.size();
    }

private:
    // Opened for reading as well: the cap reads the kept end back.
    static qint64 sizeOf(std::FILE* file) {
        struct stat info {};
        return ::fstat(fileno(file), &info) == 0 ? qint64(info.st_size) : 0;
    }

    void cap() {
        std::fflush(m_file);
        const qint64 kept = std::min<qint64>(m_size, app::DiagnosticsLogFile::kKeptBytes);
        QByteArray tail(kept, Qt::Uninitialized);
        const ssize_t read = ::pread(fileno(m_file), tail.data(), size_t(kept), m_size - kept);
        tail.truncate(std::max<ssize_t>(read, 0));
        const QByteArray candidate = m_path + ".new";
        const int fd =
            ::open(candidate.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, tail.constData(), size_t(tail.size())));
        ::fsync(fd);
        ::close(fd);
        ::rename(candidate.constData(), m_path.constData());
        const int folder = ::open(QFile::encodeName(scratch().path()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(folder);
        ::close(folder);
        std::fclose(m_file);
        m_file = std::fopen(m_path.constData(), "a+");
        m_size = tail.size();
    }

    QByteArray m_path;
    std::FILE* m_file;
    qint64 m_size;
};

// Argument: the number of lines; under the cap each run starts from an empty file, at the cap
// each run continues the file of the one before, as the logger's does.
void BM_WriteLinesBuffered(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool capped = count > kUnderCapLines;
    const QByteArray path =
        QFile::encodeName(scratch().filePath(QStringLiteral("buffered-%1.log").arg(count)));
    if (capped) {
        // Both sides begin at the cap.
        CappedBufferedLog log(path, true);
        for (const QByteArray& record : records()) {
            log.write(record);
        }
    }
    for (auto _ : state) {
        CappedBufferedLog log(path, !capped);
        for (int i = 0; i < count; ++i) {
            log.write(records()[size_t(i)]);
        }
    }
}
BENCHMARK(BM_WriteLinesBuffered)
    ->Arg(kLines)
    ->Arg(kUnderCapLines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The in-app log list after start-up: the newest lines, bounded.
std::deque<app::Log>& inAppList() {
    static std::deque<app::Log> list;
    return list;
}

void logLines(int count) {
    const QuietStdout quiet;
    for (int i = 0; i < count; ++i) {
        app::logInfo(lines()[i]);
    }
}

// Argument: the number of lines, as for the buffered writes.
void BM_ProcessWideLogger(benchmark::State& state) {
    app::commonPrint().setLogSink([](const app::Log& log) {
        inAppList().push_back(log);
        if (inAppList().size() > 1000) {
            inAppList().pop_front();
        }
        return true;
    });
    const int count = int(state.range(0));
    const bool capped = count > kUnderCapLines;
    QCoro::waitFor(app::commonPrint().clearPersistentLogs());
    if (capped) {
        logLines(kLines);
        app::commonPrint().waitForWrites();
    }
    for (auto _ : state) {
        if (!capped) {
            // An empty file; its first append, which also prunes the file, is not timed.
            state.PauseTiming();
            QCoro::waitFor(app::commonPrint().clearPersistentLogs());
            logLines(1);
            app::commonPrint().waitForWrites();
            state.ResumeTiming();
        }
        logLines(count);
        app::commonPrint().waitForWrites();
    }
}
BENCHMARK(BM_ProcessWideLogger)
    ->Arg(kLines)
    ->Arg(kUnderCapLines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The caller's share alone: the lines are handed over, the writer catches up untimed.
void BM_ProcessWideLoggerCallerThread(benchmark::State& state) {
    for (auto _ : state) {
        logLines(kLines);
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
    reporter.ratio("logger (all landed) / a write per line", "BM_ProcessWideLogger/100000",
                   "BM_WriteEachLineToAFile", 3.0);
    reporter.ratio("logger (caller's thread) / a write per line",
                   "BM_ProcessWideLoggerCallerThread", "BM_WriteEachLineToAFile", 3.0);
    reporter.ratio("logger / buffered writes, at the cap", "BM_ProcessWideLogger/100000",
                   "BM_WriteLinesBuffered/100000", 2.0);
    std::printf("\n%d lines:\n", kUnderCapLines);
    reporter.ratio("logger / buffered writes, under the cap", "BM_ProcessWideLogger/20000",
                   "BM_WriteLinesBuffered/20000", 2.0);
    benchmark::Shutdown();
    return 0;
}
