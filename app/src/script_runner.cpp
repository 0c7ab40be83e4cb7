// The script runner: evaluates one overwrite script for the client in a process of its own, so
// that the client can end it at the time limit even inside a regular-expression match (this
// QuickJS's regular-expression engine never asks the interrupt handler). It links Qt Core, Qt
// Network (for fetch) and QuickJS only: its start is part of every script's run.

#include "common/base/bounded_reply.h"
#include "common/base/loopback.h"
#include "common/data/json_builder.h"
#include "common/script/script_protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <malloc.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <quickjs.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace app {

namespace {

// Builds the object a fetch resolves to; evaluated once per runtime as an expression, so that it
// leaves no global name behind.
constexpr char kResponseFactory[] = R"JS((function (status, statusText, url, headerPairs, body) {
  const map = new Map();
  for (const [name, value] of headerPairs) {
    const key = name.toLowerCase();
    map.set(key, map.has(key) ? map.get(key) + ', ' + value : value);
  }
  const headers = {
    get(name) { const v = map.get(String(name).toLowerCase()); return v === undefined ? null : v; },
    has(name) { return map.has(String(name).toLowerCase()); },
    forEach(fn) { map.forEach((v, k) => fn(v, k, headers)); },
    entries() { return map.entries(); },
    keys() { return map.keys(); },
    values() { return map.values(); },
    [Symbol.iterator]() { return map.entries(); },
  };
  return {
    status, statusText, url, headers, ok: status >= 200 && status < 300,
    text: async () => body,
    json: async () => JSON.parse(body),
  };
}))JS";

// JSON.stringify with the result's bounds: the engine's own recursion has no depth limit (a
// result nested a hundred thousand levels deep ends the process) and its text may still hold
// millions of values. Its replacer sees each value before the engine descends into it, with the
// value's holder as `this`; the engine writes depth first, so the holder is always one of the
// objects on the path to the value. The path is kept as a stack: popped back to the holder, its
// length is the holder's depth (each value costs a step or two, however many objects there are).
// Built before the script runs, from the intrinsics as they were then, so that a script cannot
// replace what it uses; the stack is an object without a prototype, whose numbered members no
// setter of the script's can catch. Gives [text] (text undefined for a value without a JSON
// form), or "depth" or "values" for the bound that was passed.
constexpr char kBoundedStringify[] = R"JS((function () {
  const stringify = JSON.stringify;
  const create = Object.create;
  return function (value, maxDepth, maxValues) {
    const path = create(null);
    let depth = 0;
    let values = 0;
    let passed = '';
    try {
      return [stringify(value, function (key, v) {
        if (++values > maxValues) {
          passed = 'values';
          throw passed;
        }
        while (depth > 0 && path[depth - 1] !== this) {
          --depth;
        }
        if (v !== null && typeof v === 'object') {
          if (depth + 1 > maxDepth) {
            passed = 'depth';
            throw passed;
          }
          path[depth++] = v;
        }
        return v;
      })];
    } catch (e) {
      if (passed) {
        return passed;
      }
      throw e;
    }
  };
})())JS";

using ConsoleSink = std::function<void(ScriptConsoleLevel, const QString&)>;

struct Outcome {
    ScriptOutcomeKind kind = ScriptOutcomeKind::value;
    Json value;
    std::string message;
};

// The client's route for a script's fetches: through the running proxy's local port, except to
// this machine's loopback.
class FetchRoute final : public QNetworkProxyFactory {
public:
    explicit FetchRoute(int port)
        : m_port(quint16(port)) {}
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        if (isLoopbackHost(query.url().host())) {
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_port)};
    }

private:
    quint16 m_port;
};

class Engine;

// One fetch in flight: the reply and the functions that settle its promise.
struct PendingFetch {
    QPointer<QNetworkReply> reply;
    JSValue resolve = JS_UNDEFINED;
    JSValue reject = JS_UNDEFINED;
    std::unique_ptr<BoundedReplyBody> bounded;
    QByteArray body;
};

