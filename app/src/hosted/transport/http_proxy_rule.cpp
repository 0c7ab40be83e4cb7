#include "hosted/transport/http_proxy_rule.h"

#include "common/log/log.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace app {

namespace {

HttpProxyInputsReader& inputsReader() {
    static HttpProxyInputsReader reader;
    return reader;
}

} // namespace

void setHttpProxyInputsReader(HttpProxyInputsReader reader) {
    inputsReader() = std::move(reader);
}

QString localClientProxyForUri(const QUrl& uri, bool proxyRuns, int port) {
    static const QRegularExpression brackets(QStringLiteral("^\\[|\\]$"));
    QString host = uri.host(QUrl::FullyDecoded);
    host.remove(brackets);
    if (!proxyRuns) {
        return QStringLiteral("DIRECT");
    }
    if (host.toLower() == QLatin1String("localhost")) {
        return QStringLiteral("DIRECT");
    }
    QHostAddress address;
    if (address.setAddress(host) && address.isLoopback()) {
        return QStringLiteral("DIRECT");
    }
    return QStringLiteral("PROXY 127.0.0.1:") + QString::number(port);
}

QString handleFindProxy(const QUrl& uri, const std::function<void(const QString&)>& log) {
    if (uri.host() == QLatin1String("127.0.0.1")) {
        return QStringLiteral("DIRECT");
    }
    const HttpProxyInputs inputs = inputsReader() ? inputsReader()() : HttpProxyInputs{};
    const bool proxyRuns = inputs.started && !inputs.suspended;
    const QString route = localClientProxyForUri(uri, proxyRuns, inputs.mixedPort);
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
    return {proxyForRoute(handleFindProxy(query.url()))};
}

void VarnelHttpOverrides::install() {
    QNetworkProxyFactory::setApplicationProxyFactory(new VarnelHttpOverrides());
}

} // namespace app
