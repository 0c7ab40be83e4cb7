#pragma once

#include "common/data/json.h"
#include "mixed_port.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

namespace core {

// What the core knows and does: its configuration, proxies and selections, the listener, the
// traffic counts, delays and providers. Each request gives its reply through `reply`, at once or
// later (delay tests); events go out through `push`.
class CoreState : public QObject {
public:
    using Reply = std::function<void(app::Json data, bool error)>;
    using Push = std::function<void(app::Json event)>;

    explicit CoreState(Push push);

    // Handles one request. Returns false for a method it does not know.
    bool handle(const QString& method, const app::Json& data, Reply reply);

private:
    void initClash(const app::Json& data, Reply reply);
    void setupConfig(const app::Json& data, Reply reply);
    void updateConfig(const app::Json& data, Reply reply);
    void getConfig(const app::Json& data, Reply reply);
    void getProxies(Reply reply);
    void changeProxy(const app::Json& data, Reply reply);
    void asyncTestDelay(const app::Json& data, Reply reply);
    void getConnections(Reply reply);
    void updateGeoData(const app::Json& data, Reply reply);
    app::Json providers() const;
    app::Json providerJson(const QString& name, const app::Json& definition,
                           const char* kind) const;
    QString providerPath(const app::Json& definition) const;
    bool startListener();
    void log(const QString& level, const QString& text);
    app::Json connectionJson(const Connection& connection) const;

    Push m_push;
    MixedPort m_port;
    bool m_init = false;
    bool m_logging = false;
    QString m_homeDir;
    app::Json m_config;  // the runtime configuration, null until set up
    app::Json m_proxies; // name -> definition, in order
    app::Json m_groups;  // name -> definition, in order
    std::map<QString, QString> m_selected;
    QString m_testUrl;
    int m_mixedPort = 7890;
    bool m_allowLan = false;
    qint64 m_rateUp = 0, m_rateDown = 0, m_lastUp = 0, m_lastDown = 0;
    QElapsedTimer m_uptime;
};

} // namespace core
