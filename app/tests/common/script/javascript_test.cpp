/*
 * Runs small JavaScript programs through handleEvaluate and checks the configuration, error or log
 * lines that come back. The helper evaluate waits for a result, and failure turns one expected
 * exception type into its message; a ScriptLimits value bounds a single evaluation. The work
 * happens in a separate runner program, so some tests put a shell script in its place through
 * setScriptRunnerPath and must restore the old path before the next evaluation. The fetch tests
 * add a local HTTP server, and the console tests read the client's log once pending events have
 * been delivered.
 */
#include "common/log/common_print.h"
#include "common/script/javascript.h"

#include "support/async.h"
#include "support/endless_http_server.h"
#include "support/files.h"
#include "support/local_http_server.h"
#include "support/log_lines.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <thread>

namespace app {
namespace {

using namespace std::chrono_literals;

// Takes the configuration by value, so changes handleEvaluate makes to it in place stay in this
// copy. A test that wants to see those changes has to call handleEvaluate itself with a variable
// of its own. The await returns the result or rethrows the error the evaluation ended with.
Json evaluate(const std::string& script, Json config, const ScriptLimits& limits = {}) {
    return test::await(handleEvaluate(QString::fromStdString(script), config, limits));
}

// The message of the error the evaluation fails with, or "" when it does not fail.
template <class E>
std::string failure(const std::string& script, Json config = Json::object(),
                    const ScriptLimits& limits = {}) {
    // Just E is caught. An exception of an unrelated type leaves this function and fails the test,
    // so the choice of E is itself a check on the kind of error.
    try {
        evaluate(script, std::move(config), limits);
    } catch (const E& e) {
        // The text is copied into the returned string before the exception object goes away at the
        // end of the handler.
        return e.what();
    }
    // An error with an empty text would look the same as success here, so tests compare with ""
    // when they expect the script to succeed, and look for a piece of text or a non-empty message
    // when they expect it to fail.
    return {};
}

TEST(HandleEvaluate, ReturnsWhatMainMakesOfTheConfiguration) {
    // The name mixes characters outside the basic plane, the line separator U+2028 and double
    // quotes, which are easily damaged when text passes through JSON and script source on its way
    // to the engine and back.
    Json config = {{"mode", "rule"}, {"port", 7890}, {"name", "🇭🇰 香港\u2028 \"q\""}};
    const Json result =
        test::await(handleEvaluate(QStringLiteral("function main(c) { return c; }"), config));
    // The configuration gets an empty "proxy-providers" in place, and so does the result.
    EXPECT_EQ(config["proxy-providers"], Json::object());
    // The comparison uses config after the call, with the added "proxy-providers" in it; the
    // configuration as first written would not match.
    EXPECT_EQ(result, config);

    // Adds, changes and deletes a key in one script: rules appears, port goes from 7890 to 7891
    // and mode is gone. The null under "proxy-providers" counts as missing and arrives as an empty
    // object.
    const Json changed = evaluate(R"(
        const main = (config) => {
          config.rules = ["MATCH,DIRECT"];
          config.port += 1;
          delete config.mode;
          return config;
        };)",
                                  {{"mode", "rule"}, {"port", 7890}, {"proxy-providers", nullptr}});
    EXPECT_EQ(changed, Json::parse(R"({"port": 7891, "proxy-providers": {},
                                       "rules": ["MATCH,DIRECT"]})"));

    // Providers that are already there must survive: the empty object is a default for a missing
    // or null value, not a reset.
    const Json kept = evaluate("function main(c) { return c; }",
                               {{"proxy-providers", {{"p", {{"type", "http"}}}}}});
    EXPECT_EQ(kept["proxy-providers"], Json::parse(R"({"p": {"type": "http"}})"));
}

TEST(HandleEvaluate, WaitsForPromises) {
    // The await in main forces at least one turn of the engine's job queue, so a result read
    // straight after the call would still be a pending promise.
    EXPECT_EQ(evaluate("async function main(c) { await null; c.a = 1; return c; }", Json::object()),
              Json::parse(R"({"proxy-providers": {}, "a": 1})"));
    // The outer promise is resolved from inside another promise's callback, which takes several
    // queued jobs. The script returns an object of its own, and no "proxy-providers" shows up in
    // it: the default is put into the input, not into the result.
    EXPECT_EQ(evaluate(R"(function main(c) {
                            return new Promise((resolve) => Promise.resolve().then(
                              () => resolve({chained: true})));
                          })",
                       Json::object()),
              Json::parse(R"({"chained": true})"));
}

