/*
 * Picks the way out for the client's own HTTP requests, as a route text that is later turned into
 * a Qt proxy. For a URL request Qt calls queryProxy, which asks handleFindProxy for the text and
 * has proxyForRoute parse it. The inputs come from a reader kept in a slot and are read again for
 * each decision, so a change of state shows in the next request.
 */
#include "hosted/transport/http_proxy_rule.h"

#include "common/base/loopback.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "common/script/javascript.h"

namespace app {

namespace {

ServiceSlot<HttpProxyInputsReader> inputsReaderSlot("HTTP proxy inputs reader");

const HttpProxyInputsReader& inputsReader() {
    return inputsReaderSlot.get();
}

} // namespace

void setHttpProxyInputsReader(HttpProxyInputsReader reader) {
    inputsReaderSlot.install(std::move(reader));
}

QString localClientProxyForUri(const QUrl& uri, bool proxyRuns, int port) {
    if (!proxyRuns || isLoopbackHost(uri.host(QUrl::FullyDecoded))) {
        return QStringLiteral("DIRECT");
    }
    return QStringLiteral("PROXY 127.0.0.1:") + QString::number(port);
}

std::optional<int> runningProxyPort() {
    // Default inputs have started = false, so a missing reader ends in no port, whatever the
    // default mixedPort says.
    const HttpProxyInputs inputs = inputsReader() ? inputsReader()() : HttpProxyInputs{};
    if (!inputs.started || inputs.suspended) {
        return std::nullopt;
    }
    return inputs.mixedPort;
}

QString handleFindProxy(const QUrl& uri, const std::function<void(const QString&)>& log) {
    // This answer is given before the inputs are read and leaves no log line.
    if (uri.host() == QLatin1String("127.0.0.1")) {
        return QStringLiteral("DIRECT");
    }
    const std::optional<int> port = runningProxyPort();
    // The 0 never reaches a route, because without a port the proxy counts as stopped and the
    // answer is DIRECT.
    const QString route = localClientProxyForUri(uri, port.has_value(), port.value_or(0));
    const QString line =
        QStringLiteral("find %1://%2 route=%3").arg(uri.scheme(), uri.host(), route);
    if (log) {
        log(line);
    } else {
        logInfo(line);
    }
    return route;
}

QNetworkProxy proxyForRoute(const QString& route) {
    static const QLatin1String prefix("PROXY ");
    if (route.startsWith(prefix)) {
        const QString target = route.mid(prefix.size());
        const qsizetype colon = target.lastIndexOf(QLatin1Char(':'));
        return QNetworkProxy(QNetworkProxy::HttpProxy, target.left(colon),
                             quint16(target.mid(colon + 1).toUInt()));
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QList<QNetworkProxy> VarnelHttpOverrides::queryProxy(const QNetworkProxyQuery& query) {
    // The rule is for HTTP requests. Raw sockets (the IPv6 probe, the built-in route's upstream)
    // go where they connect: through the core's own port they would loop or leak.
    if (query.queryType() != QNetworkProxyQuery::UrlRequest) {
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    }
    return {proxyForRoute(handleFindProxy(query.url()))};
}

void VarnelHttpOverrides::install() {
    QNetworkProxyFactory::setApplicationProxyFactory(new VarnelHttpOverrides());
    // The script runner is another process: each run is handed the route as it stands.
    setScriptFetchProxyReader(runningProxyPort);
}

} // namespace app
