#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace app {

// The desktop parts the screens bind to, set by the application root before the first screen
// loads: the header, the sidebar, the status messages, the render switch and the window's
// shortcuts (each a QObject of desktop/).
class DesktopHost : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Desktop)
    QML_SINGLETON
    Q_PROPERTY(QObject* header READ header CONSTANT)
    Q_PROPERTY(QObject* sidebar READ sidebar CONSTANT)
    Q_PROPERTY(QObject* status READ status CONSTANT)
    Q_PROPERTY(QObject* render READ render CONSTANT)
    Q_PROPERTY(QObject* shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(QUrl logo READ logo CONSTANT)
    // Set until the application has started; a "PRE" banner shows meanwhile.
    Q_PROPERTY(bool preRelease READ preRelease NOTIFY preReleaseChanged)

public:
    struct Parts {
        QObject* header = nullptr;
        QObject* sidebar = nullptr;
        QObject* status = nullptr;
        QObject* render = nullptr;
        QObject* shortcuts = nullptr;
        QUrl logo;
    };

    // The parts stay owned by the caller and must outlive the engine; the end of start-up checks
    // that they were installed.
    static void install(const Parts& parts);
    static void uninstall();
    static DesktopHost* create(QQmlEngine* engine, QJSEngine* js);

    QObject* header() const { return m_parts.header; }
    QObject* sidebar() const { return m_parts.sidebar; }
    QObject* status() const { return m_parts.status; }
    QObject* render() const { return m_parts.render; }
    QObject* shortcuts() const { return m_parts.shortcuts; }
    QUrl logo() const { return m_parts.logo; }
    bool preRelease() const { return m_preRelease; }
    void setPreRelease(bool on);

signals:
    void preReleaseChanged();

private:
    explicit DesktopHost(const Parts& parts);

    Parts m_parts;
    bool m_preRelease = false;
};

} // namespace app