class Engine {
public:
    Engine(const ScriptLimits& limits, std::optional<int> proxyPort, ConsoleSink consoleSink)
        : m_limits(limits)
        , m_proxyPort(proxyPort)
        , m_console(std::move(consoleSink)) {
        m_clock.start();
        m_rt = JS_NewRuntime2(&kCountedMalloc, this);
        JS_SetMemoryLimit(m_rt, m_limits.memoryBytes);
        JS_SetMaxStackSize(m_rt, size_t(1) << 20);
        JS_SetInterruptHandler(m_rt, &Engine::interrupt, this);
        m_ctx = JS_NewContext(m_rt);
        JS_SetContextOpaque(m_ctx, this);
        JSValue global = JS_GetGlobalObject(m_ctx);
        JS_SetPropertyStr(m_ctx, global, "fetch",
                          JS_NewCFunction(m_ctx, &Engine::fetchEntry, "fetch", 2));
        JSValue console = JS_NewObject(m_ctx);
        for (const auto& method : kConsoleMethods) {
            JS_SetPropertyStr(m_ctx, console, method.name,
                              JS_NewCFunctionMagic(m_ctx, &Engine::consoleEntry, method.name, 1,
                                                   JS_CFUNC_generic_magic, int(method.level)));
        }
        JS_SetPropertyStr(m_ctx, global, "console", console);
        JS_FreeValue(m_ctx, global);
        m_stringify = JS_Eval(m_ctx, kBoundedStringify, sizeof kBoundedStringify - 1, "<result>",
                              JS_EVAL_TYPE_GLOBAL);
    }

    ~Engine() {
        for (auto& f : m_fetches) {
            if (f.reply) {
                f.reply->disconnect();
                f.reply->abort();
                delete f.reply.data();
            }
            JS_FreeValue(m_ctx, f.resolve);
            JS_FreeValue(m_ctx, f.reject);
        }
        m_fetches.clear();
        JS_FreeValue(m_ctx, m_settled);
        JS_FreeValue(m_ctx, m_responseFactory);
        JS_FreeValue(m_ctx, m_stringify);
        delete m_network;
        JS_FreeContext(m_ctx);
        JS_FreeRuntime(m_rt);
    }

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Outcome run(const std::string& source) {
        JSValue value =
            JS_Eval(m_ctx, source.c_str(), source.size(), "<input>", JS_EVAL_TYPE_GLOBAL);
        if (JS_IsException(value)) {
            return scriptError();
        }
        if (!awaitSettled(value)) {
            return scriptError();
        }
        if (m_rejected) {
            return {ScriptOutcomeKind::scriptError, {}, errorText(m_settled)};
        }
        return toObject(m_settled);
    }

private:
    // The engine's own allocation, which also notes that the memory limit refused one: the
    // error object of that failure may itself find no room, and the engine then throws null.
    static size_t usableSize(const void* ptr) { return malloc_usable_size(const_cast<void*>(ptr)); }
    static constexpr size_t kOverhead = 8;
    static void* countedMalloc(JSMallocState* s, size_t size) {
        if (s->malloc_size + size > s->malloc_limit) {
            static_cast<Engine*>(s->opaque)->m_memoryRefused = true;
            return nullptr;
        }
        void* ptr = std::malloc(size);
        if (ptr) {
            s->malloc_count++;
            s->malloc_size += usableSize(ptr) + kOverhead;
        }
        return ptr;
    }
    static void countedFree(JSMallocState* s, void* ptr) {
        if (ptr) {
            s->malloc_count--;
            s->malloc_size -= usableSize(ptr) + kOverhead;
            std::free(ptr);
        }
    }
    static void* countedRealloc(JSMallocState* s, void* ptr, size_t size) {
        if (!ptr) {
            return size == 0 ? nullptr : countedMalloc(s, size);
        }
        const size_t old = usableSize(ptr);
        if (size == 0) {
            countedFree(s, ptr);
            return nullptr;
        }
        if (s->malloc_size + size - old > s->malloc_limit) {
            static_cast<Engine*>(s->opaque)->m_memoryRefused = true;
            return nullptr;
        }
        void* grown = std::realloc(ptr, size);
        if (grown) {
            s->malloc_size += usableSize(grown) - old;
        }
        return grown;
    }
    static constexpr JSMallocFunctions kCountedMalloc = {&countedMalloc, &countedFree,
                                                         &countedRealloc, &usableSize};

