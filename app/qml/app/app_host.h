#pragma once

// What the root screens bind to: hosted mode, the window title, the gate's screen, the pages of
// the screen modules this build has (an empty URL when a module is not built, so that its page
// is not offered), and the dialog host. The composition root installs it before Main.qml loads.

#include "providers/qml/page_table.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace app {

class ApplicationRoot;

// The sign-in gate's decisions and its screens' callbacks: the application root's, through the
// composition root.
class SignInGate {
public:
    virtual ~SignInGate() = default;
    // The screen the gate shows now (an AppHost::Screen).
    virtual int screen() = 0;
    // The sign-in screen's: a sign-in whose account can use the service, and the update entry.
    virtual void authenticated() = 0;
    virtual void checkUpdate() = 0;
    // Activates the identifier's selected service (Orlest edition).
    virtual void activateService() = 0;
};

class AppHost : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppRoot)
    QML_SINGLETON
    QML_UNCREATABLE("")
    Q_PROPERTY(bool hosted READ hosted CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int gateScreen READ gateScreen NOTIFY gateChanged)
    Q_PROPERTY(QUrl homeUrl READ homeUrl CONSTANT)
    Q_PROPERTY(QUrl signInUrl READ signInUrl CONSTANT)
    Q_PROPERTY(QUrl identifierUrl READ identifierUrl CONSTANT)
    Q_PROPERTY(QObject* dialogs READ dialogs CONSTANT)

public:
    enum Screen { Loading, Identifier, Home, SignIn };
    Q_ENUM(Screen)

    struct Parts {
        bool hosted = false;
        QString title;
        QObject* dialogs = nullptr;
        // The gate, and the source of its gateChanged() signal; none: the loading screen.
        std::shared_ptr<SignInGate> gate;
        QObject* gateSource = nullptr;
        QUrl homeUrl = PageTable::url(QStringLiteral("home"));
        QUrl signInUrl = PageTable::url(QStringLiteral("signIn"));
        QUrl identifierUrl = PageTable::url(QStringLiteral("identifier"));
    };

    // The objects the parts point to stay owned by the caller and must outlive the engine; the
    // end of start-up checks that the parts were installed.
    static void install(Parts parts);
    static void uninstall();
    // The gate's sign-in ended: the installed gate takes over (nothing without one).
    static void gateAuthenticated();
    // The identifier resolved a service: the installed gate activates it (nothing without one).
    static void gateActivateService();
    static AppHost* create(QQmlEngine* engine, QJSEngine* js);

    bool hosted() const { return m_parts.hosted; }
    QString title() const { return m_parts.title; }
    int gateScreen() const;
    QUrl homeUrl() const { return m_parts.homeUrl; }
    QUrl signInUrl() const { return m_parts.signInUrl; }
    QUrl identifierUrl() const { return m_parts.identifierUrl; }
    QObject* dialogs() const { return m_parts.dialogs; }

    // The sign-in screen's callback.
    Q_INVOKABLE void checkUpdate();
    // The identifier screen's activation of the service it resolved.
    Q_INVOKABLE void activateService();

signals:
    void gateChanged();

private:
    explicit AppHost(Parts parts);

    Parts m_parts;
};

} // namespace app
