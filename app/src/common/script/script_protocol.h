#pragma once

// What the client and the script runner agree on. Header-only, so that the runner links nothing
// of the client: it reads one request (JSON) from its standard input and writes JSON lines to its
// standard output, console lines as they come and then the outcome.
//
// Request: "source", "memoryBytes", "timeLimitMs", "fetchTimeLimitMs", "fetchMaxBytes",
// "resultMaxDepth", "resultMaxValues", and "proxyPort" when the script's fetches go through the
// running proxy.
// Lines: {"console": level, "text"} and {"outcome": kind, "value" | "message"}.

#include <QString>
#include <chrono>
#include <cstddef>
#include <string>

namespace app {

struct ScriptLimits {
    size_t memoryBytes = size_t(256) << 20;
    std::chrono::milliseconds timeLimit{30'000};
    std::chrono::milliseconds fetchTimeLimit{15'000};
    qint64 fetchMaxBytes = qint64(10) << 20;
    // The longest result (or console line) taken from the script runner, as JSON text: a result
    // the engine can hold may still swell far beyond it in the client.
    qint64 resultMaxBytes = qint64(32) << 20;
    // The deepest nesting of the result's objects and lists: writing it out recurses once per
    // level, in the runner and in the client.
    size_t resultMaxDepth = 256;
    // The most values (object keys included) of the result: each costs memory of its own, so a
    // text within the byte bound may still swell tens of times when it is read.
    size_t resultMaxValues = 1'000'000;
};

// The outcome kinds, in the order of their wire names.
enum class ScriptOutcomeKind { value, scriptError, typeError };
inline constexpr const char* kScriptOutcomeNames[] = {"value", "scriptError", "typeError"};

// Console levels on the wire: the numbers of the client's log levels.
enum class ScriptConsoleLevel { debug = 0, info = 1, warning = 2, error = 3 };

// Time the child may take beyond the script's own limit: its start, and reporting the limit
// itself when the engine notices it first.
inline constexpr std::chrono::milliseconds kScriptRunnerGrace{2'000};

inline std::string scriptTimeLimitText(std::chrono::milliseconds limit) {
    return "Script did not finish within " +
           QString::number(double(limit.count()) / 1000.0).toStdString() + " seconds";
}

} // namespace app
