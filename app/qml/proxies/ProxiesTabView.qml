import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumeri.Kit
import Lumeri.Proxies

// The tab layout: one tab per shown group and under it that group's page. The tabs are made anew
// only when the names change; a page is built the first time its tab is shown.
Item {
    id: root

    required property ProxiesPageState page

    readonly property int columns: page.columnsFor(width)
    readonly property var currentView: pages.itemAt(tabs.currentIndex)
        ? (pages.itemAt(tabs.currentIndex) as Loader).item : null

    function scrollToGroupSelected() {
        if (currentView)
            currentView.scrollToSelected()
    }
    function openGroupPicker() {
        Navigator.showSheet(root, groupPicker, {page: root.page,
                                                choose: index => tabs.currentIndex = index}, {})
    }
    Component {
        id: groupPicker
        ProxyGroupPicker {}
    }

    NullStatus {
        anchors.fill: parent
        visible: root.page.groupNames.length === 0
        label: L10n.nullTip(L10n.proxies)
        illustration: Component { ProxyEmptyIllustration {} }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.page.groupNames.length > 0
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: tabs.implicitHeight

            TabBar {
                id: tabs
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: overflowing ? 32 : 16
                // The tab list is wider than the bar: the more button stands at its end.
                readonly property bool overflowing: (contentItem as Flickable).contentWidth > parent.width - 32.5
                background: null
                // A new set of tabs starts at the profile's current group.
                Connections {
                    target: root.page
                    function onGroupNamesChanged() { tabs.currentIndex = root.page.initialIndex }
                }
                Component.onCompleted: currentIndex = root.page.initialIndex
                onCurrentIndexChanged: {
                    if (currentIndex >= 0 && currentIndex < root.page.groupNames.length)
                        root.page.selectGroup(root.page.groupNames[currentIndex])
                }

                Repeater {
                    model: root.page.groupNames
                    TabButton {
                        id: tab
                        required property string modelData
                        width: implicitWidth
                        // The tab's text names it for a screen reader; the label below draws it.
                        text: modelData
                        contentItem: EmojiText {
                            text: tab.modelData
                            font: Theme.titleSmall
                            color: tabs.currentItem === tab ? Theme.primary
                                                               : Theme.onSurfaceVariant
                        }
                    }
                }
            }
            // The more button's backdrop: the surface, faded in over its first tenth.
            Rectangle {
                visible: tabs.overflowing
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 48
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.opacity10(Theme.surface) }
                    GradientStop { position: 0.1; color: Theme.surface }
                    GradientStop { position: 1; color: Theme.surface }
                }
            }
            IconButton {
                objectName: "groupPickerButton"
                visible: tabs.overflowing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: Theme.isMobileLayout(Window.width) ? "expand_more" : "chevron_right"
                toolTip: L10n.chooseGroup
                onClicked: root.openGroupPicker()
            }
        }
        StackLayout {
            id: stack
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            Repeater {
                id: pages
                model: root.page.groupNames
                GuardedLoader {
                    id: groupPage
                    required property string modelData
                    required property int index
                    // Built when first shown, kept while the names stay.
                    active: index === stack.currentIndex || item !== null
                    sourceComponent: ProxyGroupView {
                        page: root.page
                        groupName: groupPage.modelData
                        columns: root.columns
                        cardType: root.page.cardType
                    }
                }
            }
        }
    }
}
