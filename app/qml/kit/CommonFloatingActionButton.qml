import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Lumeri.Kit

// The extended floating action button of a page: icon and label, the label folding away (to
// 0.4 opacity and no width, springing back slightly past its size when it returns) while the
// scaffold says the content scrolls towards its end. Outside a scaffold it stays extended.
T.AbstractButton {
    id: fab
    // This Qt's buttons offer a screen reader a press that does nothing: a press is a click.
    Accessible.onPressAction: if (fab.enabled) fab.clicked()

    property string iconName
    readonly property bool extended: ScaffoldScope.fabExtended

    padding: 16
    implicitWidth: leftPadding + rightPadding + row.width
    implicitHeight: 56
    hoverEnabled: true

    contentItem: Item {
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: fab.iconName
                size: 24
                color: Theme.onPrimaryContainer
            }
            Item {
                id: labelPart
                objectName: "fabLabel"
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                height: label.implicitHeight
                width: fab.extended ? label.implicitWidth + 8 : 0
                opacity: fab.extended ? 1 : 0.4
                Behavior on width {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.Bezier
                        easing.bezierCurve: Curves.easeOutBack
                    }
                }
                Behavior on opacity {
                    NumberAnimation { duration: 200 }
                }
                Text {
                    id: label
                    textFormat: Text.PlainText
                    x: 8
                    text: fab.text
                    wrapMode: Text.NoWrap
                    font: Theme.labelLarge
                    color: Theme.onPrimaryContainer
                }
            }
        }
    }

    background: Rectangle {
        radius: 16
        color: Theme.primaryContainer
        layer.enabled: false
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onPrimaryContainer
            opacity: fab.down ? 0.12 : fab.hovered ? 0.08 : 0
        }
        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: 16
            pressed: fab.pressed
            anchor: fab
            active: fab.down
            color: Theme.alpha(Theme.onPrimaryContainer, 0.12)
        }
    }
}
