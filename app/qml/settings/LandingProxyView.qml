pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Settings

// The user's own landing proxy (SOCKS5 or HTTP) behind the hosted node: the switch, the entry
// type notice, the stored value's summary, the editor sheet and Delete. Every stored change
// applies the profile again; while one runs, every control waits.
SettingsPage {
    id: page
    objectName: "landingProxyView"
    title: L10n.hostedLandingProxy
    readonly property LandingProxyState state: LandingProxyState {}
    readonly property real margin: page.compact ? 20 : 16
    // The open editor sheet, null while none is.
    property Item sheet: null

    function showEditor() {
        if (!state.prepareEditor())
            return
        Navigator.openBottomSheet(page, editorComponent, {}, {isScrollControlled: true})
            .then(() => {
                // The sheet also closes when the page goes.
                if (!page.state)
                    return
                page.sheet = null
                page.state.load()
            })
    }

    Connections {
        target: page.state
        function onSaved() {
            if (page.sheet)
                Navigator.pop(page.sheet)
        }
    }

    Item { width: 1; height: 8 }
    CommonCard {
        x: page.margin
        width: parent.width - 2 * x
        type: CommonCard.Filled
        enabled: page.state.ready && !page.state.busy
        // Only the frame of its row, which is the control.
        focusPolicy: Qt.NoFocus
        Accessible.ignored: true
        ListItem {
            objectName: "landingEnabledRow"
            width: parent ? parent.width : 0
            title: L10n.hostedLandingProxyEnabled
            subtitle: L10n.hostedLandingProxyEnabledDesc
            delegate: SwitchDelegate {
                value: page.state.enabled
                onChanged: value => page.state.toggleEnabled(value)
            }
        }
    }
    Item { width: 1; height: 16 }
    Rectangle {
        objectName: "landingNotice"
        readonly property color amber: "#F59E0B"
        x: page.margin
        width: parent.width - 2 * x
        height: notice.height + 24
        radius: 14
        color: Theme.alpha(amber, 0.12)
        border.color: Theme.alpha(amber, 0.6)
        border.width: 1
        Icon {
            id: noticeIcon
            x: 12
            y: 12
            name: "info"
            size: 20
            color: parent.amber
        }
        Column {
            id: notice
            x: noticeIcon.x + noticeIcon.width + 12
            y: 12
            width: parent.width - x - 12
            spacing: 4
            Text {
                width: parent.width
                text: L10n.hostedLandingProxyTypeNoticeTitle
                font: Theme.titleSmall
                color: Theme.onSurface
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: L10n.hostedLandingProxyTypeNoticeDesc
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
    }
    Item { width: 1; height: 16 }
    Item {
        objectName: "landingSummary"
        x: page.margin
        width: parent.width - 2 * x
        height: Math.max(48, summaryText.height) + 16
        Icon {
            id: summaryIcon
            anchors.verticalCenter: parent.verticalCenter
            x: 4
            name: "dns"
            size: 32
            // The icon font has no hollow server: an unset proxy draws it faint.
            color: page.state.configured ? Theme.primary : Theme.outlineVariant
        }
        Column {
            id: summaryText
            anchors.verticalCenter: parent.verticalCenter
            x: summaryIcon.x + summaryIcon.width + 16
            width: parent.width - x
            Text {
                textFormat: Text.PlainText
                objectName: "landingHeadline"
                width: parent.width
                text: page.state.headline
                font: Theme.titleMedium
                color: Theme.onSurface
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                objectName: "landingDetail"
                width: parent.width
                text: page.state.detail
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
    }
    Item { width: 1; height: 8 }
    CommonCard {
        objectName: "landingEditButton"
        Accessible.name: page.state.configured ? L10n.hostedEditLandingProxy : L10n.hostedAddLandingProxy
        x: page.margin
        width: parent.width - 2 * x
        height: 56
        enabled: page.state.ready && !page.state.busy
        onClicked: page.showEditor()
        Row {
            anchors.centerIn: parent
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: page.state.configured ? "edit" : "add"
                size: 20
            }
            Text {
                textFormat: Text.PlainText
                objectName: "landingEditLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: page.state.configured ? L10n.hostedEditLandingProxy : L10n.hostedAddLandingProxy
                font: Theme.labelLarge
                color: Theme.onSurface
            }
        }
    }
    Item { width: 1; height: 8 }
    TextButton {
        objectName: "landingDelete"
        visible: page.state.configured
        enabled: page.state.ready && !page.state.busy
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        text: L10n.delete
        iconName: "delete"
        accent: Theme.error
        onClicked: page.state.remove()
    }

    Component {
        id: editorComponent
        LandingProxySheet {
            landing: page.state
            Component.onCompleted: page.sheet = this
        }
    }
}
