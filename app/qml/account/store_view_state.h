#pragma once

// The plan store's state: the session's plans as cards (sold out, buyable, places left, the
// feature lines or their fall-backs) and the layout rules of its list and grid. The store keeps
// no data of its own; it follows the session's announcements.

#include "hosted/session/hosted_session_controller.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <memory>

namespace app::account {

class StoreViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList plans READ plans NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString failure READ failure CONSTANT)
    // Where and how wide the store is shown, and what its body shows there (storeBody).
    Q_PROPERTY(bool embedded MEMBER m_embedded NOTIFY layoutChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY layoutChanged)
    Q_PROPERTY(QString body READ body NOTIFY bodyChanged)

public:
    explicit StoreViewState(QObject* parent = nullptr);
    ~StoreViewState() override;

    QVariantList plans() const;
    bool busy() const;
    QString error() const;
    QString failure() const { return m_failure; }
    QString body() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE static int columns(double width);
    Q_INVOKABLE static double cardWidth(double width);
    Q_INVOKABLE static bool usesList(bool embedded, double width);

    // One plan as the card shows it.
    static QVariantMap planCard(const HostedPlan& plan);

signals:
    void changed();
    void layoutChanged();
    void bodyChanged();

private:
    std::shared_ptr<HostedSessionController> m_session;
    int m_listener = -1;
    QString m_failure;
    bool m_embedded = false;
    double m_width = 0;
};

} // namespace app::account
