#include "common/script/javascript.h"

#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "common/log/log_entry.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace app {

namespace {

static_assert(int(ScriptConsoleLevel::error) == int(LogLevel::error) &&
              int(ScriptConsoleLevel::debug) == int(LogLevel::debug));

struct Outcome {
    ScriptOutcomeKind kind = ScriptOutcomeKind::value;
    Json value;
    std::string message;
};

ServiceSlot<ScriptFetchProxyReader> fetchProxyReaderSlot("script fetch proxy reader");

const ScriptFetchProxyReader& fetchProxyReader() {
    return fetchProxyReaderSlot.get();
}

// ---- the runner process ----
//
// The regular-expression engine of this QuickJS never asks the interrupt handler, so a
// backtracking pattern would hold a thread for days past the time limit. Each evaluation therefore
// runs in a child process of its own, which the client ends at the limit. The child reads one
// request (JSON) from its standard input and writes JSON lines to its standard output: console
// lines as they come, then the outcome.

QString& runnerPathOverride() {
    static QString path;
    return path;
}

// Counts the values and object keys of a JSON text without building it, up to a bound: each
// costs memory of its own once built, whatever the text's length. Malformed text counts as
// within (the reader refuses it).
class ValueCounter : public nlohmann::json_sax<Json> {
public:
    explicit ValueCounter(size_t limit)
        : m_left(limit) {}
    bool null() override { return count(); }
    bool boolean(bool) override { return count(); }
    bool number_integer(number_integer_t) override { return count(); }
    bool number_unsigned(number_unsigned_t) override { return count(); }
    bool number_float(number_float_t, const string_t&) override { return count(); }
    bool string(string_t&) override { return count(); }
    bool binary(binary_t&) override { return count(); }
    bool start_object(size_t) override { return count(); }
    bool key(string_t&) override { return count(); }
    bool end_object() override { return true; }
    bool start_array(size_t) override { return count(); }
    bool end_array() override { return true; }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
    bool over() const { return m_over; }

private:
    bool count() {
        if (m_left == 0) {
            m_over = true;
            return false;
        }
        --m_left;
        return true;
    }
    size_t m_left;
    bool m_over = false;
};

bool valuesWithin(std::string_view text, size_t limit) {
    ValueCounter counter(limit);
    Json::sax_parse(text.begin(), text.end(), &counter, nlohmann::detail::input_format_t::json,
                    false);
    return !counter.over();
}

class RunnerOutput {
public:
    RunnerOutput(const QElapsedTimer& clock, qint64 maxLineBytes, size_t maxValues)
        : m_clock(clock)
        , m_maxLineBytes(maxLineBytes)
        , m_maxValues(maxValues) {}

    // Takes what the child wrote so far; complete lines are handled at once. A line longer than
    // the bound is not kept: the output counts as overflowed.
    void take(const QByteArray& bytes) {
        if (m_overflowed) {
            return;
        }
        m_pending += bytes;
        qsizetype start = 0;
        for (qsizetype end; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1) {
            if (end - start > m_maxLineBytes) {
                m_overflowed = true;
                break;
            }
            handle(QByteArrayView(m_pending).sliced(start, end - start));
        }
        m_pending.remove(0, start);
        if (m_overflowed || m_pending.size() > m_maxLineBytes) {
            m_overflowed = true;
            m_pending = QByteArray();
        }
    }

    bool overflowed() const { return m_overflowed; }
    // A line held more values than the client builds.
    bool tooManyValues() const { return m_tooManyValues; }
    bool hasOutcome() const { return m_outcome.has_value(); }
    // When the outcome came, on the clock of the evaluation.
    std::chrono::milliseconds outcomeAt() const { return m_outcomeAt; }

    Json result() {
        Outcome& outcome = *m_outcome;
        switch (outcome.kind) {
        case ScriptOutcomeKind::value:
            return std::move(outcome.value);
        case ScriptOutcomeKind::typeError:
            throw TypeError(outcome.message);
        case ScriptOutcomeKind::scriptError:
            break;
        }
        throw ScriptError(outcome.message);
    }

private:
    void handle(QByteArrayView line) {
        const std::string_view text(line.data(), size_t(line.size()));
        // The outcome's own keys and the console line's come on top of the result's values.
        if (!valuesWithin(text, m_maxValues + 8)) {
            m_tooManyValues = true;
            return;
        }
        Json j;
        try {
            j = parseJson(text);
        } catch (const FormatError&) {
            return; // not ours: the child writes only JSON lines
        }
        if (!j.is_object()) {
            return;
        }
        if (const auto console = j.find("console"); console != j.end()) {
            const int level = console->is_number_integer() ? console->get<int>() : 1;
            const std::string text = j.value("text", std::string());
            logLine(QStringLiteral("[script] ") + QString::fromStdString(text),
                    level >= 0 && level <= int(LogLevel::error) ? LogLevel(level) : LogLevel::info);
            return;
        }
        const std::string kind = j.value("outcome", std::string());
        for (size_t i = 0; i < std::size(kScriptOutcomeNames); ++i) {
            if (kind == kScriptOutcomeNames[i]) {
                Json value = j.contains("value") ? std::move(j["value"]) : Json();
                m_outcome = Outcome{ScriptOutcomeKind(i), std::move(value), j.value("message", "")};
                m_outcomeAt = std::chrono::milliseconds(m_clock.elapsed());
            }
        }
    }

