import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumeri.Kit
import Lumeri.Profiles
import Lumeri.Proxies

// The core's proxy and rule providers: each with its age and entries, its subscription, Upload
// (a local file) and, for providers fetched over HTTP, Sync or the spinner of its update; the
// bar's sync button updates them all.
AdaptiveSheetScaffold {
    id: sheet

    property ProvidersModel providers: ProvidersModel {}

    title: L10n.providers
    actions: [{iconName: "sync", label: L10n.sync, onPressed: () => sheet.providers.syncAll()}]

    ListView {
        id: list
        anchors.fill: parent
        model: sheet.providers
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        bottomMargin: 16
        ScrollBar.vertical: CommonScrollBar {}
        section.property: "section"
        section.delegate: ListHeader {
            required property string section
            width: list.width
            title: section === "Proxy" ? L10n.proxyProviders : L10n.ruleProviders
            topPadding: Theme.mAp(8)
        }
        delegate: Item {
            id: row
            required property string name
            required property string desc
            required property bool hasSubscription
            required property real upload
            required property real download
            required property real total
            required property real expire
            required property bool http
            required property bool updating
            required property bool hasPath
            required property int index

            width: list.width
            height: column.height + 24

            Column {
                id: column
                x: 16
                y: 12
                width: row.width - 32
                spacing: 6

                EmojiText {
                    objectName: "providerName"
                    width: parent.width
                    text: row.name
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    visible: row.desc.length > 0
                    width: parent.width
                    text: row.desc
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    elide: Text.ElideRight
                }
                SubscriptionInfoView {
                    width: parent.width
                    hasInfo: row.hasSubscription
                    upload: row.upload
                    download: row.download
                    total: row.total
                    expire: row.expire
                }
                Flow {
                    width: parent.width
                    spacing: 12
                    CommonChip {
                        objectName: "providerUpload"
                        text: L10n.upload
                        iconName: "upload"
                        enabled: sheet.providers.canUpload && row.hasPath
                        onTriggered: sheet.providers.upload(row.name)
                    }
                    CommonChip {
                        objectName: "providerSync"
                        visible: row.http && !row.updating
                        text: L10n.sync
                        iconName: "sync"
                        onTriggered: sheet.providers.sync(row.name)
                    }
                    CommonCircleLoading {
                        visible: row.http && row.updating
                        width: 30
                        height: 30
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                x: 16
                width: parent.width - 32
                height: 1
                color: Theme.outlineVariant
                visible: row.ListView.nextSection === row.ListView.section
                         && row.index < list.count - 1
            }
        }
    }
}
