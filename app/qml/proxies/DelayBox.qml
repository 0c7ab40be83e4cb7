import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Proxies

// The delay of a proxy as every proxies screen shows it: a bolt to test a proxy never tested, a
// spinner while a test runs, the time-out text in red, or the delay in milliseconds (green below
// 600, amber from there). A tap on the bolt or a text tests the proxy again.
Item {
    id: root

    // 0 untested, 1 testing, 2 time-out, 3 measured (ProxyGroupModel's delayKind).
    property int kind: 0
    property string text
    property color textColor
    property int alignment: Qt.AlignRight
    signal testRequested()

    readonly property real boxHeight: Theme.measure.labelSmallHeight

    implicitHeight: boxHeight
    implicitWidth: kind === 3 || kind === 2 ? label.implicitWidth : boxHeight

    IconButton {
        visible: root.kind === 0
        anchors.verticalCenter: parent.verticalCenter
        x: root.alignment === Qt.AlignLeft ? 0 : root.width - width
        width: root.boxHeight
        height: root.boxHeight
        padding: 0
        iconName: "bolt"
        toolTip: L10n.delayTest
        iconSize: root.boxHeight
        onClicked: root.testRequested()
    }
    BusyIndicator {
        visible: root.kind === 1
        running: visible
        anchors.verticalCenter: parent.verticalCenter
        x: root.alignment === Qt.AlignLeft ? 0 : root.width - width
        width: root.boxHeight
        height: root.boxHeight
        padding: 0
    }
    Text {
        id: label
        textFormat: Text.PlainText
        visible: root.kind >= 2
        anchors.fill: parent
        text: root.text
        color: root.textColor
        font: Theme.labelSmall
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: root.alignment === Qt.AlignLeft ? Text.AlignLeft : Text.AlignRight

        Accessible.role: Accessible.Button
        Accessible.name: L10n.delayTest
        Accessible.description: root.text
        Accessible.onPressAction: root.testRequested()
        TapHandler {
            onTapped: root.testRequested()
        }
    }
}