    const QElapsedTimer& m_clock;
    qint64 m_maxLineBytes;
    size_t m_maxValues;
    bool m_tooManyValues = false;
    QByteArray m_pending;
    bool m_overflowed = false;
    std::optional<Outcome> m_outcome;
    std::chrono::milliseconds m_outcomeAt{0};
};

QCoro::Task<Json> evaluateInChild(std::string source, ScriptLimits limits) {
    Json request = Json::object();
    request["source"] = std::move(source);
    request["memoryBytes"] = limits.memoryBytes;
    request["timeLimitMs"] = limits.timeLimit.count();
    request["fetchTimeLimitMs"] = limits.fetchTimeLimit.count();
    request["fetchMaxBytes"] = limits.fetchMaxBytes;
    request["resultMaxDepth"] = limits.resultMaxDepth;
    request["resultMaxValues"] = limits.resultMaxValues;
    if (const auto& reader = fetchProxyReader()) {
        if (const std::optional<int> port = reader()) {
            request["proxyPort"] = *port;
        }
    }
    const std::string text = request.dump(-1, ' ', true, Json::error_handler_t::replace);
    request = Json();

    const QString runner = scriptRunnerPath();
    if (!QFileInfo(runner).isExecutable()) {
        throw ScriptError("The script runner could not be started: " + runner.toStdString() +
                          " is not an executable file");
    }
    QProcess process;
    process.setProgram(runner);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    RunnerOutput output(clock, limits.resultMaxBytes, limits.resultMaxValues);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        output.take(process.readAllStandardOutput());
        if (output.overflowed()) {
            process.kill();
        }
    });
    if (!co_await qCoro(process).start(QIODevice::ReadWrite, std::chrono::seconds(10))) {
        throw ScriptError("The script runner could not be started: " +
                          process.errorString().toStdString());
    }
    clock.start();
    process.write(text.data(), qint64(text.size()));
    process.closeWriteChannel();
    const bool finished =
        co_await qCoro(process).waitForFinished(limits.timeLimit + kScriptRunnerGrace);
    if (!finished) {
        process.kill();
        co_await qCoro(process).waitForFinished(std::chrono::milliseconds(5'000));
        throw ScriptError(scriptTimeLimitText(limits.timeLimit));
    }
    output.take(process.readAllStandardOutput());
    if (output.overflowed()) {
        throw ScriptError("The script's result is larger than " +
                          std::to_string(limits.resultMaxBytes) + " bytes");
    }
    if (output.tooManyValues()) {
        throw ScriptError("The script's result holds more than " +
                          std::to_string(limits.resultMaxValues) + " values");
    }
    if (!output.hasOutcome()) {
        throw ScriptError("The script runner ended without a result (exit status " +
                          std::to_string(process.exitCode()) + ")");
    }
    // The grace after the limit is for starting and reporting, not for the script: an outcome
    // that comes after the limit is refused like one that never came.
    if (output.outcomeAt() > limits.timeLimit) {
        throw ScriptError(scriptTimeLimitText(limits.timeLimit));
    }
    co_return output.result();
}

} // namespace

void setScriptFetchProxyReader(ScriptFetchProxyReader reader) {
    fetchProxyReaderSlot.install(std::move(reader));
}

void setScriptRunnerPath(const QString& path) {
    runnerPathOverride() = path;
}

QString scriptRunnerPath() {
    if (!runnerPathOverride().isEmpty()) {
        return runnerPathOverride();
    }
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           QLatin1String(kScriptRunnerName);
}

QCoro::Task<Json> handleEvaluate(const QString& script, Json& config, const ScriptLimits& limits) {
    if (!config.is_object()) {
        return []() -> QCoro::Task<Json> {
            throw ArgumentError("the configuration must be a map");
            co_return Json();
        }();
    }
    const auto providers = config.find("proxy-providers");
    if (providers == config.end() || providers->is_null()) {
        config["proxy-providers"] = Json::object();
    }
    // ASCII-only JSON is a valid JavaScript expression whatever the texts hold.
    std::string source = "      " + script.toStdString() + "\n      main(" +
                         config.dump(-1, ' ', true, Json::error_handler_t::replace) + ")\n    ";
    return evaluateInChild(std::move(source), limits);
}

} // namespace app
