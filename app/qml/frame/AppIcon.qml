import QtQuick
import Lumeri.Desktop
import Lumeri.Kit

// The brand's logo on a rounded tile.
Rectangle {
    property url logo: Desktop.logo

    implicitWidth: 46
    implicitHeight: 46
    radius: 12
    color: Theme.secondaryContainer

    Image {
        anchors.centerIn: parent
        width: 34
        height: 34
        sourceSize: Qt.size(68, 68)
        source: parent.logo
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
