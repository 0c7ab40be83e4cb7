import QtQuick
import Lumeri.Kit

// The centred page header of the mobile look: a back button at the left (with showBack), actions
// at the right; the title keeps 66 clear on both sides whatever is shown.
Item {
    id: header

    property string title
    property bool showBack: false
    default property alias actions: actionRow.data

    signal back()

    implicitHeight: 76
    implicitWidth: 320

    Text {
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        x: 20 + 66
        width: Math.max(0, header.width - 2 * (20 + 66))
        text: header.title
        font: {
            const f = Theme.withWeight(Theme.headlineSmall, 800)
            f.letterSpacing = -0.5
            return f
        }
        color: Theme.onSurface
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    MobileSquareIconButton {
        visible: header.showBack
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back_rounded"
        iconSize: 27
        toolTip: L10n.back
        onClicked: header.back()
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
    }
}
