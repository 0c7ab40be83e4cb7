// The baseline of the shell start benchmark: a bare program linking only Qt Quick and its
// controls that shows a Material window with one page, prints "frame" once its first frame is on
// the screen and, with --idle, "rss <kB>" after the same idle time as the shell's side.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>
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

qint64 residentKb() {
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

} // namespace

int main(int argc, char** argv) {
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
    std::unique_ptr<QObject> object(component.create());
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) {
        std::printf("error %s\n", qPrintable(component.errorString()));
        return 1;
    }
    bool drawn = false;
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
    if (idle) {
        QEventLoop loop;
        QTimer::singleShot(idleMs, &loop, &QEventLoop::quit);
        loop.exec();
        std::printf("rss %lld\n", residentKb());
        std::fflush(stdout);
    }
    return drawn ? 0 : 1;
}
