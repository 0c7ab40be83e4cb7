import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// The five actions that can have a system-wide hotkey, each with its combination; a tap opens
// the recorder for it. Where the session cannot grab keys the page says so above the rows,
// which stay editable.
SettingsPage {
    id: page
    objectName: "hotKeyView"
    title: L10n.hotkeyManagement

    // A row opens its own recorder: an inline component does not share this file's ids, and the
    // rows, made by Loaders, cannot be bound to it (Qt 6.4's Loader refuses bound components).
    component HotKeyRow: ListItem {
        id: row
        property alias hotAction: binding.action
        HotKeyBinding { id: binding }
        Component { id: recorderDialog; HotKeyRecorderDialog {} }
        function record() {
            Navigator.showDialog(row, recorderDialog, {action: hotAction}).then(refusal => {
                if (typeof refusal === "string" && refusal.length > 0)
                    Navigator.showDialog(row, Navigator.kitComponent("ConfirmDialog"),
                                         {text: refusal})
            })
        }
        objectName: hotAction + "HotKeyRow"
        title: L10n.localeName, L10n.byName("action_" + hotAction)
        subtitleItem: Text {
            textFormat: Text.PlainText
            objectName: "hotKeyLabel"
            text: L10n.localeName, binding.label
            font: Theme.bodyMedium
            color: Theme.primary
        }
        tappable: true
        onTapped: record()
    }

    Item {
        visible: !SettingsEnvironment.hotKeysAvailable
        width: parent.width
        height: visible ? note.height + 16 : 0
        Rectangle {
            id: note
            objectName: "hotKeysUnavailable"
            x: 16
            y: 8
            width: parent.width - 32
            height: noteRow.height
            radius: 12
            color: Theme.surfaceContainerHigh
            Row {
                id: noteRow
                width: parent.width
                padding: 16
                spacing: 12
                Icon {
                    id: noteIcon
                    name: "info"
                    color: Theme.primary
                }
                Text {
                    width: parent.width - 32 - noteIcon.width - 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.hotKeysUnavailable
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    RowGroup {
        compact: page.compact
        rows: [start, view, mode, proxy, tun]
    }

    Component { id: start; HotKeyRow { hotAction: "start" } }
    Component { id: view; HotKeyRow { hotAction: "view" } }
    Component { id: mode; HotKeyRow { hotAction: "mode" } }
    Component { id: proxy; HotKeyRow { hotAction: "proxy" } }
    Component { id: tun; HotKeyRow { hotAction: "tun" } }
}
