import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Shell
import Lumeri.State

// The compact home of narrow windows: the service's name with the theme and announcements
// buttons, the node selector, the round connect control and the status card. The dashboard page
// shows it in the mobile layout; the home page behind it brings the background and the bar.
Item {
    id: view
    objectName: "mobileDashboardView"

    // The connection facts; live in the application, a fixture in the gallery and the tests.
    property HomeConnection connection: HomeConnection {}
    // The service's name: the hosted site's, or the brand's.
    property string title: connection.title
    // Writes the home's page label (the node selector opens the node page or the account page).
    signal pageRequested(string label)
    signal themeToggleRequested()
    signal noticesRequested()

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.height + 40
        clip: true

        Column {
            id: column
            x: 20
            width: Math.min(flick.width - 40, 560)
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 16

            Row {
                width: parent.width
                spacing: 10
                Text {
                    textFormat: Text.PlainText
                    width: parent.width - (notices.visible ? 2 : 1) * (46 + parent.spacing)
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.title
                    elide: Text.ElideRight
                    font.pixelSize: 32
                    font.weight: 800
                    color: Theme.onSurface
                }
                MobileSquareIconButton {
                    objectName: "dashboardThemeModeButton"
                    iconName: Theme.dark ? "light_mode" : "dark_mode"
                    toolTip: L10n.themeMode
                    onClicked: view.themeToggleRequested()
                }
                MobileSquareIconButton {
                    id: notices
                    objectName: "dashboardNoticeCenterButton"
                    // The announcements are the hosted service's.
                    visible: view.connection.hostedMode && Pages.has("notices")
                    iconName: "notifications"
                    toolTip: L10n.hostedNoticeCenter
                    onClicked: view.noticesRequested()
                }
            }
            Item { width: 1; height: 32 }
            MobileGlassCard {
                objectName: "dashboardNodeSelector"
                width: parent.width
                height: 56
                radius: 22
                tappable: true
                onTapped: view.pageRequested(view.connection.accountFirst ? "account" : "proxies")
                Accessible.name: view.connection.compactNode
                Item {
                    anchors.fill: parent
                    Rectangle {
                        id: badge
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36
                        radius: 18
                        color: Theme.alpha("white", Theme.dark ? 0.12 : 0.64)
                        Icon {
                            anchors.centerIn: parent
                            size: 20
                            name: view.connection.hasGroup || view.connection.profilesLoading
                                  ? "public" : "add_link"
                            color: Theme.primary
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "dashboardNodeText"
                        anchors.left: badge.right
                        anchors.right: chevron.left
                        anchors.margins: 10
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: view.connection.compactNode
                        font: Theme.titleMedium
                        color: Theme.onSurface
                    }
                    Icon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron_right"
                        color: Theme.onSurfaceVariant
                    }
                }
            }
            Item { width: 1; height: 56 }
            ConnectionControl {
                objectName: "dashboardConnectionButton"
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: view.connection.controlEnabled
                on: view.connection.started
                busy: view.connection.compactConnecting
                onToggled: view.connection.toggleCompact()
            }
            Item { width: 1; height: 60 }
            MobileGlassCard {
                objectName: "dashboardQuickConnection"
                width: parent.width
                // Room for a hint of two lines (a failure says what to do next).
                height: Math.max(77, cardColumn.implicitHeight + 24)
                radius: 22
                tappable: view.connection.controlEnabled
                onTapped: if (view.connection.controlEnabled) view.connection.toggleCompact()
                Accessible.name: view.connection.compactStatus
                Accessible.description: dashboardHint.text
                Column {
                    id: cardColumn
                    anchors.centerIn: parent
                    width: parent.width - 32
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        objectName: "dashboardStatusText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: view.connection.compactStatus
                        font: Theme.withWeight(Theme.titleMedium, 700)
                        color: Theme.onSurface
                    }
                    Text {
                        id: dashboardHint
                        textFormat: Text.PlainText
                        objectName: "dashboardHintText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: view.connection.compactShowRunTime ? view.connection.runTimeText
                                                                 : (L10n.localeName, view.connection.compactHint)
                        font: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
