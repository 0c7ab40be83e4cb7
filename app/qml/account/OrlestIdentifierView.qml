pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account
import Lumeri.State

// The Orlest edition's first screen: the site identification code, the recent codes, consent to
// the data-collection notice and the lookup. The gate shows it until a service is active and
// activates the service when activated() is emitted.
Item {
    id: root
    objectName: "orlestIdentifierView"

    signal activated()

    OrlestIdentifierState {
        id: identifier
        onActivated: root.activated()
    }
    readonly property alias view: identifier

    function submit() {
        if (identifier.loading)
            return
        field.focus = false
        identifier.resolve(field.text)
    }

    function openConsent() {
        Navigator.push(root, Pages.url("consent"), {}).then(() => identifier.rebuild(field.text))
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 64
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            y: 32
            x: (parent.width - width) / 2
            width: Math.min(parent.width - 40, 520)
            spacing: 16

            Column {
                width: parent.width
                spacing: 4
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.hostedSiteCodeConnect
                    font: Theme.toBold(Theme.displaySmall)
                    color: Theme.primary
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.hostedSiteCodeWithPanel
                    font: Theme.bodyLarge
                    color: Theme.onSurfaceVariant
                }
            }

            HostedLogo {
                anchors.horizontalCenter: parent.horizontalCenter
                side: 150
            }

            MobileGlassCard {
                width: parent.width
                padding: 6
                Row {
                    width: parent.width
                    Item {
                        width: 44
                        height: field.height
                        Icon {
                            anchors.centerIn: parent
                            name: "key"
                            color: Theme.onSurfaceVariant
                        }
                    }
                    TextField {
                        id: field
                        objectName: "orlest-code"
                        Accessible.name: placeholderText
                        width: parent.width - 44
                        placeholderText: L10n.hostedSiteCode
                        text: identifier.initialCode
                        enabled: !identifier.loading
                        background: null
                        leftPadding: 0
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        onAccepted: root.submit()
                    }
                }
            }

            Item {
                width: parent.width
                height: help.height
                TextButton {
                    id: help
                    objectName: "orlest-help"
                    anchors.right: parent.right
                    iconName: "help_outline"
                    text: L10n.hostedWhatIsSiteCode
                    enabled: !identifier.loading
                    onClicked: Navigator.openBottomSheet(root, helpSheet, {}, {})
                }
            }

            Flow {
                objectName: "orlest-recent-codes"
                width: parent.width
                visible: identifier.recentCodes.length > 0
                spacing: 8
                Repeater {
                    model: identifier.recentCodes
                    CommonChip {
                        required property string modelData
                        readonly property bool selected: identifier.shownCode === modelData
                        objectName: "orlest-code-" + modelData
                        text: modelData
                        iconName: selected ? "check" : ""
                        checkable: true
                        checked: selected
                        enabled: !identifier.loading
                        onClicked: {
                            field.text = modelData
                            identifier.rebuild(field.text)
                        }
                    }
                }
            }

            Text {
                objectName: "orlest-error"
                // Read out as well as shown: a lookup's refusal is the screen's one answer.
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                visible: identifier.errorText.length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: identifier.errorText
                font: Theme.bodyMedium
                color: Theme.error
            }

            FilledButton {
                objectName: "orlest-next"
                width: parent.width
                height: 58
                text: identifier.loading ? "" : L10n.hostedNext
                // Named while its spinner stands in for the label.
                Accessible.name: L10n.hostedNext
                enabled: !identifier.loading && identifier.consent
                onClicked: root.submit()
                CommonCircleLoading {
                    anchors.centerIn: parent
                    width: 23
                    height: 23
                    visible: identifier.loading
                }
            }

            Item {
                objectName: "orlest-consent-row"
                width: parent.width
                height: 44
                // Read as the check box it shows, whose press opens the notice rather than
                // ticking it, so a screen reader hears whether consent is given.
                Accessible.role: Accessible.CheckBox
                Accessible.name: consentText.text
                Accessible.checkable: true
                Accessible.checked: identifier.consent
                Accessible.onPressAction: root.openConsent()
                Accessible.onToggleAction: root.openConsent()
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    Rectangle {
                        objectName: "orlest-consent-box"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        radius: 5
                        color: identifier.consent ? Theme.primary : "transparent"
                        border.width: identifier.consent ? 0 : 2
                        border.color: Theme.onSurfaceVariant
                        Icon {
                            anchors.centerIn: parent
                            visible: identifier.consent
                            name: "check"
                            size: 16
                            color: Theme.onPrimary
                        }
                    }
                    Text {
                        id: consentText
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.hostedConsentAgree
                        font.underline: true
                        font.pixelSize: Theme.bodyMedium.pixelSize
                        color: Theme.onSurface
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron_right"
                        size: 18
                        color: Theme.onSurfaceVariant
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.openConsent()
                }
            }

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L10n.hostedProxyToolNoServers + "\n" + L10n.hostedProxyToolContactProvider
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
        }
    }

    Component {
        id: helpSheet
        Column {
            id: sheet
            width: parent ? parent.width : 360
            padding: 24
            spacing: 14
            Text {
                width: sheet.width - 48
                text: L10n.hostedWhatIsSiteCode
                font: Theme.toBold(Theme.titleMedium)
                color: Theme.onSurface
            }
            Text {
                width: sheet.width - 48
                wrapMode: Text.Wrap
                text: L10n.hostedSiteCodeExplained
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
            FilledButton {
                width: sheet.width - 48
                text: L10n.hostedGotIt
                onClicked: Navigator.pop(sheet)
            }
        }
    }
}
