#pragma once

// The connections, requests and logs pages' gallery state: a few connections as a connected core
// would report them, recent requests and log lines of every level, or nothing (the empty pages).

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace app::proxies {

class TrackerFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty WRITE setEmpty)

public:
    explicit TrackerFixture(QObject* parent = nullptr);
    ~TrackerFixture() override;

    bool empty() const { return m_empty; }
    void setEmpty(bool empty);

private:
    void apply();

    bool m_empty = false;
};

} // namespace app::proxies
