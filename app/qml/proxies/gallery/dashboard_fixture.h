#pragma once

// The dashboard's gallery state: the default cards with a minute of traffic, the totals, a
// finished network check, a local address, a profile and a runtime started 1 h 23 min ago.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace app::proxies {

class DashboardFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Every card the platform offers, instead of the default set.
    Q_PROPERTY(bool allCards READ allCards WRITE setAllCards)

public:
    explicit DashboardFixture(QObject* parent = nullptr);

    bool allCards() const { return m_allCards; }
    void setAllCards(bool all);

private:
    void apply();

    bool m_allCards = false;
};

} // namespace app::proxies