// Covers an error from a missing main, from running it, from a throw before and after main became
// asynchronous, from a rejection with a plain string, and from source that does not parse. All of
// them must surface as ScriptError, since failure lets other types through.
TEST(HandleEvaluate, EngineErrorsCarryTheEngineText) {
    struct Case {
        const char* script;
        const char* expected;
    };
    // The last case has nothing left to run that could settle its promise. It must be reported as
    // such, with a text different from the "did not finish" of an evaluation that ran out of time.
    const Case cases[] = {
        {"const x = 1;", "ReferenceError"},
        {"function main(c) { return c.missing.field; }", "TypeError"},
        {"function main(c) { throw new Error('boom'); }", "Error: boom"},
        {"async function main(c) { throw new RangeError('late'); }", "RangeError: late"},
        {"function main(c) { return Promise.reject('plain reason'); }", "plain reason"},
        {"function main(c) { return {", "SyntaxError"},
        {"function main(c) { return new Promise(() => {}); }", "never settled"},
    };
    for (const auto& c : cases) {
        // The default arguments apply here: an empty configuration and default limits. The
        // expected text is searched for rather than compared, so the engine may add a position or
        // a stack around it.
        const std::string message = failure<ScriptError>(c.script);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.script << " -> " << message;
    }
    // The reference error names what is missing.
    EXPECT_NE(failure<ScriptError>("const x = 1;").find("main"), std::string::npos);
}

// These scripts run without an engine error but give something that is no JSON object, and that is
// a TypeError rather than a ScriptError. The list includes values JSON cannot write, a BigInt and
// an object that contains itself, and a promise for 5, which shows that the check applies to the
// settled value and not to the promise.
TEST(HandleEvaluate, ResultsThatAreNotObjectsAreTypeErrors) {
    for (const char* value :
         {"1", "'text'", "null", "undefined", "true", "[1, 2]", "() => 1", "({big: 10n})",
          "(() => { const o = {}; o.self = o; return o; })()", "Promise.resolve(5)"}) {
        const std::string script = std::string("function main(c) { return ") + value + "; }";
        EXPECT_FALSE(failure<TypeError>(script).empty()) << value;
    }
}

TEST(HandleEvaluate, LimitsTimeAndMemory) {
    ScriptLimits limits;
    // The limit is set in milliseconds but reported in seconds, so 300ms has to appear as "0.3
    // seconds".
    limits.timeLimit = 300ms;
    EXPECT_NE(failure<ScriptError>("function main(c) { for (;;) {} }", Json::object(), limits)
                  .find("within 0.3 seconds"),
              std::string::npos);

    // Resets the time limit to its default, so that the next script ends because of memory and not
    // because of the 300ms from above.
    limits = {};
    // 16 << 20 is 16777216 bytes. The script appends the growing array length to each string,
    // which makes the strings differ, and keeps them reachable through the array so that garbage
    // collection cannot free them.
    limits.memoryBytes = size_t(16) << 20;
    const std::string message = failure<ScriptError>(
        "function main(c) { const a = []; for (;;) a.push('x'.repeat(1000) + a.length); }",
        Json::object(), limits);
    EXPECT_NE(message.find("out of memory"), std::string::npos) << message;
}

// The client's log lines that a script's console wrote, oldest first.
QList<Log> scriptLogLines() {
    // Without this the newest lines could still be waiting in the event queue, and a test would
    // look at the log as it was before its script ran.
    QCoreApplication::processEvents(); // lines logged on the worker reach the buffer queued
    QList<Log> lines;
    for (const Log& log : test::caseLogs()) {
        // The prefix separates what scripts printed from whatever else the client logged during
        // the test.
        if (log.payload.startsWith(QStringLiteral("[APP] [script] "))) {
            lines << log;
        }
    }
    return lines;
}

