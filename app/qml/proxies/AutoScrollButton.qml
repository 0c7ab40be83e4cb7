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
            objectName: "autoScrollButton"
            width: 56
            height: 56
            variant: IconButton.Filled
            iconName: button.page.autoScrollToEnd ? "block" : "vertical_align_top"
            toolTip: button.page.autoScrollToEnd ? L10n.autoScrollOff : L10n.autoScrollOn
            onClicked: button.page.autoScrollToEnd = !button.page.autoScrollToEnd
        }
    }
}
