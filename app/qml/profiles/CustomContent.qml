pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// The custom mode's hub: how many custom groups and rules the profile has (-1 while counting),
// and, where the configuration has data the custom lists lack, the offer to fill them from it.
Column {
    id: hub
    objectName: "customContent"

    property OverwriteState overwrite

    topPadding: 24
    spacing: 4

    InfoHeader {
        width: parent.width
        label: L10n.custom
    }
    Repeater {
        model: [
            {key: "groups", label: L10n.proxyGroup, count: hub.overwrite.groupsCount},
            {key: "rules", label: L10n.rule, count: hub.overwrite.rulesCount}
        ]
        Item {
            id: entry
            required property var modelData
            width: hub.width
            height: card.height + 8
            CommonCard {
                id: card
                objectName: "custom_" + entry.modelData.key
                onClicked: Navigator.push(card, entry.modelData.key === "groups" ? groupsPage : rulesPage,
                                          {profileId: hub.overwrite.profileId})
                x: 16
                y: 4
                width: parent.width - 32
                radius: 18
                padding: 16
                // Read as its label and how many it holds.
                Accessible.name: entry.modelData.label + ": " + entry.modelData.count
                Row {
                    width: card.availableWidth
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - badge.width
                        text: entry.modelData.label
                        font: Theme.bodyLarge
                        color: Theme.onSurface
                    }
                    Rectangle {
                        id: badge
                        objectName: "customCount"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(44, countText.implicitWidth + 16)
                        height: 28
                        radius: 20
                        color: Theme.primaryContainer
                        Text {
                            id: countText
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: String(entry.modelData.count)
                            font: Theme.labelLarge
                            color: Theme.onPrimaryContainer
                        }
                    }
                }
            }
        }
    }
    Component { id: groupsPage; CustomProxyGroupsView {} }
    Component { id: rulesPage; CustomRulesView {} }
    Item {
        width: parent.width
        height: banner.visible ? banner.height + 24 : 0
        Rectangle {
            id: banner
            objectName: "quickFillBanner"
            visible: hub.overwrite.quickFillShown
            // In line with the cards above.
            x: 16
            y: 12
            width: parent.width - 32
            height: 64
            radius: 12
            color: Theme.secondaryContainer
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: fillButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.configDataDetected
                font: Theme.bodyMedium
                color: Theme.onSecondaryContainer
                wrapMode: Text.Wrap
            }
            TonalButton {
                id: fillButton
                objectName: "quickFill"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.quickFill
                onClicked: hub.overwrite.quickFill()
            }
        }
    }
}