// Each console method maps to a log level, with log and info sharing one. Arguments are joined by
// spaces and objects are written as compact JSON, so 'loaded', 2, {a: [1]}, null becomes loaded 2
// {"a":[1]} null. The value after password= must not reach the log in clear text.
TEST(HandleEvaluate, ConsoleWritesToTheClientsLog) {
    const Json result = evaluate(R"(
        function main(c) {
          console.log('loaded', 2, {a: [1]}, null);
          console.info('info');
          console.debug('debug');
          console.warn('warn');
          console.error('password=hunter2');
          c.done = true;
          return c;
        })",
                                 Json::object());
    EXPECT_EQ(result["done"], true);
    const QList<Log> lines = scriptLogLines();
    // An assertion that stops the test, because the loop below would otherwise index in front of
    // the list's start.
    ASSERT_GE(lines.size(), 5);
    const struct {
        LogLevel level;
        const char* payload;
    } expected[] = {{LogLevel::info, R"([APP] [script] loaded 2 {"a":[1]} null)"},
                    {LogLevel::info, "[APP] [script] info"},
                    {LogLevel::debug, "[APP] [script] debug"},
                    {LogLevel::warning, "[APP] [script] warn"},
                    {LogLevel::error, "[APP] [script] password=[REDACTED]"}};
    for (int i = 0; i < 5; ++i) {
        // Counts from the end, so extra script lines from earlier do no harm: with 7 lines, i = 0
        // reads index 2 and i = 4 reads index 6.
        const Log& line = lines[lines.size() - 5 + i];
        EXPECT_EQ(line.logLevel, expected[i].level) << i;
        EXPECT_EQ(line.payload.toStdString(), expected[i].payload) << i;
    }
}

// Two bounds are checked: the length of one line, where 100000 characters shrink to fewer than
// 5000 and end in a mark, and the number of lines one script may write.
TEST(HandleEvaluate, ConsoleOutputIsBounded) {
    evaluate("function main(c) { console.log('x'.repeat(100000)); return c; }", Json::object());
    QList<Log> lines = scriptLogLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LT(lines.last().payload.size(), 5000);
    EXPECT_TRUE(lines.last().payload.endsWith(QStringLiteral("x [cut]")));

    evaluate("function main(c) { for (let i = 0; i < 5000; ++i) console.log('line ' + i); "
             "return c; }",
             Json::object());
    lines = scriptLogLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.last().payload,
              "[APP] [script] further console output of this script is left out");
    // The notice comes last, so the final line that was let through sits one place before it.
    EXPECT_EQ(lines[lines.size() - 2].payload, "[APP] [script] line 999");
}

