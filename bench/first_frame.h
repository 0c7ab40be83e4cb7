#pragma once

// What both sides of the shell start benchmark tell their parent: "frame" once a window's first
// frame is on the screen, and after an idle time "rss <kB>". Qt only, so that the bare side links
// nothing of the client.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace bench {

// Creates the component's window, shows it and prints "frame" once its first frame is on the
// screen; none (and "error ...") when it is no window or draws nothing within 30 s. The window
// runs the engine's asynchronous work (asynchronous loaders) between its frames, as the client's
// view does.
inline std::unique_ptr<QObject> showUntilFirstFrame(QQmlComponent& component) {
    QQmlEngine* engine = component.engine();
    std::unique_ptr<QObject> object(component.beginCreate(engine->rootContext()));
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (window && !engine->incubationController()) {
        engine->setIncubationController(window->incubationController());
    }
    if (object) {
        component.completeCreate();
    }
    if (!window) {
        std::printf("error %s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    bool drawn = false;
    const QMetaObject::Connection swapped =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&drawn] {
            if (!drawn) {
                drawn = true;
                std::printf("frame\n");
                std::fflush(stdout);
            }
        });
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (!drawn && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // Later frames must not reach `drawn`.
    QObject::disconnect(swapped);
    if (!drawn) {
        std::printf("error no frame\n");
        return nullptr;
    }
    return object;
}

// Runs the events until `ready` holds and the window has drawn a frame after that, then prints
// `line`; "error ..." when that takes over 30 s.
template <class Ready>
inline void printOnceDrawn(QQuickWindow* window, Ready ready, const char* line) {
    bool drawn = false;
    const QMetaObject::Connection swapped =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { drawn = ready(); });
    window->update();
    QElapsedTimer waited;
    waited.start();
    while (!drawn && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!drawn && ready()) {
            window->update();
        }
    }
    QObject::disconnect(swapped);
    std::printf(drawn ? "%s\n" : "error no frame with %s\n", line);
    std::fflush(stdout);
}

inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

inline void printResident() {
    std::printf("rss %lld\n", residentKb());
    std::fflush(stdout);
}

} // namespace bench
