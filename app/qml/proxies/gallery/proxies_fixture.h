#pragma once

// The proxies page's gallery state: a profile's groups as the core would report them, some
// delays measured, one under way and one timed out, in the layout and card style asked for.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace app::proxies {

class ProxiesFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // 0 tab, 1 list.
    Q_PROPERTY(int layoutType READ layoutType WRITE setLayoutType)
    // 0 expand, 1 shrink, 2 min.
    Q_PROPERTY(int cardType READ cardType WRITE setCardType)
    // Leave the groups empty (the empty state).
    Q_PROPERTY(bool empty READ empty WRITE setEmpty)

public:
    explicit ProxiesFixture(QObject* parent = nullptr);

    int layoutType() const { return m_layoutType; }
    void setLayoutType(int type);
    int cardType() const { return m_cardType; }
    void setCardType(int type);
    bool empty() const { return m_empty; }
    void setEmpty(bool empty);

private:
    void apply();

    int m_layoutType = 0;
    int m_cardType = 0;
    bool m_empty = false;
};

} // namespace app::proxies
