// One trivial overwrite script through the client's script runner (a child process per
// evaluation) against a bare program linking only Qt Core and QuickJS that evaluates the same
// script, started the same way, in the same run. The runner's start is most of a script's time,
// so the ratio shows what its link line and set-up cost.

#include "common/script/javascript.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kScript = "function main(config) { config.mode = 'rule'; return config; }";
constexpr int kRounds = 40;

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The bare program: start, hand it the script, read its answer, wait for its end.
double bareMillis() {
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(QStringLiteral(BARE_EVAL));
    process.write(kScript);
    process.closeWriteChannel();
    process.waitForFinished(10000);
    if (!process.readAllStandardOutput().contains("rule")) {
        std::fprintf(stderr, "the bare program failed\n");
        std::exit(1);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

double runnerMillis() {
    QElapsedTimer clock;
    clock.start();
    app::Json config = app::Json::object();
    bool done = false;
    app::Json result;
    auto run = [&]() -> QCoro::Task<void> {
        result = co_await app::handleEvaluate(QString::fromLatin1(kScript), config);
        done = true;
    };
    run();
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (result.value("mode", std::string()) != "rule") {
        std::fprintf(stderr, "the runner failed\n");
        std::exit(1);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    app::setScriptRunnerPath(QStringLiteral(SCRIPT_RUNNER));
    // Warm the page cache and the dynamic loader's files for both.
    bareMillis();
    runnerMillis();
    std::vector<double> bare;
    std::vector<double> runner;
    for (int i = 0; i < kRounds; ++i) {
        bare.push_back(bareMillis());
        runner.push_back(runnerMillis());
    }
    const double b = median(bare);
    const double r = median(runner);
    std::printf("bare Qt Core + QuickJS program: %.2f ms (median of %d)\n", b, kRounds);
    std::printf("script through the runner:      %.2f ms (median of %d)\n", r, kRounds);
    std::printf("ratio runner / bare: %.2f (goal <= 1.50) %s\n", r / b,
                r / b <= 1.5 ? "met" : "MISSED");
    return 0;
}
