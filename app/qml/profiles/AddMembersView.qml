import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// The candidates the draft group does not list yet: for members DIRECT and REJECT, the custom
// groups and the profile's proxies; for providers the configuration's proxy providers. A press
// marks a row, and each section joins its marks to the end of the list after a quiet time.
AdaptiveSheetScaffold {
    id: view
    objectName: field === "use" ? "addProxyProvidersView" : "addProxiesView"

    property ProxyGroupSheetState draftState
    property string field: "proxies"
    readonly property bool providers: field === "use"
    readonly property var sections: {
        if (providers) {
            return [{key: "", title: L10n.proxyProviders,
                     rows: draftState.providerCandidates.map(n => ({name: n, subtitle: ""}))}]
        }
        const c = draftState.candidates
        return [{key: "targets", title: L10n.basicStrategy, rows: c.targets},
                {key: "groups", title: L10n.proxyGroup, rows: c.groups},
                {key: "proxies", title: L10n.proxies, rows: c.proxies}]
    }
    readonly property bool empty: sections.every(s => s.rows.length === 0)

    title: providers ? L10n.addProxyProviders : L10n.addProxies
    implicitHeight: bottomSheet ? Window.height * 0.8 : 0

    MemberMarks { id: targetMarks; sheet: view.draftState; field: view.field; adding: true; section: "targets" }
    MemberMarks { id: groupMarks; sheet: view.draftState; field: view.field; adding: true; section: "groups" }
    MemberMarks { id: proxyMarks; sheet: view.draftState; field: view.field; adding: true; section: "proxies" }
    function marksOf(key) {
        return key === "targets" ? targetMarks : key === "groups" ? groupMarks : proxyMarks
    }

    NullStatus {
        objectName: "candidatesEmpty"
        anchors.fill: parent
        visible: view.empty
        label: L10n.noData
        illustration: Component { DataEmptyIllustration {} }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        visible: !view.empty
        contentHeight: column.height + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            x: 16
            width: flick.width - 32
            topPadding: view.SheetProvider.topPadding
            Repeater {
                model: view.sections
                Column {
                    id: section
                    required property var modelData
                    readonly property var marks: view.marksOf(modelData.key)
                    width: column.width
                    visible: modelData.rows.length > 0
                    ListHeader {
                        width: parent.width
                        leftPadding: 0
                        title: section.modelData.title
                    }
                    Repeater {
                        model: section.modelData.rows
                        ExternalDismissible {
                            id: slot
                            required property var modelData
                            required property int index
                            width: section.width
                            effect: ExternalDismissible.Resize
                            dismiss: section.marks.pending.indexOf(modelData.name) >= 0
                            DecorationListItem {
                                objectName: "candidate_" + slot.modelData.name
                                width: slot.width
                                ItemPosition.position: {
                                    const rows = section.modelData.rows.filter(
                                        r => section.marks.pending.indexOf(r.name) < 0)
                                    const at = rows.findIndex(r => r.name === slot.modelData.name)
                                    return at < 0 ? ItemPosition.Middle : KitLayout.itemPosition(at, rows.length)
                                }
                                title: slot.modelData.name
                                subtitle: slot.modelData.subtitle
                                trailing: IconButton {
                                    objectName: "candidateAdd"
                                    iconName: "add"
                                    toolTip: L10n.add
                                    onClicked: section.marks.mark(slot.modelData.name)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
