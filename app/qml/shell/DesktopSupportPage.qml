pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Shell
import Lumeri.State

// The support section: tiles for the support chat, tickets, announcements and the website, three
// to a row from 900 wide, else two. A tile whose page or service this build lacks is left out.
Item {
    id: page
    objectName: "desktopSupportPage"

    property DesktopShell shell
    readonly property int columns: width >= 900 ? 3 : 2
    readonly property real tileWidth: (width - 48 - (columns - 1) * 15) / columns
    readonly property var tiles: shell ? (L10n.localeName, shell.supportTiles()) : []

    Flickable {
        anchors.fill: parent
        contentHeight: grid.height + 22 + 28
        clip: true
        Flow {
            id: grid
            objectName: "desktopSupportTiles"
            x: 24
            y: 22
            width: page.width - 48
            spacing: 15
            Repeater {
                model: page.tiles
                DesktopSurface {
                    id: tile
                    required property var modelData
                    objectName: "desktopSupport-" + modelData.key
                    width: page.tileWidth
                    height: 132
                    padding: 18
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    Accessible.description: modelData.subtitle
                    Accessible.onPressAction: page.shell.openSupportTile(modelData.key)
                    Row {
                        anchors.fill: parent
                        spacing: 14
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 46
                            height: 46
                            radius: 13
                            color: Theme.alpha(Theme.primaryContainer, 0.7)
                            Icon {
                                anchors.centerIn: parent
                                name: tile.modelData.icon
                                color: Theme.primary
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 46 - 18 - 28
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                elide: Text.ElideRight
                                text: tile.modelData.title
                                font: Theme.toBold(Theme.titleMedium)
                                color: Theme.onSurface
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                lineHeight: 1.45
                                text: tile.modelData.subtitle
                                font: Theme.bodySmall
                                color: Theme.onSurfaceVariant
                            }
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow_forward"
                            size: 18
                            color: Theme.onSurfaceVariant
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -18
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.shell.openSupportTile(tile.modelData.key)
                    }
                }
            }
        }
    }
}
