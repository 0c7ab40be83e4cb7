import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// A page's rows, made from `rows` (a Component per row, in order): in the narrow layout in one
// glass card, else as a titled section with dividers between rows. An inactive group makes none.
// The rows come as the models of the two frames, so that no delegate reads the group.
Item {
    id: group
    property bool compact: false
    property bool active: true
    property string title
    property list<Component> rows
    width: parent ? parent.width : 0
    height: !active ? 0 : compact ? glass.height : plain.height

    Section {
        id: plain
        visible: !group.compact
        title: group.title
        width: group.width
        Repeater {
            model: group.active && !group.compact ? group.rows : []
            Loader {
                required property Component modelData
                width: parent ? parent.width : 0
                sourceComponent: modelData
            }
        }
    }
    Column {
        id: glass
        visible: group.compact
        width: group.width
        Text {
            textFormat: Text.PlainText
            visible: group.title.length > 0
            x: 36
            bottomPadding: 8
            text: group.title
            font: Theme.labelLarge
            color: Theme.primary
        }
        MobileGlassSection {
            width: glass.width
            Repeater {
                model: group.active && group.compact ? group.rows : []
                Loader {
                    required property Component modelData
                    width: parent ? parent.width : 0
                    sourceComponent: modelData
                }
            }
        }
    }
}
