// The baseline of the shell start benchmark: a bare program linking only Qt Quick and its
// controls that shows a Material window with one page, prints "frame" once its first frame is on
// the screen and, with --idle, "rss <kB>" after the same idle time as the shell's side.
// With --probe WxH it is the client start benchmark's baseline instead (client_start.cpp): a
// window of that size on Qt's own render settings, answering as the client's start probe does
// (APP_START_PROBE): "start-probe frame <ns> WxH" and "start-probe page <ns> Bare.qml" at its
// first frame, which holds its one page, and with APP_START_PROBE=exit it then quits.

#include "first_frame.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

const char* const kWindow = R"(
import QtQuick
import QtQuick.Controls.Material
ApplicationWindow {
    width: 1280; height: 800
    Material.theme: Material.Light
    Page {
        anchors.fill: parent
        header: ToolBar { Label { anchors.centerIn: parent; text: "Page" } }
        Label { anchors.centerIn: parent; text: "Hello" }
    }
}
)";

long long monotonicNanos() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

int probe(int argc, char** argv, const QByteArray& size) {
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/Bare.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) {
        std::printf("error %s\n", qPrintable(component.errorString()));
        return 1;
    }
    const QList<QByteArray> sides = size.split('x');
    if (sides.size() == 2 && sides[0].toInt() > 0 && sides[1].toInt() > 0) {
        window->resize(sides[0].toInt(), sides[1].toInt());
    }
    const bool exit = qgetenv("APP_START_PROBE") == "exit";
    std::atomic<bool> drawn{false};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&drawn, window, exit] {
            if (drawn.exchange(true)) {
                return;
            }
            const long long now = monotonicNanos();
            std::printf("start-probe frame %lld %dx%d\nstart-probe page %lld Bare.qml\n", now,
                        window->width(), window->height(), now);
            std::fflush(stdout);
            if (exit) {
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    window->show();
    return application.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && QByteArray(argv[1]) == "--probe") {
        return probe(argc, argv, argv[2]);
    }
    const bool idle = argc >= 3 && QByteArray(argv[1]) == "--idle";
    const int idleMs = idle ? QByteArray(argv[2]).toInt() : 0;
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/Bare.qml")));
    std::unique_ptr<QObject> object = bench::showUntilFirstFrame(component);
    if (!object) {
        return 1;
    }
    if (idle) {
        bench::runFor(idleMs);
        bench::printResident();
    }
    return 0;
}