TEST(HandleEvaluate, TimeLimitHoldsInsideRegularExpressionMatching) {
    // The engine's backtracking matcher never looks at the clock: this runs for days unless the
    // evaluation is ended from outside.
    ScriptLimits limits;
    // The 40 letters can be split into non-empty groups in 2 to the power of 39 ways, and the
    // final '!' makes every one of them fail, so the matcher tries them in turn before it gives
    // up.
    limits.timeLimit = 300ms;
    const auto started = std::chrono::steady_clock::now();
    const std::string message = failure<ScriptError>(
        "function main(c) { c.r = /(a+)+$/.test('a'.repeat(40) + '!'); return c; }", Json::object(),
        limits);
    EXPECT_NE(message.find("within 0.3 seconds"), std::string::npos) << message;
    // Far more than 300ms, to leave room for a slow machine, yet far less than the match would
    // need. It catches an evaluation that reports the limit but waits for the matcher first.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

// A runner that cannot be started must show up as the same error type as a faulty script, so
// callers need no separate handling for it.
TEST(HandleEvaluate, AMissingRunnerIsAScriptError) {
    const QString runner = scriptRunnerPath();
    setScriptRunnerPath(QStringLiteral("/nonexistent/script-runner"));
    const std::string message = failure<ScriptError>("function main(c) { return c; }");
    // Restored before the checks, because the path holds for the whole process and the evaluation
    // below needs the real runner. That evaluation also shows that a failed start does not spoil
    // later ones.
    setScriptRunnerPath(runner);
    EXPECT_NE(message.find("could not be started"), std::string::npos) << message;
    EXPECT_EQ(evaluate("function main(c) { return c; }", Json::object()),
              Json::parse(R"({"proxy-providers": {}})"));
}

// A result the engine could hold but whose text would swell the client is refused without being
// read whole.
TEST(HandleEvaluate, AnOversizedResultIsRefused) {
    ScriptLimits limits;
    // 1 << 20 is 1048576, the number the message below must contain. The script with 1000 letters
    // stays well under it, and the one with 3 << 20, or 3145728, is about three times too large.
    limits.resultMaxBytes = 1 << 20;
    // The script text stays short whatever the size, as the letters are produced inside the
    // engine. What grows is the result alone.
    const auto script = [](int size) {
        return "function main(c) { c.x = 'a'.repeat(" + std::to_string(size) + "); return c; }";
    };
    EXPECT_EQ(evaluate(script(1000), Json::object(), limits)["x"].get<std::string>().size(), 1000u);
    const std::string message = failure<ScriptError>(script(3 << 20), Json::object(), limits);
    EXPECT_NE(message.find("result is larger than 1048576 bytes"), std::string::npos) << message;
}

// A result nested deeper than writing it out can recurse, or of more values than the client
// builds, is refused by the runner with a plain message, and a result within both comes back.
TEST(HandleEvaluate, AResultTooDeepOrOfTooManyValuesIsRefused) {
    ScriptLimits limits;
    // Small enough that short scripts can cross it. The depth bound of 256 is not set here and
    // appears in the expected messages as a fixed number.
    limits.resultMaxValues = 1000;
    struct Case {
        const char* name;
        std::string body;
        const char* message;
    };
    // An empty message marks a result that must be accepted. The list of 1000 is refused because
    // the array and the object around it count too. The siblings are each about 160 levels deep,
    // so adding their depths together would wrongly pass 256. In the last case the shared object
    // has 251 levels: under c.a it ends at level 252, but under c.c the root, the array and ten
    // wrappers bring it to 263, so a depth remembered from the first visit would miss it.
    const Case cases[] = {
        {"a hundred thousand levels",
         "let o = {}; for (let i = 0; i < 100000; ++i) o = {o}; c.deep = o;",
         "nested deeper than 256 levels"},
        {"levels reached through toJSON",
         "let o = {}; for (let i = 0; i < 300; ++i) o = [o]; c.deep = {toJSON: () => o};",
         "nested deeper than 256 levels"},
        {"a long list", "c.list = new Array(1000).fill(0);", "holds more than 1000 values"},
        {"many keys", "for (let i = 0; i < 1000; ++i) c['k' + i] = i;",
         "holds more than 1000 values"},
        {"a replaced JSON.stringify", "JSON.stringify = () => '{}'; c.list = new Array(2000);",
         "holds more than 1000 values"},
        {"within both", "let o = {}; for (let i = 0; i < 250; ++i) o = {o}; c.deep = o;", ""},
        {"deep siblings, each within",
         "let o = {}; for (let i = 0; i < 80; ++i) o = [1, {o}]; c.a = o; c.b = [o, o];", ""},
        {"one object shared at a shallow and a deep place",
         "let o = {}; for (let i = 0; i < 250; ++i) o = {o}; c.a = o; c.b = {x: 1, o}; "
         "let d = o; for (let i = 0; i < 10; ++i) d = {d}; c.c = [d];",
         "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        const std::string message = failure<ScriptError>(
            "function main(c) { " + c.body + " return c; }", Json::object(), limits);
        // Tests for an empty C string by its first character. The accepted cases compare the whole
        // message, so an unexpected refusal is printed in full.
        if (*c.message == 0) {
            EXPECT_EQ(message, "") << c.name;
        } else {
            EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        }
    }
}

// A large result comes back whole and in the order the script wrote it, well within the time
// limit: reading it in more than linear time would take hours at this size. How its time grows
// with its size is measured by bench/script_result_bench.
TEST(HandleEvaluate, ALargeResultComesBackWithinTheTimeLimit) {
    ScriptLimits limits;
    limits.timeLimit = 120s;
    // The keys are written from k199999 down to k0. Sorted as text they would start with k0
    // instead, so the first and last key tell whether the written order was kept.
    constexpr int n = 200'000;
    const Json keys =
        evaluate("function main(c) { const o = {}; for (let i = " + std::to_string(n - 1) +
                     "; i >= 0; --i) o['k' + i] = i; c.big = o; return c; }",
                 Json::object(), limits);
    // Stops the test on a wrong size, since the lines below read the first and last element and
    // need them to exist.
    ASSERT_EQ(keys["big"].size(), size_t(n));
    // The order the script wrote, not the keys' sorted order.
    EXPECT_EQ(keys["big"].begin().key(), "k" + std::to_string(n - 1));
    EXPECT_EQ(std::prev(keys["big"].end()).key(), "k0");
    // Builds the same number of elements as small objects in an array, so that many nested values
    // are covered as well as many keys in one object.
    const Json list =
        evaluate("function main(c) { c.big = Array.from({length: " + std::to_string(n) +
                     "}, (_, i) => ({i})); return c; }",
                 Json::object(), limits);
    ASSERT_EQ(list["big"].size(), size_t(n));
    EXPECT_EQ(list["big"].back()["i"], n - 1);
}

// The client builds no more of a runner's answer than the bound, whatever the runner sends.
TEST(HandleEvaluate, TheClientBuildsNoMoreValuesThanTheBound) {
    QTemporaryDir dir;
    const QString runner = scriptRunnerPath();
    ScriptLimits limits;
    limits.resultMaxValues = 1000;
    // 900 empty arrays, the closing 0 and the containers around them stay below 1000 values; 5000
    // arrays do not.
    for (const auto& [count, accepted] : {std::pair{900, true}, std::pair{5000, false}}) {
        const QString answer = dir.filePath(QStringLiteral("runner-%1").arg(count));
        // The script first reads its input to the end, so the client can finish writing its
        // request. It then prints an answer in the runner's format,
        // {"outcome":"value","value":...}. Every array is followed by a comma, and the 0 after the
        // loop is there to make the list valid JSON.
        test::putProgram(answer, "#!/bin/sh\ncat >/dev/null\n"
                                 "printf '{\"outcome\":\"value\",\"value\":{\"x\":['\n"
                                 "for i in $(seq " +
                                     QByteArray::number(count) +
                                     "); do printf '[],'; done\necho '0]}}'\n");
        setScriptRunnerPath(answer);
        const std::string message =
            failure<ScriptError>("function main(c) { return c; }", Json::object(), limits);
        setScriptRunnerPath(runner);
        if (accepted) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_NE(message.find("holds more than 1000 values"), std::string::npos) << message;
        }
    }
}

