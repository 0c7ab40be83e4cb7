#pragma once

#include "common/async/completer.h"
#include "common/async/timer_source.h"
#include "common/base/errors.h"
#include "common/data/json.h"
#include "models/core.h"
#include "models/runtime.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace app {

// The core answered a request with an error. Its message is one of two fixed user texts.
APP_DECLARE_ERROR(CoreActionFailure, Error)

// The core listed no proxies within the request's limit: a profile with too many to list in
// time, or a core that stopped answering.
APP_DECLARE_ERROR(ProxiesNotListedError, StateError)

// The user text of an error reply's data: "not ready" for the core's panics, else "failed".
QString normalizeCoreActionFailure(const Json& data);

// A converted reply: the data, and for getConfig (which never fails) the error text of an
// error reply.
struct CoreReply {
    Json data;
    std::optional<QString> error;
};

// Waits at most `limit` for the signal: true when it completed, false on the limit; a failed
// signal's error propagates.
QCoro::Task<bool> waitForSignal(Completer<> signal, std::chrono::milliseconds limit,
                                TimerSource& timers);

// The face of the core channel: the connection operations, and on them one typed request per
// core method with its data, time limit and what no reply gives.
class CoreHandlerInterface {
public:
    using Timeout = std::optional<std::chrono::milliseconds>;

    virtual ~CoreHandlerInterface() = default;

    // The connected signal of the channel.
    virtual Completer<> completer() const = 0;
    // Sends one request; no result when the limit passes (180 s when none) or a shutdown or
    // a dropped channel clears it.
    virtual QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                         Timeout timeout) = 0;
    virtual QCoro::Task<QString> preload() = 0;
    virtual QCoro::Task<bool> shutdown(bool waitForDisconnect) = 0;
    virtual QCoro::Task<bool> destroy() = 0;

    // The catalogue.
    QCoro::Task<bool> init(InitParams params, QString secureFileKey);
    QCoro::Task<bool> isInit();
    QCoro::Task<bool> forceGc();
    QCoro::Task<QString> validateConfigData(QString text);
    QCoro::Task<QString> updateConfig(UpdateParams params);
    QCoro::Task<Result<Json>> getConfig(QString path);
    QCoro::Task<ProxiesData> getProxies();
    QCoro::Task<QString> changeProxy(ChangeProxyParams params);
    QCoro::Task<QString> getTraffic(bool onlyStatisticsProxy);
    QCoro::Task<QString> getTotalTraffic(bool onlyStatisticsProxy);
    void resetTraffic();
    QCoro::Task<QString> asyncTestDelay(QString testUrl, QString proxyName);
    QCoro::Task<QString> getConnections();
    QCoro::Task<bool> closeConnections();
    QCoro::Task<bool> resetConnections();
    QCoro::Task<bool> closeConnection(QString id);
    QCoro::Task<QString> getExternalProviders();
    QCoro::Task<QString> getExternalProvider(QString name);
    QCoro::Task<QString> updateGeoData(QString name);
    QCoro::Task<QString> updateExternalProvider(QString name);
    QCoro::Task<QString> sideLoadExternalProvider(QString data, QString providerName);
    void startLog();
    QCoro::Task<bool> startListener();
    QCoro::Task<bool> stopListener();
    QCoro::Task<QString> getMemory();
    QCoro::Task<bool> crash();
    QCoro::Task<QString> setupConfig(SetupParams params);
    QCoro::Task<QString> deleteFile(QString path);

    // How long the typed requests wait for the connection before they give up unsent.
    std::chrono::milliseconds connectWait{10'000};

protected:
    // Waits for the connection (at most connectWait), then invokes; no result when the core
    // did not connect in time.
    QCoro::Task<std::optional<CoreReply>> invokeChecked(ActionMethod method, Json data,
                                                        Timeout timeout);
    // The same; no result fails with "Core <method> did not respond".
    QCoro::Task<Json> invokeRequired(ActionMethod method, Timeout timeout, Json data);

    virtual TimerSource& timers() = 0;

private:
    QCoro::Task<QString> textRequest(ActionMethod method, Json data, Timeout timeout,
                                     bool required);
    QCoro::Task<bool> boolRequest(ActionMethod method, Json data, Timeout timeout);
};

} // namespace app
