import QtQuick
import Lumeri.Kit
import Lumeri.Account
import Lumeri.State

// The Orlest edition's consent row under the account forms: whether the data-collection consent
// is given, and the way to the consent page. A tap toggles nothing by itself: it opens the page,
// and the row shows what the page left.
Item {
    id: row
    objectName: "hosted-consent-row"

    required property AccountViewState view

    visible: view.orlest
    height: visible ? 44 : 0

    function open() {
        Navigator.push(row, Pages.url("consent"))
    }

    // Read as the check box it shows, whose press opens the notice rather than ticking it.
    Accessible.role: Accessible.CheckBox
    Accessible.name: title.text
    Accessible.checkable: true
    Accessible.checked: view.consent
    Accessible.onPressAction: open()
    Accessible.onToggleAction: open()

    Row {
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            objectName: "hosted-consent-box"
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 5
            color: row.view.consent ? Theme.primary : "transparent"
            border.width: row.view.consent ? 0 : 2
            border.color: Theme.onSurfaceVariant
            Icon {
                anchors.centerIn: parent
                visible: row.view.consent
                name: "check"
                size: 16
                color: Theme.onPrimary
            }
        }
        Text {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.hostedConsentTitle
            font.underline: true
            font.pixelSize: Theme.bodyMedium.pixelSize
            color: Theme.onSurface
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 20
            color: Theme.onSurfaceVariant
        }
    }
    TapHandler {
        onTapped: row.open()
    }
}
