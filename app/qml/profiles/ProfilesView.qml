import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// The profiles page: one card per profile in as many columns as 280 fit, the current one
// selected; update all and sort in the bar while there are profiles; Add opens the add sheet.
// The cards stand in a list of lines, which makes only the lines in view.
CommonScaffold {
    id: scaffold
    objectName: "profilesView"

    property ProfilesPageState page: ProfilesPageState {}
    readonly property bool empty: page.count === 0

    function openAdd() {
        Navigator.showExtend(scaffold, addComponent, {page: scaffold.page}, {maxWidth: 360})
    }
    function openSort() {
        Navigator.showSheet(scaffold, sortComponent,
                            {page: scaffold.page, profiles: scaffold.page.profiles}, {maxWidth: 360})
    }
    function openEdit(profile) {
        Navigator.showExtend(scaffold, editComponent, {profileId: profile.id}, {maxWidth: 360})
    }
    function openPreview(profile) {
        Navigator.push(scaffold, previewComponent, {profileId: profile.id})
    }
    function openOverride(profile) {
        Navigator.push(scaffold, overwriteComponent, {profileId: profile.id})
    }

    title: L10n.profiles
    isLoading: page.loading
    actions: empty ? [] : [updateAllButton, sortButton]
    property Item updateAllButton: IconButton {
        objectName: "profilesUpdateAll"
        iconName: "sync"
        toolTip: L10n.sync
        enabled: !scaffold.page.updatingAll
        onClicked: scaffold.page.updateAll()
    }
    property Item sortButton: IconButton {
        objectName: "profilesSort"
        iconName: "sort"
        toolTip: L10n.profilesSort
        onClicked: scaffold.openSort()
    }
    floatingActionButton: CommonFloatingActionButton {
        objectName: "profilesAdd"
        iconName: "add"
        text: L10n.addProfile
        onClicked: scaffold.openAdd()
    }

    Component { id: addComponent; AddProfileView {} }
    Component { id: sortComponent; ReorderableProfilesSheet {} }
    Component { id: editComponent; EditProfileView {} }
    Component { id: previewComponent; PreviewProfileView {} }
    Component { id: overwriteComponent; OverwriteView {} }

    NullStatus {
        anchors.fill: parent
        visible: scaffold.empty
        label: L10n.nullProfileDesc
        illustration: Component { ProfileEmptyIllustration {} }
    }

    ListView {
        id: lines
        objectName: "profilesScroll"
        anchors.fill: parent
        visible: !scaffold.empty
        readonly property int cells: Math.max(1, Math.floor(width / 280))
        readonly property real cellWidth: (width - 32 - (cells - 1) * spacing) / cells
        topMargin: 16
        bottomMargin: 88
        spacing: 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: Math.ceil(scaffold.page.count / cells)
        ScrollBar.vertical: CommonScrollBar {}

        delegate: Row {
            id: line
            required property int index
            x: 16
            spacing: lines.spacing
            Repeater {
                model: Math.min(lines.cells, scaffold.page.count - line.index * lines.cells)
                ProfileItem {
                    required property int index
                    width: lines.cellWidth
                    profile: (scaffold.page.revision, scaffold.page.card(line.index * lines.cells + index))
                    isCurrent: profile.id === scaffold.page.currentId
                    page: scaffold.page
                    onEditRequested: p => scaffold.openEdit(p)
                    onPreviewRequested: p => scaffold.openPreview(p)
                    onOverrideRequested: p => scaffold.openOverride(p)
                }
            }
        }
    }
}