// A runner that answers only after the time limit (within the grace the client gives it to
// start and report) has its answer refused.
TEST(HandleEvaluate, AResultAfterTheTimeLimitIsRefused) {
    QTemporaryDir dir;
    const QString runner = scriptRunnerPath();
    ScriptLimits limits;
    limits.timeLimit = 1s;
    // A runner that answers at once, and one that answers after the limit.
    for (const auto& [delay, inTime] : {std::pair{"0", true}, std::pair{"1.6", false}}) {
        const QString late = dir.filePath(QStringLiteral("runner-") + delay);
        test::putProgram(late, QByteArray("#!/bin/sh\ncat >/dev/null\nsleep ") + delay +
                                   "\necho '{\"outcome\":\"value\",\"value\":{\"late\":true}}'\n");
        setScriptRunnerPath(late);
        const std::string message =
            failure<ScriptError>("function main(c) { return c; }", Json::object(), limits);
        setScriptRunnerPath(runner);
        if (inTime) {
            EXPECT_EQ(message, "") << delay;
        } else {
            EXPECT_NE(message.find("did not finish within 1 seconds"), std::string::npos)
                << message;
        }
    }
}

// The script keeps the engine busy for 300ms and a timer is due after 20ms. The timer can fire in
// time only if waiting for the result leaves the caller's event loop running.
TEST(HandleEvaluate, DoesNotBlockTheCallersThread) {
    bool timerFired = false;
    bool finished = false;
    bool firedFirst = false;
    QTimer::singleShot(20, [&] {
        timerFired = true;
        // finished is set after evaluate has returned, so this records whether the timer ran
        // during the evaluation. timerFired alone would not tell an early run from a late one.
        firedFirst = !finished;
    });
    evaluate("function main(c) { const end = Date.now() + 300; while (Date.now() < end) {} "
             "return c; }",
             Json::object());
    finished = true;
    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(firedFirst);
}

TEST(HandleEvaluate, ConfigurationMustBeAMap) {
    // An array is valid JSON but has no place for the "proxy-providers" default. It is refused
    // with an ArgumentError, which sets a wrong call apart from an error in the script.
    Json notAMap = Json::array();
    EXPECT_THROW(
        test::await(handleEvaluate(QStringLiteral("function main(c) { return c; }"), notAMap)),
        ArgumentError);
}