    static int interrupt(JSRuntime*, void* opaque) {
        return static_cast<Engine*>(opaque)->timedOut() ? 1 : 0;
    }

    bool timedOut() const { return m_clock.elapsed() >= m_limits.timeLimit.count(); }

    std::string timeLimitText() const { return scriptTimeLimitText(m_limits.timeLimit); }

    // The pending exception as the engine words it, with its stack when there is one.
    Outcome scriptError() {
        JSValue e = JS_GetException(m_ctx);
        std::string text = timedOut() ? timeLimitText() : errorText(e);
        // Out of memory with no room left for the error object, the engine throws null.
        if (JS_IsNull(e) && !timedOut() && m_memoryRefused) {
            text = "InternalError: out of memory";
        }
        JS_FreeValue(m_ctx, e);
        if (!m_failure.empty()) {
            text = m_failure;
        }
        return {ScriptOutcomeKind::scriptError, {}, text};
    }

    std::string toStdString(JSValueConst v) {
        size_t len = 0;
        const char* s = JS_ToCStringLen(m_ctx, &len, v);
        if (!s) {
            JSValue ignored = JS_GetException(m_ctx);
            JS_FreeValue(m_ctx, ignored);
            return {};
        }
        std::string out(s, len);
        JS_FreeCString(m_ctx, s);
        return out;
    }

    std::string errorText(JSValueConst e) {
        std::string text = toStdString(e);
        if (JS_IsError(m_ctx, e)) {
            JSValue stack = JS_GetPropertyStr(m_ctx, e, "stack");
            if (JS_IsString(stack)) {
                const std::string s = toStdString(stack);
                if (!s.empty()) {
                    text += "\n" + s;
                }
            }
            JS_FreeValue(m_ctx, stack);
        }
        if (text.empty()) {
            text = "Script failed";
        }
        return text;
    }

    // Promise.resolve(value).then(settle, fail), then runs jobs and network events until one of
    // the two has been called. False when the engine failed (the exception is pending).
    bool awaitSettled(JSValue value) {
        JSValue global = JS_GetGlobalObject(m_ctx);
        JSValue promiseCtor = JS_GetPropertyStr(m_ctx, global, "Promise");
        JS_FreeValue(m_ctx, global);
        JSValue resolveFn = JS_GetPropertyStr(m_ctx, promiseCtor, "resolve");
        JSValue promise = JS_Call(m_ctx, resolveFn, promiseCtor, 1, &value);
        JS_FreeValue(m_ctx, resolveFn);
        JS_FreeValue(m_ctx, promiseCtor);
        JS_FreeValue(m_ctx, value);
        if (JS_IsException(promise)) {
            return false;
        }
        JSValue then = JS_GetPropertyStr(m_ctx, promise, "then");
        JSValue callbacks[2] = {JS_NewCFunctionMagic(m_ctx, &Engine::settleEntry, "settle", 1,
                                                     JS_CFUNC_generic_magic, 0),
                                JS_NewCFunctionMagic(m_ctx, &Engine::settleEntry, "fail", 1,
                                                     JS_CFUNC_generic_magic, 1)};
        JSValue chained = JS_Call(m_ctx, then, promise, 2, callbacks);
        JS_FreeValue(m_ctx, callbacks[0]);
        JS_FreeValue(m_ctx, callbacks[1]);
        JS_FreeValue(m_ctx, then);
        JS_FreeValue(m_ctx, promise);
        if (JS_IsException(chained)) {
            return false;
        }
        JS_FreeValue(m_ctx, chained);

        for (;;) {
            for (;;) {
                JSContext* jobCtx = nullptr;
                const int r = JS_ExecutePendingJob(m_rt, &jobCtx);
                if (r < 0) {
                    return false;
                }
                if (r == 0) {
                    break;
                }
            }
            if (m_done) {
                return true;
            }
            if (timedOut()) {
                m_failure = timeLimitText();
                JS_ThrowInternalError(m_ctx, "interrupted");
                return false;
            }
            if (!waitForFetch()) {
                m_failure = "Script result never settled";
                JS_ThrowInternalError(m_ctx, "never settled");
                return false;
            }
        }
    }

