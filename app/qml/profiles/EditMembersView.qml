import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// The members (field "proxies") or the proxy providers (field "use") of the draft group: the
// include-all switch, the ordered list with its remove buttons and markers, and the way to the
// candidates. Removals change the draft in one batch after a quiet time.
AdaptiveSheetScaffold {
    id: view
    objectName: field === "use" ? "editProxyProvidersView" : "editProxiesView"

    property ProxyGroupSheetState draftState
    property string field: "proxies"
    readonly property bool providers: field === "use"
    readonly property var names: draftState.draft[field]
    readonly property var pending: marks.pending

    title: L10n.editProxy
    implicitHeight: bottomSheet ? Window.height * 0.85 : 0

    // Where a row stands among the rows not marked for removal; a marked row is a middle row.
    function positionOf(index) {
        if (pending.indexOf(names[index]) >= 0)
            return ItemPosition.Middle
        const shown = names.filter(n => pending.indexOf(n) < 0)
        return KitLayout.itemPosition(shown.indexOf(names[index]), shown.length)
    }
    function showTip() {
        Navigator.showDialog(view, Navigator.kitComponent("ConfirmDialog"),
                             {text: providers ? L10n.includeAllProxyProvidersTip : L10n.includeAllProxiesTip})
    }

    function openAdd() {
        Navigator.push(view, addPage, {draftState: view.draftState, field: view.field})
    }

    MemberMarks {
        id: marks
        sheet: view.draftState
        field: view.field
    }
    Component { id: addPage; AddMembersView {} }

    Column {
        id: top
        x: 16
        width: parent.width - 32
        topPadding: view.SheetProvider.topPadding + 8
        SheetSwitchRow {
            objectName: "includeAll"
            ItemPosition.position: ItemPosition.StartAndEnd
            width: parent.width
            titleItem: Row {
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.providers ? L10n.includeAllProxyProviders : L10n.includeAllProxies
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                }
                IconButton {
                    objectName: "includeAllInfo"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "info"
                    toolTip: L10n.information
                    iconSize: 18
                    implicitWidth: 34
                    implicitHeight: 34
                    onClicked: view.showTip()
                }
            }
            on: view.providers ? view.draftState.draft.includeAllProviders
                                    : view.draftState.draft.includeAllProxies
            onSwitched: view.draftState.toggle(view.providers ? "includeAllProviders" : "includeAllProxies")
        }
        ListHeader {
            width: parent.width
            leftPadding: 0
            title: view.providers ? L10n.proxyProviders : L10n.proxies
            actions: [
                TonalButton {
                    objectName: "membersAdd"
                    text: L10n.add
                    onClicked: view.openAdd()
                }
            ]
        }
    }

    NullStatus {
        objectName: "membersEmpty"
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: view.names.length === 0
        label: view.providers ? L10n.proxyProvidersEmpty : L10n.proxiesEmpty
        illustration: Component { DataEmptyIllustration {} }
    }

    ReorderList {
        id: membersList
        objectName: "membersList"
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        leftMargin: 16
        rightMargin: 16
        bottomMargin: 24
        visible: view.names.length > 0
        model: view.names
        onMoved: (from, to) => view.draftState.moveMember(view.field, from, to)

        delegate: ExternalDismissible {
            id: slot
            required property string modelData
            required property int index
            readonly property bool dragged: membersList.dragIndex === index
            readonly property bool valid: {
                view.draftState.draft // follows the references too
                return view.providers ? view.draftState.isProviderValid(modelData)
                                      : view.draftState.isTargetValid(modelData)
            }
            width: membersList.width - 32
            z: dragged ? 10 : 0
            dismiss: view.pending.indexOf(modelData) >= 0
            onDismissed: marks.settled()

            ProxyDecorator {
                width: slot.width
                height: row.height
                y: slot.dragged ? membersList.dragY - slot.y - row.height / 2 : 0
                lift: slot.dragged ? 1 : 0
                KitStyle.dragProxy: slot.dragged
                DecorationListItem {
                    id: row
                    objectName: "member_" + slot.modelData
                    width: slot.width
                    ItemPosition.position: view.positionOf(slot.index)
                    isError: !slot.valid
                    title: slot.modelData
                    subtitle: view.providers ? "" : view.draftState.memberType(slot.modelData)
                    horizontalTitleGap: 4
                    leading: IconButton {
                        objectName: "memberRemove"
                        iconName: "remove"
                        toolTip: L10n.remove
                        onClicked: marks.mark(slot.modelData)
                    }
                    trailing: Row {
                        spacing: 4
                        InfoMessageButton {
                            visible: !slot.valid
                            anchors.verticalCenter: parent.verticalCenter
                            message: view.providers ? L10n.invalidProxyProvider(slot.modelData)
                                                    : L10n.invalidProxy(slot.modelData)
                        }
                        DragHandle {
                            anchors.verticalCenter: parent.verticalCenter
                            list: membersList
                            index: slot.index
                        }
                    }
                }
            }
        }
    }
}
