pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// The plan store: one card per plan of the panel, as a page of its own (a title bar with a
// refresh action, one column below 800) or embedded in the desktop home (the grid alone).
Item {
    id: root

    property bool embedded: false

    StoreViewState {
        id: store
        embedded: root.embedded
        width: root.width
    }

    Component.onCompleted: Qt.callLater(store.refresh)

    function openPlan(planId) {
        Navigator.push(root, Qt.resolvedUrl("HostedPlanOrderView.qml"), {planId: planId})
    }

    // One-row Repeaters rather than Loaders here: this file's components read its ids, so they
    // are bound to it, and Qt 6.4's Loader refuses bound components.
    Repeater {
        model: root.embedded ? 1 : 0
        delegate: bodyComponent
    }
    Repeater {
        model: root.embedded ? 0 : 1
        delegate: pageComponent
    }

    Component {
        id: pageComponent
        CommonScaffold {
            anchors.fill: parent
            title: L10n.hostedOnlineStore
            isLoading: store.busy
            actions: [
                IconButton {
                    objectName: "hosted-shop-refresh"
                    iconName: "refresh"
                    toolTip: L10n.update
                    enabled: !store.busy
                    onClicked: store.refresh()
                }
            ]
            Repeater {
                model: 1
                delegate: bodyComponent
            }
        }
    }

    Component {
        id: bodyComponent
        Item {
            id: body
            anchors.fill: parent
            readonly property string shown: store.body

            CommonCircleLoading {
                objectName: "hosted-shop-loading"
                anchors.centerIn: parent
                visible: body.shown === "loading"
            }
            MobileGlassCard {
                objectName: body.shown === "error" ? "hosted-shop-error" : "hosted-shop-empty"
                visible: body.shown === "error" || body.shown === "empty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 420)
                padding: 24
                Column {
                    width: parent.width
                    spacing: 14
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: body.shown === "error" ? "cloud_off" : "storefront"
                        size: 48
                        color: Theme.primary
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: body.shown === "error" ? store.error : L10n.hostedStoreEmpty
                        textFormat: Text.PlainText
                        font: Theme.bodyLarge
                        color: Theme.onSurface
                    }
                    FilledButton {
                        anchors.horizontalCenter: parent.horizontalCenter
                        iconName: "refresh"
                        text: L10n.update
                        enabled: !store.busy
                        onClicked: store.refresh()
                    }
                }
            }
            Flickable {
                id: scroll
                objectName: body.shown === "list" ? "hosted-shop-list" : "hosted-shop-grid"
                visible: body.shown === "list" || body.shown === "grid"
                anchors.fill: parent
                contentHeight: content.height + 48
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: if (contentY < -72) store.refresh()

                readonly property int columns: body.shown === "list" ? 1 : store.columns(width)
                readonly property real cardWidth: body.shown === "list" ? width - 40
                                                                       : store.cardWidth(width)

                Column {
                    id: content
                    x: body.shown === "list" ? 20 : 24
                    y: 16
                    width: scroll.width - 2 * x
                    spacing: body.shown === "list" ? 14 : 16

                    Rectangle {
                        objectName: "hosted-shop-stale-error"
                        visible: store.error.length > 0
                        width: parent.width
                        height: staleRow.implicitHeight + 20
                        radius: 14
                        color: Theme.alpha(Theme.error, 0.08)
                        Row {
                            id: staleRow
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 24
                            spacing: 8
                            Icon { name: "info_outline"; size: 20; color: Theme.error }
                            Text {
                                width: parent.width - 28
                                text: store.error
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.bodyMedium
                                color: Theme.error
                            }
                        }
                    }
                    Flow {
                        width: parent.width
                        spacing: 16
                        Repeater {
                            model: store.plans
                            delegate: PlanCard {
                                required property var modelData
                                width: scroll.cardWidth
                                plan: modelData
                                onBuy: root.openPlan(modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }
}
