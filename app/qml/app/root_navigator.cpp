/*
 * Opens QML pages from C++ and hands their closing value back as an awaitable result.
 * RootNavigator::push loads the page, then calls the kit's Navigator through a small QML bridge
 * object, giving it a PromiseListener. The bridge ties the promise to that listener, whose
 * completer wakes the waiting coroutine. The page stack is looked up afresh for each call, while
 * the bridge is made once and kept.
 */
#include "root_navigator.h"

#include "common/base/errors.h"

#include <QJSEngine>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace app {

namespace {

// The kit's Navigator as C++ reaches it: a QML singleton of a file is known only inside QML.
const char* const kBridge = R"(
import QtQml
import Lumeri.Kit

QtObject {
    function push(stack, page, properties, listener) {
        Navigator.push(stack, page, properties)
            .then(value => listener.resolve(value), error => listener.reject(String(error)))
    }
    function closeToFirstPage() {
        Navigator.closeToFirstPage()
    }
}
)";

} // namespace

void PromiseListener::resolve(const QJSValue& value) {
    // A completer takes one result, so a second settlement is dropped.
    if (!settled.isCompleted()) {
        settled.complete(value.toVariant());
    }
    deleteLater();
}

void PromiseListener::reject(const QString& reason) {
    if (!settled.isCompleted()) {
        settled.completeError(
            std::make_exception_ptr(StateError(QStringLiteral("The page failed: ") + reason)));
    }
    deleteLater();
}

RootNavigator::RootNavigator(QQmlEngine& engine, std::function<QQuickItem*()> navigator)
    : m_engine(&engine)
    , m_navigator(std::move(navigator)) {}

RootNavigator::~RootNavigator() {
    delete m_bridge;
}

QObject* RootNavigator::bridge() {
    // With the engine gone this returns null, and push reports it as a missing page stack.
    if (!m_bridge && m_engine) {
        QQmlComponent component(m_engine);
        component.setData(kBridge, QUrl(QStringLiteral("qrc:/root_navigator_bridge.qml")));
        m_bridge = component.create();
        if (!m_bridge) {
            throw StateError(QStringLiteral("The navigator cannot be reached: ") +
                             component.errorString());
        }
    }
    return m_bridge;
}

QCoro::Task<QVariant> RootNavigator::push(QUrl page, QVariantMap properties) {
    QQuickItem* stack = m_navigator ? m_navigator() : nullptr;
    QObject* navigator = stack ? bridge() : nullptr;
    if (!navigator) {
        throw StateError(QStringLiteral("There is no page stack for ") + page.toString());
    }
    // Made here, so that a page that does not load is this caller's failure, not a stack route
    // without a page; it goes when the page has closed.
    QPointer<QQmlComponent> component = new QQmlComponent(m_engine, page, stack);
    // Loading must finish within the constructor: a component still loading is refused like one
    // with errors.
    if (component->isError() || !component->isReady()) {
        const QString errors = component->errorString();
        delete component;
        throw StateError(
            QStringLiteral("The page %1 does not load: %2").arg(page.toString(), errors));
    }
    auto* listener = new PromiseListener;
    listener->setParent(stack);
    // Keeps the JavaScript garbage collector off the listener, which deletes itself on settling or
    // goes with the stack, its parent.
    QJSEngine::setObjectOwnership(listener, QJSEngine::CppOwnership);
    // The coroutine awaits its own copy, because the listener may be deleted before the coroutine
    // resumes.
    Completer<QVariant> settled = listener->settled;
    QMetaObject::invokeMethod(
        navigator, "push", Q_ARG(QVariant, QVariant::fromValue<QObject*>(stack)),
        Q_ARG(QVariant, QVariant::fromValue<QObject*>(component.data())),
        Q_ARG(QVariant, properties), Q_ARG(QVariant, QVariant::fromValue<QObject*>(listener)));
    // Frees the component on a value and on an exception alike; the QPointer is null if the stack,
    // its parent, was deleted first.
    struct DropComponent {
        QPointer<QQmlComponent> component;
        ~DropComponent() {
            if (component) {
                component->deleteLater();
            }
        }
    } drop{component};
    co_return co_await settled;
}

void RootNavigator::showFirstPage() {
    if (m_navigator && m_navigator()) {
        QMetaObject::invokeMethod(bridge(), "closeToFirstPage");
    }
}

} // namespace app
