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
#include "common/script/script_protocol.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace app {

// The engine's own error text: an exception thrown or a promise rejected by the script, a syntax
// error, running out of memory or time.
APP_DECLARE_ERROR(ScriptError, Error)

// Puts an empty map under "proxy-providers" of `config` when it has none, then evaluates the
// script followed by a call of its `main` with the configuration, waiting for a returned promise
// to settle. The result must be an object: otherwise TypeError. Engine errors: ScriptError.
QCoro::Task<Json> handleEvaluate(const QString& script, Json& config,
                                 const ScriptLimits& limits = {});

// The script runner program: by default the file of this name beside the running program.
inline constexpr const char* kScriptRunnerName = "script-runner";
QString scriptRunnerPath();
void setScriptRunnerPath(const QString& path);

// The route of scripts' fetches: the local port of the running proxy, or none for direct (and
// always direct to this machine's loopback). Read when each runner starts; start-up sets it.
using ScriptFetchProxyReader = std::function<std::optional<int>()>;
void setScriptFetchProxyReader(ScriptFetchProxyReader reader);

} // namespace app
