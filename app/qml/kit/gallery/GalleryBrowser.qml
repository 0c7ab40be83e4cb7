pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumeri.Kit

// The gallery program's window: the registered pages in a list, the chosen one beside it.
ThemedWindow {
    id: window

    property var pages: []
    // Turns the whole client's theme dark or light (the program's C++ hands it in).
    required property var themeSwitch

    width: 1280
    height: 800
    visible: true
    title: "Gallery"

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.preferredWidth: 240
            Layout.fillHeight: true
            spacing: 0

            Switch {
                Layout.margins: 8
                text: "Dark"
                onToggled: window.themeSwitch.setDark(checked)
            }
            ListView {
                id: list
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: window.pages
                delegate: ItemDelegate {
                    id: entry
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    text: modelData.title
                    highlighted: ListView.isCurrentItem
                    onClicked: list.currentIndex = entry.index
                    contentItem: Text {
                        text: entry.text
                        textFormat: Text.PlainText
                        font: entry.font
                        color: entry.Material.foreground
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
            }
        }
        GuardedLoader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: list.currentIndex >= 0 && window.pages.length > 0
                ? window.pages[list.currentIndex].source : ""
        }
    }
}
