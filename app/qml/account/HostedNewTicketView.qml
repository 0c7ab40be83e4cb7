pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The new-ticket form: subject (at most 100 characters), priority and the detailed description
// (at most 2000). A successful submit closes the page with true; the list then says so.
Item {
    id: root
    objectName: "hostedNewTicketView"

    required property HostedTicketsState tickets
    property int level: 0

    Connections {
        target: root.tickets
        function onSubmitted() { Navigator.pop(root, true) }
        function onFailed(text) { snack.show(text) }
    }

    MobileGlassBackground { anchors.fill: parent }

    Column {
        id: frame
        anchors.fill: parent
        spacing: 8

        MobilePageHeader {
            width: parent.width
            title: L10n.hostedNewTicket
            showBack: Navigator.canPop(root)
            onBack: Navigator.maybePop(root)
        }

        Flickable {
            width: parent.width
            height: frame.height - y
            contentHeight: card.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            MobileGlassCard {
                id: card
                y: 8
                width: Math.min(parent.width, 792) - 32
                x: (parent.width - width) / 2
                padding: 18
                Column {
                    width: parent.width
                    spacing: 10

                    Text {
                        text: L10n.hostedTicketQuestion
                        font: Theme.toBold(Theme.titleSmall)
                        color: Theme.onSurface
                    }
                    TextField {
                        id: subject
                        objectName: "hosted-ticket-subject"
                        Accessible.name: placeholderText
                        width: parent.width
                        placeholderText: L10n.hostedTicketQuestion
                        maximumLength: 100
                        selectByMouse: true
                    }

                    Item { width: 1; height: 4 }
                    Text {
                        text: L10n.hostedTicketPriority
                        font: Theme.toBold(Theme.titleSmall)
                        color: Theme.onSurface
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: [L10n.hostedTicketPriorityNormal, L10n.hostedTicketPriorityUrgent,
                                    L10n.hostedTicketPriorityVeryUrgent]
                            Rectangle {
                                id: priority
                                required property string modelData
                                required property int index
                                readonly property bool selected: root.level === index
                                readonly property bool enabled_: !root.tickets.busy
                                objectName: "hosted-ticket-priority-" + index
                                width: label.implicitWidth + 32
                                height: 40
                                radius: 20
                                opacity: enabled_ ? 1 : 0.5
                                color: selected ? Theme.alpha("#00C194", 0.08) : "transparent"
                                border.width: selected ? 2 : 1
                                border.color: selected ? "#00C194" : Theme.outlineVariant
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData
                                Accessible.checked: selected
                                Text {
                                    id: label
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: priority.modelData
                                    font: priority.selected ? Theme.toBold(Theme.labelLarge) : Theme.labelLarge
                                    color: priority.selected ? "#00C194" : Theme.onSurface
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: priority.enabled_
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: root.level = priority.index
                                }
                            }
                        }
                    }

                    Item { width: 1; height: 4 }
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        text: L10n.hostedTicketDescription
                        font: Theme.toBold(Theme.titleSmall)
                        color: Theme.onSurface
                    }
                    Rectangle {
                        width: parent.width
                        height: 125
                        radius: 12
                        color: "transparent"
                        border.width: 1
                        border.color: message.activeFocus ? Theme.primary : Theme.outlineVariant
                        ScrollView {
                            anchors.fill: parent
                            anchors.margins: 2
                            TextArea {
                                id: message
                                objectName: "hosted-ticket-message"
                                placeholderText: L10n.hostedTicketDescription
                                Accessible.name: placeholderText
                                wrapMode: TextEdit.Wrap
                                verticalAlignment: TextEdit.AlignTop
                                selectByMouse: true
                                background: null
                                // Input stops at 2000 characters.
                                onTextChanged: if (length > 2000) remove(2000, length)
                            }
                        }
                    }

                    Item { width: 1; height: 6 }
                    FilledButton {
                        objectName: "hosted-ticket-submit"
                        width: parent.width
                        height: 52
                        iconName: root.tickets.busy ? "" : "send"
                        text: L10n.hostedSubmitTicket
                        enabled: !root.tickets.busy
                        onClicked: root.tickets.submit(root.level, subject.text, message.text)
                        CommonCircleLoading {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 18
                            width: 18
                            height: 18
                            visible: root.tickets.busy
                        }
                    }
                }
            }
        }
    }

    SnackBarHost {
        id: snack
        anchors.fill: parent
    }
}
