pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// A page's rows, made once from `rows` (a Component per row, in order): in the narrow layout in
// one glass card, else as a titled section with dividers between rows.
Loader {
    id: group
    property bool compact: false
    property string title
    property list<Component> rows
    width: parent ? parent.width : 0
    sourceComponent: compact ? glass : plain

    Component {
        id: plain
        Section {
            title: group.title
            width: group.width
            Repeater {
                model: group.rows.length
                Loader {
                    required property int index
                    width: group.width
                    sourceComponent: group.rows[index]
                }
            }
        }
    }
    Component {
        id: glass
        Column {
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
                width: group.width
                Repeater {
                    model: group.rows.length
                    Loader {
                        required property int index
                        width: parent ? parent.width : 0
                        sourceComponent: group.rows[index]
                    }
                }
            }
        }
    }
}
