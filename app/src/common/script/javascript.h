#pragma once

// Runs a user's overwrite script on a configuration in QuickJS. Each evaluation gets a runtime of
// its own in a child process (the script runner, which the client ends when the time is up, even
// inside a regular-expression match), with a memory limit, a time limit (which also covers
// waiting for fetches) and a `fetch` that reaches http and https addresses only, within size and
// time limits. `console` (log, info, debug, warn, error) writes to the client's log. The
// JavaScript standard library modules (std, os) are not available.
//
// `fetch(url, {method, headers, body})` resolves to {status, statusText, ok, url, headers, text(),
// json()}; headers.get(name) ignores case. Answers with an error status resolve as well; a refused
// address, a transport error, a time-out or an oversized body reject with a TypeError.

#include "common/base/errors.h"
#include "common/data/json.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <cstddef>

namespace app {

// The engine's own error text: an exception thrown or a promise rejected by the script, a syntax
// error, running out of memory or time.
APP_DECLARE_ERROR(ScriptError, Error)

struct ScriptLimits {
    size_t memoryBytes = size_t(256) << 20;
    std::chrono::milliseconds timeLimit{30'000};
    std::chrono::milliseconds fetchTimeLimit{15'000};
    qint64 fetchMaxBytes = qint64(10) << 20;
};

// Puts an empty map under "proxy-providers" of `config` when it has none, then evaluates the
// script followed by a call of its `main` with the configuration, waiting for a returned promise
// to settle. The result must be an object: otherwise TypeError. Engine errors: ScriptError.
QCoro::Task<Json> handleEvaluate(const QString& script, Json& config,
                                 const ScriptLimits& limits = {});

// The script runner program: by default the file of this name beside the running program.
inline constexpr const char* kScriptRunnerName = "script-runner";
QString scriptRunnerPath();
void setScriptRunnerPath(const QString& path);

// The script runner's work (its main calls this after creating the application object): reads
// one request from standard input, evaluates it and writes the console lines and the outcome to
// standard output. Returns the exit status.
int runScriptRunner();

} // namespace app
