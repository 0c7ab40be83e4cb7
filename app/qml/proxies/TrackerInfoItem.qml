pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit
import Lumeri.Proxies

// One connection or request: what it reached, then its age, process and traffic, then its chain
// as chips that add a keyword. A tap elsewhere opens the detail as it is at that moment.
Item {
    id: row

    required property TrackerRowsModel rows
    required property int index
    required property string desc
    required property string source
    required property var chains
    property string detailTitle
    // The trailing control (the connections page's close button), or none.
    property Component trailing: null
    signal keywordTapped(string keyword)

    readonly property real subTitleHeight: Theme.measure.bodySmallHeight + 20

    implicitHeight: column.height + 16

    Rectangle {
        anchors.fill: parent
        color: Theme.onSurface
        opacity: tap.pressed ? 0.1 : hover.hovered ? 0.06 : 0
    }
    HoverHandler { id: hover }
    function openDetail() {
        Navigator.showExtend(row, detail, {
            title: row.detailTitle,
            entries: row.rows.detail(row.index),
            chainNames: row.rows.chains(row.index)
        }, {})
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: desc
    Accessible.description: source
    Accessible.onPressAction: openDetail()

    TapHandler {
        id: tap
        onTapped: row.openDetail()
    }
    Component {
        id: detail
        TrackerInfoDetailView {}
    }

    Column {
        id: column
        x: 16
        y: 8
        width: row.width - 32
        spacing: 2

        Text {
            textFormat: Text.PlainText
            objectName: "trackerDesc"
            width: parent.width
            text: row.desc
            font: Theme.bodyLarge
            color: Theme.onSurface
            wrapMode: Text.WrapAnywhere
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.source
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            width: parent.width
            height: row.subTitleHeight

            ListView {
                anchors.left: parent.left
                anchors.right: trailingHolder.left
                anchors.rightMargin: trailingHolder.width > 0 ? 8 : 0
                height: parent.height
                orientation: ListView.Horizontal
                spacing: 6
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: row.chains
                delegate: CommonChip {
                    required property string modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    text: modelData
                    labelFont: Theme.bodySmall
                    onTriggered: row.keywordTapped(modelData)
                }
            }
            Loader {
                id: trailingHolder
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: row.trailing
            }
        }
    }
}
