// How a script's result costs time as it grows: one object of 100,000 keys through the client's
// script runner against one of 200,000, in the same run. Reading the runner's answer must stay
// linear (the object's keys in the order the script wrote them), so twice the keys may take at
// most 2.5 times as long. The fastest of three runs counts, so that a busy machine's pauses do not
// decide.

#include "common/script/javascript.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

double evaluateSeconds(int keys) {
    const std::string script =
        "function main(c) { const o = {}; for (let i = " + std::to_string(keys - 1) +
        "; i >= 0; --i) o['k' + i] = i; c.big = o; return c; }";
    app::ScriptLimits limits;
    limits.timeLimit = std::chrono::seconds(120);
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    app::Json config = app::Json::object();
    app::Json result;
    auto run = [&]() -> QCoro::Task<void> {
        result = co_await app::handleEvaluate(QString::fromStdString(script), config, limits);
        done = true;
    };
    run();
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (result["big"].size() != size_t(keys)) {
        std::fprintf(stderr, "the runner returned %zu keys of %d\n", result["big"].size(), keys);
        std::exit(1);
    }
    return seconds;
}

double fastestOfThree(int keys) {
    double best = evaluateSeconds(keys);
    for (int run = 1; run < 3; ++run) {
        best = std::min(best, evaluateSeconds(keys));
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    app::setScriptRunnerPath(QStringLiteral(SCRIPT_RUNNER));
    const double small = fastestOfThree(100'000);
    const double large = fastestOfThree(200'000);
    std::printf("100,000 keys: %.3f s, 200,000 keys: %.3f s (fastest of three)\n", small, large);
    std::printf("ratio 200,000 / 100,000: %.2f (goal <= 2.50) %s\n", large / small,
                large / small <= 2.5 ? "met" : "MISSED");
    return 0;
}
