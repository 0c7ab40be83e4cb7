// The baseline of the shell start benchmark: a bare program linking only Qt Quick and its
// controls that shows a Material window with one page, prints "frame" once its first frame is on
// the screen and, with --idle, "rss <kB>" after the same idle time as the shell's side.

#include "first_frame.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSurfaceFormat>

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