    static JSValue settleEntry(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv,
                               int magic) {
        auto* self = static_cast<Engine*>(JS_GetContextOpaque(ctx));
        if (!self->m_done) {
            self->m_done = true;
            self->m_rejected = magic == 1;
            self->m_settled = argc > 0 ? JS_DupValue(ctx, argv[0]) : JS_UNDEFINED;
        }
        return JS_UNDEFINED;
    }

    // Converts the settled value into a map; anything but a plain object is a type error.
    Outcome toObject(JSValueConst v) {
        const auto typeError = [](const std::string& what) {
            return Outcome{
                ScriptOutcomeKind::typeError, {}, "main must return an object, got " + what};
        };
        if (!JS_IsObject(v) || JS_IsArray(m_ctx, v) || JS_IsFunction(m_ctx, v)) {
            return typeError(describe(v));
        }
        if (JS_IsException(m_stringify)) {
            return {ScriptOutcomeKind::scriptError, {}, "The script runner cannot read results"};
        }
        JSValue args[3] = {JS_DupValue(m_ctx, v),
                           JS_NewInt64(m_ctx, int64_t(m_limits.resultMaxDepth)),
                           JS_NewInt64(m_ctx, int64_t(m_limits.resultMaxValues))};
        JSValue json = JS_Call(m_ctx, m_stringify, JS_UNDEFINED, 3, args);
        for (auto& a : args) {
            JS_FreeValue(m_ctx, a);
        }
        if (JS_IsException(json)) {
            JSValue e = JS_GetException(m_ctx);
            const std::string why = timedOut() ? timeLimitText() : toStdString(e);
            JS_FreeValue(m_ctx, e);
            if (timedOut()) {
                return {ScriptOutcomeKind::scriptError, {}, why};
            }
            return typeError("a value without a JSON form (" + why + ")");
        }
        if (JS_IsString(json)) {
            const std::string passed = toStdString(json);
            JS_FreeValue(m_ctx, json);
            return {ScriptOutcomeKind::scriptError,
                    {},
                    passed == "depth" ? "The script's result is nested deeper than " +
                                            std::to_string(m_limits.resultMaxDepth) + " levels"
                                      : "The script's result holds more than " +
                                            std::to_string(m_limits.resultMaxValues) + " values"};
        }
        JSValue first = JS_GetPropertyUint32(m_ctx, json, 0);
        JS_FreeValue(m_ctx, json);
        const std::string text = JS_IsString(first) ? toStdString(first) : std::string();
        JS_FreeValue(m_ctx, first);
        if (text.empty()) {
            return typeError("a value without a JSON form");
        }
        // Read with a key index: the ordered value's own reader looks up each key by scanning the
        // keys before it, quadratic in an object's size.
        Json parsed;
        try {
            OrderedJsonBuilder builder(parsed);
            Json::sax_parse(text.begin(), text.end(), &builder);
        } catch (const Json::exception&) {
            return typeError("a value without a JSON form");
        }
        if (!parsed.is_object()) {
            return typeError(std::string(parsed.type_name()));
        }
        return {ScriptOutcomeKind::value, std::move(parsed), {}};
    }

    std::string describe(JSValueConst v) {
        if (JS_IsNull(v)) {
            return "null";
        }
        if (JS_IsArray(m_ctx, v)) {
            return "array";
        }
        if (JS_IsFunction(m_ctx, v)) {
            return "function";
        }
        switch (JS_VALUE_GET_TAG(v)) {
        case JS_TAG_UNDEFINED:
            return "undefined";
        case JS_TAG_BOOL:
            return "boolean";
        case JS_TAG_STRING:
            return "string";
        case JS_TAG_INT:
        case JS_TAG_FLOAT64:
            return "number";
        default:
            return "a non-object value";
        }
    }

    // ---- console ----

    static JSValue consoleEntry(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv,
                                int magic) {
        static_cast<Engine*>(JS_GetContextOpaque(ctx))
            ->consoleLine(ScriptConsoleLevel(magic), argc, argv);
        return JS_UNDEFINED;
    }

