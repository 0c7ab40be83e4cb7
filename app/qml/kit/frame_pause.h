#pragma once

// Whether the window's frames are paused: a while after the window is hidden or minimised the
// client stops drawing, and the kit's endless animations (loading indicators) and periodic
// tickers stop with it, so that a window nobody sees costs nothing. Qt Quick itself draws no
// frame for an unexposed window; this stops what would still run. The application root sets it
// from the window's render switch.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace app::kit {

class FramePause final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)

public:
    static FramePause* create(QQmlEngine*, QJSEngine*);
    static FramePause& instance();

    bool paused() const { return m_paused; }
    void setPaused(bool paused);

signals:
    void pausedChanged();

private:
    explicit FramePause(QObject* parent = nullptr)
        : QObject(parent) {}

    bool m_paused = false;
};

} // namespace app::kit
