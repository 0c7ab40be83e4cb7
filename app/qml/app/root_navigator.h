#pragma once

// The window's root page stack as C++ reaches it: a page pushed by its QML file's address and
// awaited until it closes, and the way back to the first page. Both go through the kit's
// Navigator, so that a page opened from C++ moves and closes as one opened from a screen.

#include "common/async/completer.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QQmlEngine;
class QQuickItem;

namespace app {

// Hears how a JavaScript promise settled; it goes once it has.
class PromiseListener final : public QObject {
    Q_OBJECT

public:
    Completer<QVariant> settled;

    Q_INVOKABLE void resolve(const QJSValue& value);
    Q_INVOKABLE void reject(const QString& reason);
};

class RootNavigator {
public:
    // navigator: the window's root page stack, looked up at each use (null before Main.qml has
    // loaded).
    RootNavigator(QQmlEngine& engine, std::function<QQuickItem*()> navigator);
    ~RootNavigator();
    RootNavigator(const RootNavigator&) = delete;
    RootNavigator& operator=(const RootNavigator&) = delete;

    // Pushes the page at url with properties; completes with the value it is closed with.
    // Fails with a StateError when there is no root page stack or the page does not load.
    QCoro::Task<QVariant> push(QUrl page, QVariantMap properties);
    // Closes every dialog, sheet and menu of the window and every page above the first one;
    // nothing while there is no root page stack.
    void showFirstPage();

private:
    // The QML object that calls the kit's Navigator, made at the first use.
    QObject* bridge();

    QPointer<QQmlEngine> m_engine;
    QPointer<QObject> m_bridge;
    std::function<QQuickItem*()> m_navigator;
};

} // namespace app