// Gives each test its own HTTP server with one route per behaviour: a JSON answer, an echo, an
// error status, two large bodies and a slow one. Routes are registered before the server starts,
// and the handlers run on its threads while the test waits for the script.
class FetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = m_server.routes();
        r.Get("/data.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"rules": ["DOMAIN,example.com,DIRECT"], "name": "香港"})",
                            "application/json");
            res.set_header("X-Extra", "yes");
        });
        // Answers with the X-Token header and the body joined by "|", so a test sees both in one
        // string, such as "t1|payload". The counter tells whether a request arrived at all.
        r.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++m_echoes;
            res.set_content(req.get_header_value("X-Token") + "|" + req.body, "text/plain");
        });
        r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // 65536 bytes sent with their length in the header, so a limit of 1000 can be applied
        // before the body is read.
        r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        // No length announced: the limit applies while the body arrives.
        r.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // Sends up to 64 pieces of 512 bytes, 32768 in total. A failed write means the other
            // side has closed the connection, and returning false ends the answer there.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(512, 'y');
                for (int i = 0; i < 64; ++i) {
                    if (!sink.write(chunk.data(), chunk.size())) {
                        return false;
                    }
                }
                sink.done();
                return true;
            });
        });
        r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Waits in steps of 10ms for at most about 10 seconds. Checking m_stopping at each
            // step lets the handler end soon after the test is done.
            for (int i = 0; i < 1000 && !m_stopping; ++i) {
                std::this_thread::sleep_for(10ms);
            }
            res.set_content("late", "text/plain");
        });
        m_server.start();
    }
    void TearDown() override {
        // Must come before the stop, so that a handler still waiting in /slow leaves its loop
        // instead of holding up the shutdown.
        m_stopping = true;
        m_server.stop();
    }

    std::string url(const std::string& path) const { return m_server.url(path); }

    test::LocalHttpServer m_server;
    // Atomic because the test thread writes it while server threads read it.
    std::atomic<bool> m_stopping{false};
    // Raised on server threads and read by the test, which is why it is atomic too.
    std::atomic<int> m_echoes{0};
};

