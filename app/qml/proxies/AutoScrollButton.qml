import QtQuick
import Lumeri.Kit
import Lumeri.Proxies

// The floating button of the newest-first pages: block while auto-scroll is on, back to the top
// while it is off; a press flips it.
Item {
    id: button

    required property FilteredPageState page

    implicitWidth: 56
    implicitHeight: 56

    FadeRotationScaleBox {
        anchors.fill: parent
        key: button.page.autoScrollToEnd
        sourceComponent: IconButton {
            id: toggle
            // A loaded component cannot be bound to this file in Qt 6.4, so the linter cannot
            // follow the button's id into it: the page is read here once.
            readonly property FilteredPageState page: button.page // qmllint disable unqualified
            objectName: "autoScrollButton"
            width: 56
            height: 56
            variant: IconButton.Filled
            iconName: toggle.page.autoScrollToEnd ? "block" : "vertical_align_top"
            toolTip: toggle.page.autoScrollToEnd ? L10n.autoScrollOff : L10n.autoScrollOn
            onClicked: toggle.page.autoScrollToEnd = !toggle.page.autoScrollToEnd
        }
    }
}
