#pragma once

// The process-wide route of the client's own HTTP: through the core's mixed port while the
// proxy runs, otherwise direct; loopback always direct. Clients with an explicit proxy (the
// hosted direct and built-in clients among them) never consult it.

#include <QNetworkProxyFactory>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace app {

// What the rule reads at each decision; the application controller provides it.
struct HttpProxyInputs {
    bool started = false;   // the run time is set and no connection verification is pending
    bool suspended = false; // the current Wi-Fi network is one the user excluded
    int mixedPort = 7890;
};
using HttpProxyInputsReader = std::function<HttpProxyInputs()>;
// Start-up sets the reader once the provider container exists; without one the proxy counts as
// stopped.
void setHttpProxyInputsReader(HttpProxyInputsReader reader);

// The mixed port while the proxy runs (started and not suspended), else none.
std::optional<int> runningProxyPort();

// "DIRECT" or "PROXY 127.0.0.1:<port>" for a URL, from whether the proxy runs and its port.
QString localClientProxyForUri(const QUrl& uri, bool proxyRuns, int port);

// The route of one request: loopback 127.0.0.1 at once, else from the current inputs, logged.
QString handleFindProxy(const QUrl& uri, const std::function<void(const QString&)>& log = nullptr);

// The application-wide proxy factory that applies handleFindProxy to every HTTP request of a
// client without its own proxy; raw socket queries get no proxy.
class VarnelHttpOverrides final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;
    // Installs one instance for the application (Qt owns it from then on), and hands the script
    // runner the same route.
    static void install();
};

// The Qt proxy of a route text.
QNetworkProxy proxyForRoute(const QString& route);

} // namespace app