// Walks through what a script can read from a response. Header names are looked up without regard
// to case, a header that is absent gives null, and a 404 is an ordinary response with ok set to
// false rather than a rejected promise.
TEST_F(FetchTest, FetchesOverHttp) {
    const Json result = evaluate(R"(
        async function main(config) {
          const r = await fetch(')" + url("/data.json") +
                                     R"(');
          const data = await r.json();
          config.rules = data.rules;
          config.name = data.name;
          config.status = r.status;
          config.ok = r.ok;
          config.type = r.headers.get('content-TYPE');
          config.extra = r.headers.get('x-extra');
          config.none = r.headers.get('x-none');
          const posted = await fetch(')" +
                                     url("/echo") + R"(',
              {method: 'POST', body: 'payload', headers: {'X-Token': 't1'}});
          config.echo = await posted.text();
          const missing = await fetch(')" +
                                     url("/missing") + R"(');
          config.missing = [missing.status, missing.ok, await missing.text()];
          return config;
        })",
                                 Json::object());
    EXPECT_EQ(result["rules"], Json::parse(R"(["DOMAIN,example.com,DIRECT"])"));
    EXPECT_EQ(result["name"], "香港");
    EXPECT_EQ(result["status"], 200);
    EXPECT_EQ(result["ok"], true);
    EXPECT_EQ(result["type"], "application/json");
    EXPECT_EQ(result["extra"], "yes");
    EXPECT_EQ(result["none"], nullptr);
    EXPECT_EQ(result["echo"], "t1|payload");
    EXPECT_EQ(result["missing"], Json::parse(R"([404, false, "not here"])"));
}

// Starts three fetches before waiting for any of them, so answers have to find their way back to
// the right promise while others are open.
TEST_F(FetchTest, ConcurrentFetches) {
    const Json result = evaluate(R"(
        async function main(config) {
          const texts = await Promise.all([1, 2, 3].map(
              () => fetch(')" + url("/data.json") +
                                     R"(').then((r) => r.json())));
          config.names = texts.map((t) => t.name);
          return config;
        })",
                                 Json::object());
    EXPECT_EQ(result["names"], Json::parse(R"(["香港", "香港", "香港"])"));
}

TEST_F(FetchTest, RefusesOtherSchemesAndOversizedOrSlowAnswers) {
    ScriptLimits small;
    small.fetchMaxBytes = 1000;
    ScriptLimits quick;
    quick.fetchTimeLimit = 300ms;
    struct Case {
        std::string address;
        ScriptLimits limits;
        const char* expected;
    };
    const Case cases[] = {
        {"file:///etc/passwd", {}, "only http and https"},
        {"ftp://127.0.0.1/x", {}, "only http and https"},
        {"data:text/plain,hi", {}, "only http and https"},
        {"not a url", {}, "only http and https"},
        {"http://", {}, "only http and https"},
        {url("/big"), small, "larger than 1000 bytes"},
        {url("/chunked"), small, "larger than 1000 bytes"},
        {url("/slow"), quick, "fetch failed"},
        {"http://127.0.0.1:1/closed", {}, "fetch failed"},
    };
    for (const auto& c : cases) {
        // The script sees a rejected promise with a TypeError it can catch.
        const Json result = evaluate(R"(
            async function main(config) {
              try { await fetch(')" + c.address +
                                         R"('); config.error = 'none'; }
              catch (e) { config.error = String(e); config.isTypeError = e instanceof TypeError; }
              return config;
            })",
                                     Json::object(), c.limits);
        // A default is given so that a missing key yields "" and a readable failure below, not an
        // exception from the JSON library.
        const std::string error = result.value("error", "");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.address << " -> " << error;
        EXPECT_EQ(result.value("isTypeError", false), true) << c.address;
    }
}

// An answer that never ends, sent as fast as the connection takes it, rejects the fetch at its
// bound; the runner lets the server get no further than the bound and the buffers on the way.
TEST_F(FetchTest, AFastEndlessAnswerRejectsAtItsBound) {
    ScriptLimits limits;
    // 8 << 20 is 8388608, the number the message must name.
    limits.fetchMaxBytes = qint64(8) << 20;
    // Neither framing tells the length in advance: one sends chunks without a last one, the other
    // would end only when the connection closes. The bound therefore has to work on the bytes that
    // have arrived.
    for (const auto framing : {test::EndlessHttpServer::Framing::chunked,
                               test::EndlessHttpServer::Framing::closeDelimited}) {
        test::EndlessHttpServer server(framing);
        const Json result = evaluate(R"(
            async function main(config) {
              try { await fetch(')" + server.address("/endless").toStdString() +
                                         R"('); config.error = 'none'; }
              catch (e) { config.error = String(e); }
              return config;
            })",
                                     Json::object(), limits);
        const std::string error = result.value("error", "");
        EXPECT_NE(error.find("larger than 8388608 bytes"), std::string::npos) << error;
        // Allows 40 MiB beyond the 8 MiB bound, 50331648 bytes in total, for data already under
        // way in buffers. An endless answer that was read on would soon pass this.
        EXPECT_LE(server.sent(), (8LL << 20) + (40LL << 20)) << server.sent();
    }
}

TEST_F(FetchTest, RefusesHeaderAndMethodTextThatWouldRewriteTheRequest) {
    struct Case {
        const char* name;
        std::string init;
    };
    const Case cases[] = {
        {"line break in a value",
         R"({method: 'POST', headers: {'X-Token': 'a\r\nX-Injected: 1'}})"},
        {"bare line feed in a value",
         R"({method: 'POST', headers: {'X-Token': 'a\nX-Injected: 1'}})"},
        {"NUL in a value", R"({method: 'POST', headers: {'X-Token': 'a\u0000b'}})"},
        {"line break in a name", R"({method: 'POST', headers: {'X-Injected: 1\r\nX-Token': 'a'}})"},
        {"space in a name", R"({method: 'POST', headers: {'X Token': 'a'}})"},
        {"empty name", R"({method: 'POST', headers: {'': 'a'}})"},
        {"request line in the method",
         R"({method: 'POST /other HTTP/1.1\r\nHost: x\r\n\r\nPOST', body: 'b'})"},
        {"space in the method", R"({method: 'POST /x', body: 'b'})"},
        {"empty method", R"({method: '', body: 'b'})"},
        {"a Host of its own", R"({method: 'POST', headers: {'Host': 'other.example'}})"},
        {"a length of its own",
         R"({method: 'POST', headers: {'content-length': '1'}, body: 'bb'})"},
        {"a transfer coding of its own",
         R"({method: 'POST', headers: {'Transfer-Encoding': 'chunked'}, body: 'b'})"},
        {"a connection of its own", R"({method: 'POST', headers: {'Connection': 'keep-alive'}})"},
        {"an expectation of its own",
         R"({method: 'POST', headers: {'expect': '100-continue'}, body: 'b'})"},
        {"a keep-alive of its own", R"({method: 'POST', headers: {'Keep-Alive': 'timeout=600'}})"},
        {"an upgrade", R"({method: 'POST', headers: {'upgrade': 'websocket'}})"},
        {"a TE", R"({method: 'POST', headers: {'TE': 'trailers'}})"},
        {"a trailer", R"({method: 'POST', headers: {'Trailer': 'X-Late'}})"},
        {"a header for the proxy", R"({method: 'POST', headers: {'Proxy-Authorization': 'x'}})"},
        {"another header for the proxy", R"({method: 'POST', headers: {'proxy-connection': 'x'}})"},
        {"a hop-by-hop header as a pair", R"({method: 'POST', headers: [['Upgrade', 'h2c']]})"},
        {"a pair of one", R"({method: 'POST', headers: [['X-Token']]})"},
        {"a pair of three", R"({method: 'POST', headers: [['X-Token', 'a', 'b']]})"},
        {"a pair that is a text", R"({method: 'POST', headers: ['X-Token: a']})"},
    };
    for (const auto& c : cases) {
        const Json result = evaluate(R"(
            async function main(config) {
              try { await fetch(')" + url("/echo") +
                                         "', " + c.init + R"(); config.error = 'none'; }
              catch (e) { config.error = String(e); config.isTypeError = e instanceof TypeError; }
              return config;
            })",
                                     Json::object());
        const std::string error = result.value("error", "");
        // The "fetch:" prefix shows that the call was refused by fetch's own checks and not by a
        // syntax error in the assembled script.
        EXPECT_NE(error.find("fetch:"), std::string::npos) << c.name << " -> " << error;
        EXPECT_EQ(result.value("isTypeError", false), true) << c.name;
    }
    // Checked after all the cases: not one of them may have reached the server, not even in
    // altered form.
    EXPECT_EQ(m_echoes, 0);

    // Token methods other than the common ones still go out.
    const Json result =
        evaluate(R"(
        async function main(config) {
          const r = await fetch(')" +
                     url("/echo") +
                     R"(', {method: 'post', headers: {'X-Token': 'a b\t'}, body: 'x'});
          config.echo = await r.text();
          return config;
        })",
                 Json::object());
    EXPECT_EQ(result["echo"], "a b|x");
}

// Headers given as [name, value] pairs go out under their names; a name given twice carries both
// values, as a browser's Headers joins them.
TEST_F(FetchTest, HeadersGivenAsPairsGoOutAsPairs) {
    // The second request gives the same name in two spellings. The server handler reads just the
    // first X-Token value, so "a, b" shows that both values travelled in one header.
    const Json result =
        evaluate(R"(
        async function main(config) {
          const one = await fetch(')" +
                     url("/echo") +
                     R"(', {method: 'POST', headers: [['X-Token', 't1']], body: 'p'});
          config.one = await one.text();
          const two = await fetch(')" +
                     url("/echo") +
                     R"(',
              {method: 'POST', headers: [['X-Token', 'a'], ['x-token', 'b']], body: 'p'});
          config.two = await two.text();
          return config;
        })",
                 Json::object());
    EXPECT_EQ(result["one"], "t1|p");
    EXPECT_EQ(result["two"], "a, b|p");
}

TEST_F(FetchTest, TimeLimitCoversWaitingForFetches) {
    ScriptLimits limits;
    // Only the overall limit is lowered; the limit for a single fetch keeps its default. Time
    // spent waiting for the network must count, although the script itself is not running then.
    limits.timeLimit = 300ms;
    const std::string message = failure<ScriptError>("async function main(c) { await fetch('" +
                                                         url("/slow") + "'); return c; }",
                                                     Json::object(), limits);
    EXPECT_NE(message.find("did not finish"), std::string::npos) << message;
}

} // namespace
} // namespace app
