import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// One profile's card: its name, the subscription's usage for a link profile, when it was last
// updated, why its file cannot be read when it cannot, and its menu (a spinner in the menu's place while the profile updates).
CommonCard {
    id: card

    // A card of ProfilesPageState.profiles.
    property var profile: ({})
    property bool isCurrent: false
    property ProfilesPageState page
    signal editRequested(var profile)
    signal previewRequested(var profile)
    signal overrideRequested(var profile)

    objectName: "profileCard_" + (profile.id ?? "")
    Accessible.name: profile.label ?? ""
    isSelected: isCurrent
    type: CommonCard.Plain
    implicitHeight: content.implicitHeight + 24
    onClicked: page.setCurrent(profile.id)

    Item {
        id: content
        x: 16
        y: 12
        width: card.width - 24
        implicitHeight: Math.max(texts.implicitHeight, 40)

        Column {
            id: texts
            width: parent.width - 48
            spacing: 8
            Text {
                textFormat: Text.PlainText
                objectName: "profileLabel"
                width: parent.width
                text: card.profile.label ?? ""
                font: Theme.titleMedium
                color: Theme.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Column {
                width: parent.width
                spacing: 4
                SubscriptionInfoView {
                    objectName: "profileUsage"
                    width: parent.width
                    visible: card.profile.isUrl === true && card.profile.hasInfo === true
                    hasInfo: visible
                    upload: card.profile.upload ?? 0
                    download: card.profile.download ?? 0
                    total: card.profile.total ?? 0
                    expire: card.profile.expire ?? 0
                }
                LastUpdateTimeText {
                    objectName: "profileLastUpdate"
                    width: parent.width
                    date: card.profile.lastUpdate ?? null
                    describe: d => card.page.lastUpdateText(d)
                }
                // Why the profile's file cannot be read; the card stays, with its menu.
                Text {
                    textFormat: Text.PlainText
                    objectName: "profileProblem"
                    width: parent.width
                    visible: text.length > 0
                    text: card.profile.problem ?? ""
                    font: Theme.bodySmall
                    color: Theme.error
                    wrapMode: Text.Wrap
                }
            }
        }
        Item {
            id: corner
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            // 1 while the profile updates: the spinner fades in over the menu button. The
            // spinner is made only for the cards that show it.
            property real busy: card.profile.updating === true ? 1 : 0
            Behavior on busy { NumberAnimation { duration: 200 } }
            Loader {
                objectName: "profileUpdatingSlot"
                anchors.centerIn: parent
                active: corner.busy > 0
                sourceComponent: CommonCircleLoading {
                    objectName: "profileUpdating"
                    width: 28
                    height: 28
                    opacity: corner.busy
                }
            }
            CommonPopupBox {
                id: menuBox
                objectName: "profileMenuBox"
                anchors.centerIn: parent
                opacity: 1 - corner.busy
                visible: opacity > 0
                popup: Component {
                    CommonPopupMenu {
                        objectName: "profileMenu"
                        items: card.menuItems()
                    }
                }
                IconButton {
                    objectName: "profileMenuButton"
                    iconName: "more_vert"
                    toolTip: L10n.more
                    onClicked: menuBox.open()
                }
            }
        }
    }

    function menuItems() {
        const p = card.profile
        const items = [
            {label: L10n.edit, iconName: "edit", onPressed: () => card.editRequested(p)},
            {label: L10n.preview, iconName: "visibility", onPressed: () => card.previewRequested(p)}
        ]
        if (p.isUrl)
            items.push({label: L10n.sync, iconName: "sync", onPressed: () => card.page.updateOne(p.id)})
        const more = [{label: L10n.override, iconName: "extension",
                       onPressed: () => card.overrideRequested(p)}]
        if (p.isUrl)
            more.push({label: L10n.copyLink, iconName: "content_copy",
                       onPressed: () => card.page.copyLink(p.id)})
        more.push({label: L10n.exportFile, iconName: "file_download",
                   onPressed: () => card.page.exportFile(p.id)})
        items.push({label: L10n.more, iconName: "more_horiz", subItems: more})
        items.push({label: L10n.delete, iconName: "delete", danger: true,
                    onPressed: () => card.page.deleteProfile(p.id)})
        return items
    }
}
