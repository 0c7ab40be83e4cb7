#pragma once

// The dashboard's start button and its toggle with its failure notice.

#include "common/async/timer_source.h"
#include "providers/container.h"
#include "proxies/dashboard_rules.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace app::proxies {

// The dashboard's start button: the started look follows the runtime; a tap starts and verifies,
// or stops, and the button takes no tap until that has ended.
class StartButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(bool suspended READ suspended NOTIFY suspendedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeTextChanged)

public:
    explicit StartButtonState(QObject* parent = nullptr);
    StartButtonState(ProviderContainer& container, QObject* parent = nullptr);
    ~StartButtonState() override;

    bool shown() const;
    bool started() const;
    bool suspended() const;
    bool busy() const { return m_busy; }
    QString timeText() const;

    Q_INVOKABLE void toggle();

signals:
    void shownChanged();
    void startedChanged();
    void suspendedChanged();
    void busyChanged();
    void timeTextChanged();
    // A toggle ended (tests).
    void toggled();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::proxies
