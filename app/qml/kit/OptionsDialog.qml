pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit

// Picks one option: one radio row per option; a tap on a row closes with its option, a tap on
// the selected row's mark closes with none. Opens scrolled so that the current option shows.
CommonDialog {
    id: dialog

    property var options: []
    property var value
    property var textBuilder: option => String(option)

    contentLeftPadding: 8
    contentRightPadding: 8
    contentTopPadding: 16
    contentBottomPadding: 16

    Repeater {
        id: rows
        model: dialog.options
        ListItem {
            id: option
            required property var modelData
            required property int index
            objectName: "option" + index
            width: parent ? parent.width : 0
            title: dialog.textBuilder(modelData)
            leftPadding: 12
            rightPadding: 16
            horizontalTitleGap: 8
            delegate: RadioDelegate {
                value: option.modelData
                groupValue: dialog.value
                onTap: dialog.close(option.modelData)
                onMarkToggled: selected => dialog.close(selected ? option.modelData : undefined)
            }
        }
    }

    Component.onCompleted: Qt.callLater(() => {
        const current = dialog.options.indexOf(dialog.value)
        const row = current >= 0 ? rows.itemAt(current) : null
        if (row)
            contentFlickable.contentY = Math.max(0, Math.min(row.y + contentTopPadding,
                                                             contentFlickable.contentHeight - contentFlickable.height))
    })
}
