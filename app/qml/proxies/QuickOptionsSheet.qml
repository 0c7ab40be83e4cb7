import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.State

// The options behind a quick-option card: the TUN switch and its stack, or the system-proxy
// switch and its bypass domains; the same settings the network settings change.
AdaptiveSheetScaffold {
    id: sheet

    // "tun" or "systemProxy".
    property string kind
    required property DashboardCardsState cards

    title: kind === "tun" ? L10n.tun : L10n.systemProxy
    implicitHeight: 260

    Column {
        anchors.fill: parent
        anchors.topMargin: 8
        ListItem {
            objectName: "optionsSwitch"
            width: parent.width
            title: sheet.kind === "tun" ? L10n.tun : L10n.systemProxy
            subtitle: sheet.kind === "tun" ? L10n.tunDesc : ""
            delegate: SwitchDelegate {
                value: sheet.kind === "tun" ? sheet.cards.tun : sheet.cards.systemProxy
                onChanged: on => {
                    if (sheet.kind === "tun")
                        sheet.cards.tun = on
                    else
                        sheet.cards.systemProxy = on
                }
            }
        }
        ListItem {
            objectName: "optionsStack"
            visible: sheet.kind === "tun"
            width: parent.width
            title: L10n.stackMode
            subtitle: ["gvisor", "system", "mixed"][sheet.cards.tunStack] || ""
            delegate: OptionsDelegate {
                title: L10n.stackMode
                options: ["gvisor", "system", "mixed"]
                value: ["gvisor", "system", "mixed"][sheet.cards.tunStack]
                onChanged: option => {
                    const index = ["gvisor", "system", "mixed"].indexOf(option)
                    if (index >= 0)
                        sheet.cards.tunStack = index
                }
            }
        }
        // The bypass list's editor, pushed as a page; what it closes with is written.
        ListItem {
            objectName: "optionsBypassDomain"
            visible: sheet.kind === "systemProxy"
            width: parent.width
            title: L10n.bypassDomain
            subtitle: L10n.bypassDomainDesc
            Component {
                id: bypassEditor
                ListInputPage {}
            }
            delegate: OpenDelegate {
                page: bypassEditor
                forcePage: true
                pageProperties: ({title: L10n.bypassDomain,
                                  items: SettingValues.networkBypassDomain,
                                  maxLength: 512})
                onChanged: result => {
                    if (result !== undefined && result !== null)
                        SettingValues.networkBypassDomain = result
                }
            }
        }
    }
}
