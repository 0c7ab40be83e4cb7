import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// The form of one custom proxy group: every control changes the sheet's draft at once; the check
// saves it and closes the sheet. Members, providers and the icon open pages of the same sheet.
AdaptiveSheetScaffold {
    id: view
    objectName: "editProxyGroupView"

    property ProxyGroupSheetState draftState
    readonly property var draft: draftState.draft

    title: draftState.isNew ? L10n.addProxyGroup : L10n.editProxyGroup
    actions: [{iconName: "check", label: L10n.save, onPressed: () => view.handleSave()}]
    implicitHeight: bottomSheet ? Window.height * 0.65 : 0

    function handleSave() {
        if (view.draftState.save())
            view.safeNestedPop(undefined)
    }
    function showTypeOptions() {
        Navigator.showDialog(view, Navigator.kitComponent("OptionsDialog"), {
            title: L10n.proxyType,
            options: view.draftState.typeNames,
            value: view.draft.type
        }).then(chosen => {
            if (typeof chosen === "string")
                view.draftState.setType(view.draftState.typeNames.indexOf(chosen))
        })
    }
    function showIconEdit() {
        Navigator.push(view, iconPage, {initialText: view.draft.icon ?? ""}).then(icon => {
            if (typeof icon === "string")
                view.draftState.setIcon(icon)
        })
    }

    function openMembers(field) {
        Navigator.push(view, field === "use" ? providersPage : proxiesPage, {draftState: view.draftState})
    }

    Component { id: iconPage; IconEditView {} }
    Component { id: proxiesPage; EditMembersView { field: "proxies" } }
    Component { id: providersPage; EditMembersView { field: "use" } }
    Component {
        id: numberCard
        Rectangle {
            property int count
            width: Math.max(32, label.implicitWidth + 16)
            height: Theme.measure.bodySmallHeight + 6
            radius: 14
            color: Theme.surfaceContainerHighest
            Text {
                id: label
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: String(parent.count)
                font: Theme.bodySmall
                color: Theme.onSurface
            }
        }
    }
    Component {
        id: checkIcon
        Icon { name: "check_circle"; size: 20; color: RuleRules.verdictColor(RuleRules.Direct, Theme.primary, Theme.tertiary, Theme.error) }
    }
    Component {
        id: abnormal
        InfoMessageButton {}
    }
    function marker(kind, count, message) {
        if (kind === "invalid")
            return abnormal.createObject(null, {message: message})
        if (kind === "all")
            return checkIcon.createObject(null)
        return numberCard.createObject(null, {count: count})
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: form.height + 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: form
            x: 16
            width: flick.width - 32
            topPadding: view.SheetProvider.topPadding

            SectionV3 {
                width: parent.width
                title: L10n.general
                SheetTextRow {
                    objectName: "groupName"
                    width: parent.width
                    title: L10n.name
                    hint: L10n.inputProxyGroupName
                    maxLength: 64
                    initialText: view.draft.name
                    onEdited: text => view.draftState.setText("name", text)
                    onSubmitted: view.handleSave()
                }
                SheetValueRow {
                    objectName: "groupType"
                    width: parent.width
                    title: L10n.proxyType
                    value: view.draft.type
                    arrow: false
                    onActivated: view.showTypeOptions()
                }
                SheetValueRow {
                    objectName: "groupIcon"
                    width: parent.width
                    title: L10n.icon
                    value: view.draft.icon ?? ""
                    placeholder: L10n.optional
                    arrow: false
                    onActivated: view.showIconEdit()
                }
                SheetSwitchRow {
                    objectName: "groupHidden"
                    width: parent.width
                    title: L10n.hideFromList
                    on: view.draft.hidden
                    onSwitched: view.draftState.toggle("hidden")
                }
                SheetSwitchRow {
                    objectName: "groupDisableUdp"
                    width: parent.width
                    title: L10n.disableUDP
                    on: view.draft.disableUDP
                    onSwitched: view.draftState.toggle("disableUDP")
                }
            }
            SectionV3 {
                width: parent.width
                title: L10n.proxies
                SheetValueRow {
                    objectName: "groupProxies"
                    width: parent.width
                    title: L10n.selectProxies
                    isError: view.draftState.proxiesMarker === "invalid"
                    marker: view.marker(view.draftState.proxiesMarker, view.draft.proxies.length,
                                        L10n.proxyDetectedAbnormal)
                    onActivated: view.openMembers("proxies")
                }
                SheetValueRow {
                    objectName: "groupProviders"
                    width: parent.width
                    title: L10n.selectProxyProviders
                    isError: view.draftState.useMarker === "invalid"
                    marker: view.marker(view.draftState.useMarker, view.draft.use.length,
                                        L10n.proxyProviderDetectedAbnormal)
                    onActivated: view.openMembers("use")
                }
                SheetTextRow {
                    objectName: "groupFilter"
                    width: parent.width
                    title: L10n.proxyFilter
                    maxLength: 1024
                    initialText: view.draft.filter
                    onEdited: text => view.draftState.setText("filter", text)
                }
                SheetTextRow {
                    objectName: "groupExcludeFilter"
                    width: parent.width
                    title: L10n.excludeProxyFilter
                    maxLength: 1024
                    initialText: view.draft.excludeFilter
                    onEdited: text => view.draftState.setText("excludeFilter", text)
                }
                SheetTextRow {
                    objectName: "groupExcludeType"
                    width: parent.width
                    title: L10n.excludeType
                    maxLength: 64
                    initialText: view.draft.excludeType
                    onEdited: text => view.draftState.setText("excludeType", text)
                }
                SheetTextRow {
                    objectName: "groupExpectedStatus"
                    width: parent.width
                    title: L10n.expectedStatus
                    maxLength: 128
                    initialText: view.draft.expectedStatus
                    onEdited: text => view.draftState.setText("expectedStatus", text)
                }
            }
            SectionV3 {
                width: parent.width
                title: L10n.other
                SheetTextRow {
                    objectName: "groupTestUrl"
                    width: parent.width
                    title: L10n.testUrl
                    maxLength: 2048
                    hints: Qt.ImhUrlCharactersOnly
                    initialText: view.draft.url
                    onEdited: text => view.draftState.setText("url", text)
                }
                SheetTextRow {
                    objectName: "groupMaxFailedTimes"
                    width: parent.width
                    title: L10n.maxFailedTimes
                    maxLength: 10
                    digitsOnly: true
                    initialText: view.draft.maxFailedTimes
                    onEdited: text => view.draftState.setDigits("maxFailedTimes", text)
                }
                SheetSwitchRow {
                    objectName: "groupLazy"
                    width: parent.width
                    title: L10n.testWhenUsed
                    on: view.draft.lazy
                    onSwitched: view.draftState.toggle("lazy")
                }
                SheetTextRow {
                    objectName: "groupInterval"
                    width: parent.width
                    title: L10n.testInterval
                    maxLength: 10
                    digitsOnly: true
                    initialText: view.draft.interval
                    onEdited: text => view.draftState.setDigits("interval", text)
                }
            }
            SectionV3 {
                width: parent.width
                title: L10n.action
                DecorationListItem {
                    objectName: "groupDelete"
                    visible: !view.draftState.isNew
                    width: parent.width
                    pressable: true
                    titleItem: Text {
                        text: L10n.delete
                        font: Theme.bodyLarge
                        color: Theme.error
                    }
                    onActivated: view.draftState.deleteGroup()
                }
            }
        }
    }
}
