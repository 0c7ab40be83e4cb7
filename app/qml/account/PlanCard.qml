pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit

// One plan of the store: name, the buy button, its features (or summary, or the default
// lines), and the places left when few are.
MobileGlassCard {
    id: card

    property var plan
    signal buy()

    objectName: "hosted-plan-" + plan.id
    padding: 20

    Column {
        width: parent.width
        spacing: 12
        Item {
            width: parent.width
            height: 24
            Item {
                width: 26
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                Rectangle { width: 16; height: 16; radius: 8; color: Theme.primary }
                Rectangle { x: 10; width: 16; height: 16; radius: 8; color: Theme.alpha(Theme.primary, 0.45) }
            }
            Rectangle {
                visible: card.plan.soldOut
                anchors.right: parent.right
                width: soldOutText.implicitWidth + 16
                height: 24
                radius: 12
                color: Theme.errorContainer
                Text {
                    id: soldOutText
                    anchors.centerIn: parent
                    text: L10n.hostedPlanSoldOut
                    font: Theme.labelMedium
                    color: Theme.onErrorContainer
                }
            }
        }
        Text {
            width: parent.width
            text: card.plan.name
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.headlineSmall.family
            font.pixelSize: Theme.headlineSmall.pixelSize
            font.weight: Font.Black
            color: Theme.onSurface
        }
        FilledButton {
            objectName: "hosted-plan-buy-" + card.plan.id
            width: parent.width
            height: 52
            text: card.plan.buyLabel
            enabled: card.plan.buyable
            onClicked: card.buy()
        }
        Column {
            width: parent.width
            spacing: 6
            Repeater {
                model: card.plan.features.length > 0 ? card.plan.features
                                                     : card.plan.defaults.map(t => ({text: t, emphasis: false}))
                delegate: Row {
                    required property var modelData
                    // A row leaving the list has no parent for a moment.
                    width: parent ? parent.width : 0
                    spacing: 8
                    Text { text: "•"; font: Theme.bodyMedium; color: Theme.primary }
                    Text {
                        width: parent.width - 16
                        text: parent.modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyMedium.family
                        font.pixelSize: Theme.bodyMedium.pixelSize
                        font.weight: parent.modelData.emphasis ? Font.Bold : Font.Medium
                        color: Theme.onSurface
                    }
                }
            }
            Text {
                objectName: "hosted-plan-content-" + card.plan.id
                visible: card.plan.features.length === 0 && card.plan.summary.length > 0
                width: parent.width
                text: card.plan.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: text.length > 0
            text: card.plan.capacityLine
            font: Theme.bodyMedium
            color: Theme.error
        }
    }
}
