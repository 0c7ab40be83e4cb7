pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as QQ
import Lumeri.Kit
import Lumeri.Account

// The order page of one plan: the priced periods, the payment methods with their fees, and
// "Pay", which runs the purchase. It closes with true once the order is paid.
CommonScaffold {
    id: root

    property alias planId: order.planId

    title: L10n.hostedPlaceOrder
    isLoading: order.paying

    PlanOrderViewState {
        id: order
        onCompleted: Navigator.pop(root, true)
    }
    Component.onCompleted: Qt.callLater(order.loadMethods)

    CommonCircleLoading {
        anchors.centerIn: parent
        visible: order.loading
    }
    Column {
        objectName: "hosted-order-error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        spacing: 14
        visible: !order.loading && order.error.length > 0
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloud_off"
            size: 48
            color: Theme.primary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: order.error
            textFormat: Text.PlainText
            font: Theme.bodyLarge
            color: Theme.onSurface
        }
        FilledButton {
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "refresh"
            text: L10n.hostedReload
            onClicked: order.loadMethods()
        }
    }
    Flickable {
        id: scroll
        visible: !order.loading && order.error.length === 0
        anchors.fill: parent
        contentHeight: column.height + 40
        clip: true

        Column {
            id: column
            x: 20
            y: 16
            width: Math.min(scroll.width - 40, 720)
            spacing: 16

            Text {
                width: parent.width
                text: (L10n.localeName, L10n.hostedSelectedPlan(order.planName))
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.bodyLarge
                color: Theme.onSurfaceVariant
            }
            QQ.Grid {
                id: periodGrid
                objectName: "hosted-order-period-grid"
                width: parent.width
                columns: 3
                spacing: 10
                readonly property real cellWidth: (width - 20) / 3
                Repeater {
                    model: order.periods
                    delegate: Rectangle {
                        id: cell
                        required property var modelData
                        objectName: "hosted-order-period-" + modelData.key
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.label
                        Accessible.description: modelData.price
                        Accessible.checkable: true
                        Accessible.checked: modelData.selected
                        Accessible.onPressAction: if (!order.paying) order.selectPeriod(modelData.key)
                        width: periodGrid.cellWidth
                        height: Math.max(70, Math.min(84, 0.72 * periodGrid.cellWidth))
                        radius: 16
                        color: modelData.selected ? Theme.primary : Theme.alpha(Theme.primary, 0.06)
                        border.width: modelData.selected ? 0 : 1
                        border.color: Theme.alpha(Theme.primary, 0.25)
                        Behavior on color { ColorAnimation { duration: 180 } }
                        readonly property real inner: Math.max(6, Math.min(10, 0.09 * periodGrid.cellWidth))
                        Column {
                            objectName: "hosted-order-period-surface-" + cell.modelData.key
                            anchors.centerIn: parent
                            width: parent.width - 2 * cell.inner
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: cell.modelData.label
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 9
                                font: Theme.labelLarge
                                color: cell.modelData.selected ? Theme.onPrimary : Theme.onSurfaceVariant
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: cell.modelData.price
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 10
                                font.family: Theme.titleMedium.family
                                font.pixelSize: Theme.titleMedium.pixelSize
                                font.weight: Font.Bold
                                color: cell.modelData.selected ? Theme.onPrimary : Theme.onSurface
                            }
                        }
                        TapHandler {
                            enabled: !order.paying
                            onTapped: order.selectPeriod(cell.modelData.key)
                        }
                    }
                }
            }
            Text {
                text: L10n.hostedChoosePaymentMethod
                font: Theme.titleMedium
                color: Theme.onSurface
            }
            MobileGlassCard {
                width: parent.width
                padding: order.methods.length > 0 ? 0 : 20
                Text {
                    visible: order.methods.length === 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.hostedNoPaymentMethods
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
                Column {
                    width: parent.width
                    Repeater {
                        model: order.methods
                        delegate: Item {
                            id: method
                            required property var modelData
                            required property int index
                            width: parent ? parent.width : 0
                            height: 80
                            Rectangle {
                                visible: method.index > 0
                                x: 16
                                width: parent.width - 32
                                height: 1
                                color: Theme.alpha(Theme.outlineVariant, 0.6)
                            }
                            Rectangle {
                                id: tile
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                width: 52
                                height: 52
                                radius: 14
                                color: "#00c194"
                                Image {
                                    id: methodIcon
                                    anchors.fill: parent
                                    anchors.margins: 6
                                    source: method.modelData.icon
                                    visible: status === Image.Ready
                                    fillMode: Image.PreserveAspectFit
                                    asynchronous: true
                                }
                                Icon {
                                    anchors.centerIn: parent
                                    visible: !methodIcon.visible
                                    name: "check_circle"
                                    color: "white"
                                }
                            }
                            Column {
                                x: 80
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 80 - payButton.width - 32
                                spacing: 4
                                Text {
                                    width: parent.width
                                    text: method.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.family: Theme.titleSmall.family
                                    font.pixelSize: Theme.titleSmall.pixelSize
                                    font.weight: Font.Bold
                                    color: Theme.onSurface
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    text: method.modelData.feeLine
                                    font: Theme.bodySmall
                                    color: Theme.onSurfaceVariant
                                }
                            }
                            FilledButton {
                                id: payButton
                                objectName: "hosted-order-pay-" + method.modelData.id
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: L10n.hostedPay
                                enabled: !order.paying
                                onClicked: order.pay(method.modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }
}
