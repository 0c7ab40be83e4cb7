import QtQuick
import QtQuick.Window
import Lumeri.Kit
import Lumeri.Settings

// The frame of a settings page: the scaffold's bar and one scrolling column. `compact` is the
// narrow layout (a window at most 600 wide), where rows sit in glass cards.
CommonScaffold {
    id: page
    readonly property bool compact: Theme.isMobileLayout(Window.width)
    readonly property alias list: flick
    default property alias content: column.data

    Flickable {
        id: flick
        objectName: "settingsList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            width: flick.width
            topPadding: page.compact ? 8 : 0
            bottomPadding: 20
        }
    }
}
