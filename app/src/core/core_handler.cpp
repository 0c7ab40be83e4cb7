/*
 * Turns typed calls into requests on the core's channel and checks the kind of data that comes
 * back. A request first waits for the connection in invokeChecked, then goes through invoke, and
 * its reply is unpacked by a helper for text or bool, or by the method itself. No reply and a
 * reply with null data are treated alike, and each method chooses whether that is an error or a
 * neutral value such as false or empty text. Requests with several fields travel as JSON written
 * into a string.
 */
#include "core/core_handler.h"

#include "common/async/future.h"
#include "common/log/log.h"
#include "l10n/l10n.h"

namespace app {

namespace {

using std::chrono::milliseconds;
// Limits for one request: 12 s for initialisation, state queries, proxy lists and delay tests, 30
// s for validating or setting up a configuration. Requests with std::nullopt name no limit of
// their own.
constexpr milliseconds kShort{12'000};
constexpr milliseconds kMedium{30'000};

QString methodName(ActionMethod method) {
    return enumName(method);
}

// Builds the error without throwing it, so getProxies can reuse the message in an error of another
// type.
StateError noResponse(ActionMethod method) {
    return StateError(QStringLiteral("Core ") + methodName(method) +
                      QStringLiteral(" did not respond"));
}

// Data of the kind the catalogue expects, or a type error that names the method.
void expectKind(ActionMethod method, const Json& data, bool ok, const char* kind) {
    // The caller passes the result of its own test, and type_name supplies the JSON kind for the
    // message, as in "replied with number data instead of text".
    if (!ok) {
        throw TypeError(QStringLiteral("Core %1 replied with %2 data instead of %3")
                            .arg(methodName(method), QString::fromUtf8(data.type_name()),
                                 QString::fromUtf8(kind)));
    }
}

// The result is a JSON string that holds the serialised value, not the value itself: the object
// {"a":1} becomes the text "{\"a\":1}".
Json encoded(const Json& value) {
    return dumpJson(value);
}

} // namespace

// The core's own wording is searched but not returned: the result is one of two localised
// messages. Null counts as empty text and gives the general one, and data of other kinds is
// searched in its serialised form.
QString normalizeCoreActionFailure(const Json& data) {
    const QString text = data.is_string() ? toQ(data.get<std::string>())
                                          : (data.is_null() ? QString() : toQ(dumpJson(data)));
    const QString lowered = text.trimmed().toLower();
    for (const char* marker :
         {"internal panic", "nil pointer dereference", "invalid memory address"}) {
        if (lowered.contains(QLatin1String(marker))) {
            return currentAppLocalizations().errorCoreNotReady();
        }
    }
    return currentAppLocalizations().errorCoreOperationFailed();
}

// Gives true when the signal completes in time and false at the limit, and throws if the signal
// fails. The timer and the signal race to complete one shared outcome.
QCoro::Task<bool> waitForSignal(Completer<> signal, std::chrono::milliseconds limit,
                                TimerSource& timers) {
    if (signal.isCompleted()) {
        co_await signal; // rethrows a failed one
        co_return true;
    }
    Completer<bool> done;
    const auto timer = timers.start(limit, [done]() mutable {
        // The signal may have won already, and an outcome can be completed only once, so both
        // sides test before they complete it.
        if (!done.isCompleted()) {
            done.complete(false);
        }
    });
    // Owners never drop a signal while it is open (they fail it), so this waiter always ends.
    auto forward = [](Completer<> watched, Completer<bool> outcome) -> QCoro::Task<void> {
        try {
            co_await watched;
            if (!outcome.isCompleted()) {
                outcome.complete(true);
            }
        } catch (...) {
            if (!outcome.isCompleted()) {
                outcome.completeError(std::current_exception());
            }
        }
    };
    // A QCoro task starts at once and goes on after its handle is dropped. After a time-out it
    // keeps waiting, then finds the outcome completed and does nothing.
    forward(signal, done);
    try {
        const bool completed = co_await done;
        timers.cancel(timer);
        co_return completed;
    } catch (...) {
        // The timer is cancelled on failure too, so it does not stay armed after the wait is over.
        timers.cancel(timer);
        throw;
    }
}

QCoro::Task<std::optional<CoreReply>>
CoreHandlerInterface::invokeChecked(ActionMethod method, Json data, Timeout timeout) {
    // Held in a local, so the whole wait is on the signal that was current when the request began.
    const Completer<> connected = completer();
    if (!connected.isCompleted()) {
        QString error;
        bool ok = false;
        try {
            ok = co_await waitForSignal(connected, connectWait, timers());
            if (!ok) {
                // A time-out comes back as false and not as an exception, so its text for the log
                // is made here.
                error = QStringLiteral("TimeoutException after %1 ms: Future not completed")
                            .arg(connectWait.count());
            }
        } catch (const std::exception& e) {
            error = errorText(e);
        }
        if (!ok) {
            logError(QStringLiteral("Invoke pre ") + methodName(method) +
                     QStringLiteral(" timeout ") + error);
            // A connection that does not come up is reported as an empty optional, which callers
            // handle like a core that did not answer.
            co_return std::nullopt;
        }
    }
    co_return co_await invoke(method, std::move(data), timeout);
}

// For callers that need data of whatever kind: it throws when there is none, but leaves checking
// the kind to them.
QCoro::Task<Json> CoreHandlerInterface::invokeRequired(ActionMethod method, Timeout timeout,
                                                       Json data) {
    auto reply = co_await invokeChecked(method, std::move(data), timeout);
    if (!reply || reply->data.is_null()) {
        throw noResponse(method);
    }
    // Moved out: a reply can be a whole profile.
    co_return std::move(reply->data);
}

// With `required` set, a missing answer throws; without it the caller gets empty text. Set it
// where empty text from the core has a meaning of its own, or the two cases could not be told
// apart.
QCoro::Task<QString> CoreHandlerInterface::textRequest(ActionMethod method, Json data,
                                                       Timeout timeout, bool required) {
    const auto reply = co_await invokeChecked(method, std::move(data), timeout);
    if (!reply || reply->data.is_null()) {
        if (required) {
            throw noResponse(method);
        }
        co_return QString();
    }
    expectKind(method, reply->data, reply->data.is_string(), "text");
    // get_ref reads the string in place, which saves a copy of a possibly large answer before the
    // conversion.
    co_return toQ(reply->data.get_ref<const std::string&>());
}

QCoro::Task<bool> CoreHandlerInterface::boolRequest(ActionMethod method, Json data,
                                                    Timeout timeout) {
    const auto reply = co_await invokeChecked(method, std::move(data), timeout);
    // A missing answer reads as false, so callers cannot tell it from a refusal. Data of another
    // kind still throws.
    if (!reply || reply->data.is_null()) {
        co_return false;
    }
    expectKind(method, reply->data, reply->data.is_boolean(), "boolean");
    co_return reply->data.get<bool>();
}

QCoro::Task<bool> CoreHandlerInterface::init(InitParams params, QString secureFileKey) {
    Json data = toJsonValue(params);
    // The key is added to the serialised parameters by hand, since InitParams is built from the
    // home directory and the version alone.
    data["secure-file-key"] = toStd(secureFileKey);
    co_return co_await boolRequest(ActionMethod::initClash, encoded(data), kShort);
}

QCoro::Task<bool> CoreHandlerInterface::isInit() {
    co_return co_await boolRequest(ActionMethod::getIsInit, nullptr, kShort);
}

QCoro::Task<bool> CoreHandlerInterface::forceGc() {
    co_return co_await boolRequest(ActionMethod::forceGc, nullptr, std::nullopt);
}

QCoro::Task<QString> CoreHandlerInterface::validateConfigData(QString text) {
    co_return co_await textRequest(ActionMethod::validateConfigData, toStd(text), kMedium, true);
}

// The requests below whose callers would take an empty answer for success fail instead when
// the core gives none.
QCoro::Task<QString> CoreHandlerInterface::updateConfig(UpdateParams params) {
    co_return co_await textRequest(ActionMethod::updateConfig, encoded(toJsonValue(params)),
                                   std::nullopt, true);
}

QCoro::Task<Result<Json>> CoreHandlerInterface::getConfig(QString path) {
    auto reply = co_await invokeChecked(ActionMethod::getConfig, toStd(path), std::nullopt);
    // Null data together with an error is a real answer, the parser's refusal, so only null
    // without an error counts as silence.
    if (!reply || (reply->data.is_null() && !reply->error)) {
        throw noResponse(ActionMethod::getConfig);
    }
    // The error is returned as a value and not thrown, which lets the caller choose the exception;
    // the controller turns it into ProfileUnreadableError.
    if (reply->error) {
        co_return Result<Json>::error(*reply->error);
    }
    expectKind(ActionMethod::getConfig, reply->data, reply->data.is_object(), "an object");
    co_return Result<Json>::success(std::move(reply->data));
}

QCoro::Task<ProxiesData> CoreHandlerInterface::getProxies() {
    auto reply = co_await invokeChecked(ActionMethod::getProxies, nullptr, kShort);
    if (!reply || reply->data.is_null()) {
        // Has its own type, so callers can tell a missing proxy list from other failures, while
        // the message stays the usual one.
        throw ProxiesNotListedError(noResponse(ActionMethod::getProxies).message());
    }
    Json data = std::move(reply->data);
    expectKind(ActionMethod::getProxies, data, data.is_object(), "an object");
    // Moved through to the decoder, because the list of proxies can be large.
    co_return fromJsonValue<ProxiesData>(std::move(data));
}

QCoro::Task<QString> CoreHandlerInterface::changeProxy(ChangeProxyParams params) {
    co_return co_await textRequest(ActionMethod::changeProxy, encoded(toJsonValue(params)),
                                   std::nullopt, true);
}

// Polled figures are not required: silence gives empty text, which decodeCoreTraffic turns into a
// default record.
QCoro::Task<QString> CoreHandlerInterface::getTraffic(bool onlyStatisticsProxy) {
    co_return co_await textRequest(ActionMethod::getTraffic, onlyStatisticsProxy, std::nullopt,
                                   false);
}

QCoro::Task<QString> CoreHandlerInterface::getTotalTraffic(bool onlyStatisticsProxy) {
    co_return co_await textRequest(ActionMethod::getTotalTraffic, onlyStatisticsProxy, std::nullopt,
                                   false);
}

namespace {
// Sends without anyone waiting; what comes back (or fails) is of no interest.
void fireAndForget(QCoro::Task<std::optional<CoreReply>> task) {
    // The task is moved into the coroutine's own parameter, so it lives until the reply arrives.
    // Without the catch, a failure would be left in a task that nobody awaits.
    [](QCoro::Task<std::optional<CoreReply>> running) -> QCoro::Task<void> {
        try {
            co_await running;
        } catch (...) {
        }
    }(std::move(task));
}
} // namespace

void CoreHandlerInterface::resetTraffic() {
    fireAndForget(invokeChecked(ActionMethod::resetTraffic, nullptr, std::nullopt));
}

QCoro::Task<QString> CoreHandlerInterface::asyncTestDelay(QString testUrl, QString proxyName) {
    Json data = Json::object();
    data["proxy-name"] = toStd(proxyName);
    // This limit is sent to the core as part of the request and is separate from kShort, which
    // bounds the wait on this side.
    data["timeout"] = 5000;
    data["test-url"] = toStd(testUrl);
    const QString text =
        co_await textRequest(ActionMethod::asyncTestDelay, encoded(data), kShort, false);
    if (!text.isEmpty()) {
        co_return text;
    }
    // Silence is turned into a delay record with the value -1 for the same proxy and address, so
    // the caller decodes it like any other result and still knows which probe it was.
    Json none = Json::object();
    none["name"] = toStd(proxyName);
    none["url"] = toStd(testUrl);
    none["value"] = -1;
    co_return toQ(dumpJson(none));
}

QCoro::Task<QString> CoreHandlerInterface::getConnections() {
    co_return co_await textRequest(ActionMethod::getConnections, nullptr, std::nullopt, false);
}

QCoro::Task<bool> CoreHandlerInterface::closeConnections() {
    co_return co_await boolRequest(ActionMethod::closeConnections, nullptr, std::nullopt);
}

QCoro::Task<bool> CoreHandlerInterface::resetConnections() {
    co_return co_await boolRequest(ActionMethod::resetConnections, nullptr, std::nullopt);
}

QCoro::Task<bool> CoreHandlerInterface::closeConnection(QString id) {
    co_return co_await boolRequest(ActionMethod::closeConnection, toStd(id), std::nullopt);
}

QCoro::Task<QString> CoreHandlerInterface::getExternalProviders() {
    co_return co_await textRequest(ActionMethod::getExternalProviders, nullptr, std::nullopt,
                                   false);
}

QCoro::Task<QString> CoreHandlerInterface::getExternalProvider(QString name) {
    co_return co_await textRequest(ActionMethod::getExternalProvider, toStd(name), std::nullopt,
                                   false);
}

QCoro::Task<QString> CoreHandlerInterface::updateGeoData(QString name) {
    co_return co_await textRequest(ActionMethod::updateGeoData, toStd(name), std::nullopt, true);
}

QCoro::Task<QString> CoreHandlerInterface::updateExternalProvider(QString name) {
    co_return co_await textRequest(ActionMethod::updateExternalProvider, toStd(name), std::nullopt,
                                   true);
}

// Both texts travel inside one encoded object, so the provider's content is escaped twice, once as
// a member and once as part of the string.
QCoro::Task<QString> CoreHandlerInterface::sideLoadExternalProvider(QString data,
                                                                    QString providerName) {
    Json payload = Json::object();
    payload["providerName"] = toStd(providerName);
    payload["data"] = toStd(data);
    co_return co_await textRequest(ActionMethod::sideLoadExternalProvider, encoded(payload),
                                   std::nullopt, true);
}

// The request is sent without a wait for its result, so the return does not mean that the core has
// begun to log.
void CoreHandlerInterface::startLog() {
    fireAndForget(invokeChecked(ActionMethod::startLog, nullptr, std::nullopt));
}

QCoro::Task<bool> CoreHandlerInterface::startListener() {
    co_return co_await boolRequest(ActionMethod::startListener, nullptr, std::nullopt);
}

QCoro::Task<bool> CoreHandlerInterface::stopListener() {
    co_return co_await boolRequest(ActionMethod::stopListener, nullptr, std::nullopt);
}

// The figure comes as text, and decodeCoreMemory reads the empty text of a silent core as 0.
QCoro::Task<QString> CoreHandlerInterface::getMemory() {
    co_return co_await textRequest(ActionMethod::getMemory, nullptr, std::nullopt, false);
}

QCoro::Task<bool> CoreHandlerInterface::crash() {
    co_return co_await boolRequest(ActionMethod::crash, nullptr, std::nullopt);
}

// An answer is required because empty text means success here: a core that stays silent must not
// look like one that accepted the configuration.
QCoro::Task<QString> CoreHandlerInterface::setupConfig(SetupParams params) {
    co_return co_await textRequest(ActionMethod::setupConfig, encoded(toJsonValue(params)), kMedium,
                                   true);
}

QCoro::Task<QString> CoreHandlerInterface::deleteFile(QString path) {
    co_return co_await textRequest(ActionMethod::deleteFile, toStd(path), std::nullopt, true);
}

} // namespace app
