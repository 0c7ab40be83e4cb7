#pragma once

// The QML singletons over the provider container, one per group of providers. Each property
// holds a listen subscription and emits its NOTIFY signal only when the provider reports a
// change; writes go through the notifiers' change-only update.

#include "providers/container.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace app {

class LogsModel;

// The settings: a few of the application settings and the core's listening port.
class SettingsState final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Settings)
    QML_SINGLETON
    Q_PROPERTY(QString testUrl READ testUrl WRITE setTestUrl NOTIFY testUrlChanged)
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(bool openLogs READ openLogs WRITE setOpenLogs NOTIFY openLogsChanged)
    Q_PROPERTY(int mixedPort READ mixedPort NOTIFY mixedPortChanged)

public:
    explicit SettingsState(ProviderContainer& container, QObject* parent = nullptr);
    static SettingsState* create(QQmlEngine* engine, QJSEngine* js);

    QString testUrl() const;
    void setTestUrl(const QString& url);
    QString locale() const;
    bool openLogs() const;
    void setOpenLogs(bool on);
    int mixedPort() const;

signals:
    void testUrlChanged();
    void localeChanged();
    void openLogsChanged();
    void mixedPortChanged();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

// The application flags: attached, current page and the busy indicators.
class AppFlagsState final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppFlags)
    QML_SINGLETON
    Q_PROPERTY(bool isInit READ isInit NOTIFY isInitChanged)
    Q_PROPERTY(QString currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool profilesLoading READ profilesLoading NOTIFY profilesLoadingChanged)
    Q_PROPERTY(bool proxiesLoading READ proxiesLoading NOTIFY proxiesLoadingChanged)

public:
    explicit AppFlagsState(ProviderContainer& container, QObject* parent = nullptr);
    static AppFlagsState* create(QQmlEngine* engine, QJSEngine* js);

    bool isInit() const;
    QString currentPage() const;
    bool profilesLoading() const;
    bool proxiesLoading() const;

signals:
    void isInitChanged();
    void currentPageChanged();
    void profilesLoadingChanged();
    void proxiesLoadingChanged();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

// What the core reports: its channel's state, the run time, traffic totals and the log rows.
class RuntimeState final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Runtime)
    QML_SINGLETON
    Q_PROPERTY(QString coreStatus READ coreStatus NOTIFY coreStatusChanged)
    Q_PROPERTY(qint64 runTime READ runTime NOTIFY runTimeChanged)
    Q_PROPERTY(bool running READ running NOTIFY runTimeChanged)
    Q_PROPERTY(double totalUp READ totalUp NOTIFY totalTrafficChanged)
    Q_PROPERTY(double totalDown READ totalDown NOTIFY totalTrafficChanged)
    Q_PROPERTY(app::LogsModel* logs READ logs CONSTANT)

public:
    explicit RuntimeState(ProviderContainer& container, QObject* parent = nullptr);
    static RuntimeState* create(QQmlEngine* engine, QJSEngine* js);

    QString coreStatus() const;
    qint64 runTime() const;
    bool running() const;
    double totalUp() const;
    double totalDown() const;
    LogsModel* logs() const { return m_logs; }

signals:
    void coreStatusChanged();
    void runTimeChanged();
    void totalTrafficChanged();

private:
    ProviderContainer& m_container;
    LogsModel* m_logs;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app