    // One log line of the client per call, its arguments joined by spaces as a browser's console
    // shows them. A script that loops over console calls must not flood the log, so lines are cut
    // and their number per evaluation is capped.
    void consoleLine(ScriptConsoleLevel level, int argc, JSValueConst* argv) {
        if (m_consoleLines > kMaxConsoleLines) {
            return;
        }
        if (m_consoleLines++ == kMaxConsoleLines) {
            m_console(ScriptConsoleLevel::warning,
                      QStringLiteral("further console output of this script is left out"));
            return;
        }
        std::string text;
        for (int i = 0; i < argc && text.size() <= kMaxConsoleLineBytes; ++i) {
            if (i > 0) {
                text += ' ';
            }
            text += consoleText(argv[i]);
        }
        QString line = QString::fromStdString(text);
        if (line.size() > kMaxConsoleLineChars) {
            line.truncate(kMaxConsoleLineChars);
            line += QStringLiteral(" [cut]");
        }
        m_console(level, line);
    }

    // Texts as they are, objects as their JSON form where they have one, anything else as
    // String() makes it.
    std::string consoleText(JSValueConst v) {
        if (JS_IsObject(v) && !JS_IsFunction(m_ctx, v) && !JS_IsError(m_ctx, v)) {
            JSValue json = JS_JSONStringify(m_ctx, v, JS_UNDEFINED, JS_UNDEFINED);
            if (JS_IsString(json)) {
                std::string out = toStdString(json);
                JS_FreeValue(m_ctx, json);
                return out;
            }
            if (JS_IsException(json)) {
                JSValue ignored = JS_GetException(m_ctx);
                JS_FreeValue(m_ctx, ignored);
            }
            JS_FreeValue(m_ctx, json);
        }
        return toStdString(v);
    }

    // ---- fetch ----

