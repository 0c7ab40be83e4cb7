import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material.impl
import QtQuick.Window
import Lumeri.Kit

// A row of a grouped card: a filled card rounded 24 at the top when it starts its group
// (ItemPosition start or startAndEnd) and at the bottom when it ends it, with a divider under
// it except after the last row, under an error row or on a drag proxy. Its border (the narrow
// look's) leaves out the edges shared with its neighbours, so the group reads as one card. The floating copy of a
// dragged row (KitStyle.dragProxy) is square, undivided and not pressable.
T.AbstractButton {
    id: row
    // This Qt's buttons offer a screen reader a press that does nothing: a press is a click.
    Accessible.onPressAction: if (row.enabled) row.clicked()

    property string title
    property Item titleItem
    property string subtitle
    property Item leading
    property Item trailing
    property bool isSelected: false
    property bool isError: false
    property real horizontalTitleGap: 16
    property real minVerticalPadding: 6
    // Whether a press does something (emits `activated`); rows without it do not react.
    property bool pressable: false
    signal activated()

    readonly property bool dragProxy: KitStyle.dragProxy
    readonly property int position: dragProxy ? ItemPosition.None : ItemPosition.position
    readonly property bool reactive: pressable && !dragProxy
    readonly property bool hasDivider: KitLayout.dividerAfter(ItemPosition.position, isError, dragProxy)
    readonly property bool mobile: Theme.isMobileLayout(Window.width)

    Accessible.name: title
    Accessible.description: subtitle
    Accessible.role: reactive ? Accessible.Button : Accessible.StaticText

    leftPadding: 16
    rightPadding: 16
    topPadding: minVerticalPadding
    bottomPadding: minVerticalPadding
    hoverEnabled: reactive
    focusPolicy: pressable ? Qt.StrongFocus : Qt.NoFocus
    implicitWidth: leftPadding + rightPadding + contentRow.implicitWidth
    implicitHeight: Math.max(54, topPadding + bottomPadding + contentRow.implicitHeight)
    onClicked: if (reactive) row.activated()

    CommonCardStyle {
        id: style
        filled: true
        mobile: row.mobile
        selected: row.isSelected
        error: row.isError
        active: row.reactive && (row.hovered || row.visualFocus || row.down)
        enabled: row.enabled
    }

    background: Item {
        CornerRectangle {
            id: shape
            objectName: "rowShape"
            anchors.fill: parent
            topRadius: KitLayout.topRadius(row.position)
            bottomRadius: KitLayout.bottomRadius(row.position)
            openTop: !row.dragProxy && KitLayout.borderOpenAbove(row.position)
            openBottom: !row.dragProxy && KitLayout.borderOpenBelow(row.position)
            color: style.background
            borderColor: style.border
            borderWidth: style.borderWidth
        }
        Rectangle {
            anchors.fill: parent
            color: style.foreground
            opacity: !row.reactive ? 0 : row.down ? 0.1 : row.hovered ? 0.08 : 0
        }
        Rectangle {
            objectName: "rowDivider"
            visible: row.hasDivider
            x: 14
            y: parent.height - 1
            width: parent.width - 28
            height: 1
            color: Theme.outlineVariant
        }
    }

    contentItem: Item {
        implicitWidth: contentRow.implicitWidth
        implicitHeight: contentRow.implicitHeight
        Row {
            id: contentRow
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            Row {
                id: leadingBox
                anchors.verticalCenter: parent.verticalCenter
                rightPadding: children.length > 0 ? row.horizontalTitleGap : 0
                children: row.leading ? [row.leading] : []
            }
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - leadingBox.width - trailingBox.width
                Text {
                    textFormat: Text.PlainText
                    visible: row.titleItem === null
                    width: parent.width
                    text: row.title
                    font: Theme.bodyLarge
                    color: style.foreground
                    wrapMode: Text.Wrap
                }
                Item {
                    visible: row.titleItem !== null
                    width: parent.width
                    height: childrenRect.height
                    children: row.titleItem ? [row.titleItem] : []
                }
                Text {
                    textFormat: Text.PlainText
                    visible: row.subtitle.length > 0
                    width: parent.width
                    text: row.subtitle
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }
            Row {
                id: trailingBox
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: children.length > 0 ? 16 : 0
                children: row.trailing ? [row.trailing] : []
            }
        }
    }
}