    // RFC 7230 token characters: what a method and a header name may consist of.
    static bool isToken(std::string_view text) {
        static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   kSymbols.find(c) != std::string_view::npos;
        });
    }

    // A header value must not end the header line or the request head early.
    static bool isHeaderValue(std::string_view text) {
        return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    }

    // Headers that frame the request, name its target or steer its connection or a proxy on the
    // way (the hop-by-hop ones): the client sets them itself, as a browser's fetch does, so that
    // a script cannot make one request read as another, hold the connection, switch its protocol
    // or make it wait for a go-ahead.
    static bool isFramingHeader(std::string_view name) {
        const auto sameAs = [name](std::string_view framing, bool prefix) {
            return (prefix ? name.size() >= framing.size() : name.size() == framing.size()) &&
                   std::equal(framing.begin(), framing.end(), name.begin(), [](char a, char b) {
                       return a == std::tolower(static_cast<unsigned char>(b));
                   });
        };
        for (const std::string_view framing :
             {"host", "content-length", "transfer-encoding", "connection", "expect", "keep-alive",
              "upgrade", "te", "trailer"}) {
            if (sameAs(framing, false)) {
                return true;
            }
        }
        return sameAs("proxy-", true);
    }

    static JSValue fetchEntry(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
        return static_cast<Engine*>(JS_GetContextOpaque(ctx))->fetch(argc, argv);
    }

    JSValue fetch(int argc, JSValueConst* argv) {
        const QUrl url(QString::fromStdString(argc > 0 ? toStdString(argv[0]) : std::string()),
                       QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            return JS_ThrowTypeError(m_ctx, "fetch accepts only http and https addresses");
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(int(m_limits.fetchTimeLimit.count()));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QByteArray method = "GET";
        QByteArray body;
        if (argc > 1 && JS_IsObject(argv[1])) {
            JSValue m = JS_GetPropertyStr(m_ctx, argv[1], "method");
            if (!JS_IsUndefined(m)) {
                const std::string text = toStdString(m);
                if (!isToken(text)) {
                    JS_FreeValue(m_ctx, m);
                    return JS_ThrowTypeError(m_ctx, "fetch: the method must be an HTTP token");
                }
                method = QByteArray::fromStdString(text).toUpper();
            }
            JS_FreeValue(m_ctx, m);
            JSValue b = JS_GetPropertyStr(m_ctx, argv[1], "body");
            if (!JS_IsUndefined(b) && !JS_IsNull(b)) {
                body = QByteArray::fromStdString(toStdString(b));
            }
            JS_FreeValue(m_ctx, b);
            JSValue h = JS_GetPropertyStr(m_ctx, argv[1], "headers");
            if (JS_IsObject(h) && !setHeaders(request, h)) {
                JS_FreeValue(m_ctx, h);
                return JS_EXCEPTION;
            }
            JS_FreeValue(m_ctx, h);
        }

        JSValue funcs[2];
        JSValue promise = JS_NewPromiseCapability(m_ctx, funcs);
        if (JS_IsException(promise)) {
            return promise;
        }
        if (!m_network) {
            m_network = new QNetworkAccessManager();
            if (m_proxyPort) {
                m_network->setProxyFactory(new FetchRoute(*m_proxyPort));
            } else {
                m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            }
        }
        QNetworkReply* reply = body.isEmpty() && method == "GET"
                                   ? m_network->get(request)
                                   : m_network->sendCustomRequest(request, method, body);
        m_fetches.push_back({reply, funcs[0], funcs[1], nullptr, {}});
        PendingFetch* pending = &m_fetches.back();
        pending->bounded = std::make_unique<BoundedReplyBody>(*reply, m_limits.fetchMaxBytes);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [pending] { pending->bounded->checkAnnounced(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [pending] { pending->body += pending->bounded->take(); });
        return promise;
    }

    // The request's headers from an object of names and values, or from a list of [name, value]
    // pairs as a browser's fetch takes them; a name given twice carries both values, joined by
    // ", " as a browser joins them. False, with a TypeError thrown, when one is refused.
    bool setHeaders(QNetworkRequest& request, JSValueConst headers) {
        std::vector<std::pair<std::string, std::string>> given;
        if (JS_IsArray(m_ctx, headers)) {
            if (!headerPairs(headers, given)) {
                return false;
            }
        } else if (!headerMembers(headers, given)) {
            return false;
        }
        for (const auto& [name, text] : given) {
            if (!isToken(name)) {
                JS_ThrowTypeError(m_ctx, "fetch: invalid header name");
                return false;
            }
            if (!isHeaderValue(text)) {
                JS_ThrowTypeError(m_ctx, "fetch: invalid value of header %s", name.c_str());
                return false;
            }
            if (isFramingHeader(name)) {
                JS_ThrowTypeError(m_ctx, "fetch: the header %s is set by the client itself",
                                  name.c_str());
                return false;
            }
            const QByteArray key = QByteArray::fromStdString(name);
            const QByteArray value = QByteArray::fromStdString(text);
            request.setRawHeader(
                key, request.hasRawHeader(key) ? request.rawHeader(key) + ", " + value : value);
        }
        return true;
    }

    bool headerMembers(JSValueConst headers,
                       std::vector<std::pair<std::string, std::string>>& given) {
        JSPropertyEnum* props = nullptr;
        uint32_t count = 0;
        if (JS_GetOwnPropertyNames(m_ctx, &props, &count, headers,
                                   JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            JSValue nameValue = JS_AtomToString(m_ctx, props[i].atom);
            std::string name = toStdString(nameValue);
            JS_FreeValue(m_ctx, nameValue);
            JSValue value = JS_GetProperty(m_ctx, headers, props[i].atom);
            given.emplace_back(std::move(name), toStdString(value));
            JS_FreeValue(m_ctx, value);
        }
        for (uint32_t i = 0; i < count; ++i) {
            JS_FreeAtom(m_ctx, props[i].atom);
        }
        js_free(m_ctx, props);
        return true;
    }

    // The length of a list; -1, with the exception pending, when it cannot be read.
    int64_t lengthOf(JSValueConst list) {
        JSValue value = JS_GetPropertyStr(m_ctx, list, "length");
        int64_t length = -1;
        if (JS_ToInt64(m_ctx, &length, value) < 0) {
            length = -1;
        }
        JS_FreeValue(m_ctx, value);
        return length;
    }

    bool headerPairs(JSValueConst headers,
                     std::vector<std::pair<std::string, std::string>>& given) {
        const int64_t length = lengthOf(headers);
        if (length < 0) {
            return false;
        }
        for (int64_t i = 0; i < length; ++i) {
            JSValue pair = JS_GetPropertyUint32(m_ctx, headers, uint32_t(i));
            const bool isPair = JS_IsArray(m_ctx, pair) && lengthOf(pair) == 2;
            if (!isPair) {
                JS_FreeValue(m_ctx, pair);
                JS_ThrowTypeError(m_ctx, "fetch: each header pair must hold a name and a value");
                return false;
            }
            JSValue name = JS_GetPropertyUint32(m_ctx, pair, 0);
            JSValue value = JS_GetPropertyUint32(m_ctx, pair, 1);
            given.emplace_back(toStdString(name), toStdString(value));
            JS_FreeValue(m_ctx, name);
            JS_FreeValue(m_ctx, value);
            JS_FreeValue(m_ctx, pair);
        }
        return true;
    }

    // Runs network events until a fetch finishes and settles its promise, or the time is up.
    // False when nothing is in flight, so that nothing could settle the script's promise.
    bool waitForFetch() {
        if (m_fetches.empty()) {
            return false;
        }
        QEventLoop loop;
        for (auto& f : m_fetches) {
            if (f.reply && f.reply->isFinished()) {
                finishFetch(f);
                return true;
            }
            QObject::connect(f.reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        }
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(std::max<qint64>(0, m_limits.timeLimit.count() - m_clock.elapsed()));
        loop.exec();
        for (auto it = m_fetches.begin(); it != m_fetches.end(); ++it) {
            if (it->reply && it->reply->isFinished()) {
                finishFetch(*it);
                return true;
            }
        }
        return true; // timed out: the caller sees it
    }

    void finishFetch(PendingFetch& f) {
        QNetworkReply* reply = f.reply;
        f.body += f.bounded->take();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        JSValue arg;
        JSValue settle;
        if (f.bounded->passed()) {
            arg = typeErrorValue("fetch: the answer is larger than " +
                                 std::to_string(m_limits.fetchMaxBytes) + " bytes");
            settle = f.reject;
        } else if (!status.isValid()) {
            arg = typeErrorValue("fetch failed: " + reply->errorString().toStdString());
            settle = f.reject;
        } else {
            arg = response(reply, status.toInt(), f.body);
            settle = JS_IsException(arg) ? f.reject : f.resolve;
            if (JS_IsException(arg)) {
                arg = JS_GetException(m_ctx);
            }
        }
        JSValue r = JS_Call(m_ctx, settle, JS_UNDEFINED, 1, &arg);
        JS_FreeValue(m_ctx, r);
        JS_FreeValue(m_ctx, arg);
        JS_FreeValue(m_ctx, f.resolve);
        JS_FreeValue(m_ctx, f.reject);
        reply->deleteLater();
        for (auto it = m_fetches.begin(); it != m_fetches.end(); ++it) {
            if (&*it == &f) {
                m_fetches.erase(it);
                break;
            }
        }
    }

    JSValue typeErrorValue(const std::string& message) {
        JS_ThrowTypeError(m_ctx, "%s", message.c_str());
        return JS_GetException(m_ctx);
    }

    JSValue response(QNetworkReply* reply, int status, const QByteArray& body) {
        if (JS_IsUndefined(m_responseFactory)) {
            m_responseFactory = JS_Eval(m_ctx, kResponseFactory, sizeof kResponseFactory - 1,
                                        "<fetch>", JS_EVAL_TYPE_GLOBAL);
            if (JS_IsException(m_responseFactory)) {
                m_responseFactory = JS_UNDEFINED;
                return JS_EXCEPTION;
            }
        }
        JSValue pairs = JS_NewArray(m_ctx);
        uint32_t i = 0;
        for (const auto& [name, value] : reply->rawHeaderPairs()) {
            JSValue pair = JS_NewArray(m_ctx);
            JS_SetPropertyUint32(m_ctx, pair, 0, JS_NewStringLen(m_ctx, name.data(), name.size()));
            JS_SetPropertyUint32(m_ctx, pair, 1,
                                 JS_NewStringLen(m_ctx, value.data(), value.size()));
            JS_SetPropertyUint32(m_ctx, pairs, i++, pair);
        }
        const QByteArray reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        const QByteArray url = reply->url().toEncoded();
        JSValue args[5] = {JS_NewInt32(m_ctx, status),
                           JS_NewStringLen(m_ctx, reason.data(), reason.size()),
                           JS_NewStringLen(m_ctx, url.data(), url.size()), pairs,
                           JS_NewStringLen(m_ctx, body.data(), body.size())};
        JSValue result = JS_Call(m_ctx, m_responseFactory, JS_UNDEFINED, 5, args);
        for (auto& a : args) {
            JS_FreeValue(m_ctx, a);
        }
        return result;
    }

    struct ConsoleMethod {
        const char* name;
        ScriptConsoleLevel level;
    };
    static constexpr ConsoleMethod kConsoleMethods[] = {{"log", ScriptConsoleLevel::info},
                                                        {"info", ScriptConsoleLevel::info},
                                                        {"debug", ScriptConsoleLevel::debug},
                                                        {"warn", ScriptConsoleLevel::warning},
                                                        {"error", ScriptConsoleLevel::error}};
    static constexpr int kMaxConsoleLines = 1000;
    static constexpr qsizetype kMaxConsoleLineChars = 4000;
    static constexpr size_t kMaxConsoleLineBytes = 4 * kMaxConsoleLineChars;

    ScriptLimits m_limits;
    std::optional<int> m_proxyPort;
    ConsoleSink m_console;
    int m_consoleLines = 0;
    QElapsedTimer m_clock;
    JSRuntime* m_rt = nullptr;
    JSContext* m_ctx = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    std::list<PendingFetch> m_fetches;
    JSValue m_responseFactory = JS_UNDEFINED;
    JSValue m_stringify = JS_UNDEFINED;
    JSValue m_settled = JS_UNDEFINED;
    bool m_done = false;
    bool m_rejected = false;
    bool m_memoryRefused = false;
    std::string m_failure;
};

void writeLine(const Json& line) {
    const std::string text = line.dump(-1, ' ', true, Json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

int runScriptRunner() {
    // Never outlive the client, and never run for long past the limit even if nobody ends us.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string input;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        input.append(buffer, n);
    }
    ScriptLimits limits;
    std::string source;
    std::optional<int> proxyPort;
    try {
        Json request = Json::parse(input);
        source = request.at("source").get<std::string>();
        limits.memoryBytes = request.at("memoryBytes").get<size_t>();
        limits.timeLimit = std::chrono::milliseconds(request.at("timeLimitMs").get<int64_t>());
        limits.fetchTimeLimit =
            std::chrono::milliseconds(request.at("fetchTimeLimitMs").get<int64_t>());
        limits.fetchMaxBytes = request.at("fetchMaxBytes").get<qint64>();
        limits.resultMaxDepth = request.value("resultMaxDepth", limits.resultMaxDepth);
        limits.resultMaxValues = request.value("resultMaxValues", limits.resultMaxValues);
        if (const auto port = request.find("proxyPort"); port != request.end()) {
            proxyPort = port->get<int>();
        }
    } catch (const std::exception& e) {
        writeLine({{"outcome", "scriptError"},
                   {"message", std::string("Invalid script request: ") + e.what()}});
        return 1;
    }
    alarm(unsigned((limits.timeLimit + kScriptRunnerGrace * 2).count() / 1000 + 1));
    Outcome outcome;
    {
        Engine engine(limits, proxyPort, [](ScriptConsoleLevel level, const QString& text) {
            writeLine({{"console", int(level)}, {"text", text.toStdString()}});
        });
        outcome = engine.run(source);
    }
    Json line = {{"outcome", kScriptOutcomeNames[int(outcome.kind)]}};
    if (outcome.kind == ScriptOutcomeKind::value) {
        line["value"] = std::move(outcome.value);
    } else {
        line["message"] = outcome.message;
    }
    writeLine(line);
    return 0;
}

} // namespace

} // namespace app

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int status = app::runScriptRunner();
    std::fflush(stdout);
    // Nothing to tear down that the process's end does not: leave at once.
    std::_Exit(status);
}
