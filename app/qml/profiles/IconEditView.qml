import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Profiles

// The icon of a custom group: an address with a preview of its image, and the icon addresses used
// before that contain it. Back returns the text as it stands; a record returns its address.
AdaptiveSheetScaffold {
    id: view
    objectName: "iconEditView"

    property string initialText
    readonly property real rowHeight: Theme.measure.bodyLargeHeight + 28
    readonly property bool previewShown: icons.previewFile.length > 0

    title: L10n.icon
    backHandler: () => Navigator.pop(view, input.text)
    implicitHeight: bottomSheet ? Window.height * 0.5 : 0

    IconEditState {
        id: icons
        initialText: view.initialText
    }

    Column {
        id: column
        anchors.fill: parent
        topPadding: 16
        Row {
            id: inputRow
            x: 16
            width: parent.width - 32
            height: view.rowHeight
            Item {
                id: previewBox
                objectName: "iconPreview"
                property real factor: view.previewShown ? 1 : 0
                Behavior on factor { NumberAnimation { duration: 600; easing.type: Easing.InOutQuad } }
                width: (view.rowHeight + 12) * factor
                height: view.rowHeight
                visible: factor > 0
                CommonCard {
                    width: view.rowHeight
                    height: view.rowHeight
                    type: CommonCard.Filled
                    radius: 12
                    scale: 0.5 + 0.5 * previewBox.factor
                    opacity: previewBox.factor
                    CommonImage {
                        anchors.fill: parent
                        anchors.margins: 8
                        file: icons.previewFile
                        svg: icons.previewSvg
                    }
                }
            }
            CommonCard {
                width: parent.width - previewBox.width
                height: view.rowHeight
                type: CommonCard.Filled
                radius: 12
                BorderlessTextField {
                    id: input
                    objectName: "iconUrl"
                    Accessible.name: placeholderText
                    anchors.fill: parent
                    leftPadding: 16
                    rightPadding: 16
                    verticalAlignment: TextInput.AlignVCenter
                    placeholderText: L10n.iconUrl
                    inputMethodHints: Qt.ImhUrlCharactersOnly
                    TextInputLimits.limit: 2048
                    Component.onCompleted: text = view.initialText
                    onTextEdited: icons.setText(text)
                }
            }
        }
        InfoHeader {
            visible: icons.records.length > 0
            width: parent.width
            label: L10n.iconRecords
        }
        Item {
            width: parent.width
            height: view.height - inputRow.height - 16 - (icons.records.length > 0 ? 56 : 0) - 20
            NullStatus {
                objectName: "iconNoRecords"
                anchors.fill: parent
                visible: icons.records.length === 0
                label: L10n.noRecords
                illustration: Component { DataEmptyIllustration {} }
            }
            ListView {
                objectName: "iconRecords"
                anchors.fill: parent
                visible: icons.records.length > 0
                clip: true
                leftMargin: 16
                rightMargin: 16
                model: icons.records
                delegate: DecorationListItem {
                    id: record
                    required property string modelData
                    required property int index
                    objectName: "iconRecord_" + index
                    width: ListView.view.width - 32
                    ItemPosition.position: KitLayout.itemPosition(index, icons.records.length)
                    pressable: true
                    leading: CommonTargetIcon {
                        width: 28
                        height: 28
                        icon: record.modelData
                    }
                    titleItem: TooltipText {
                        textFormat: Text.PlainText
                        width: parent ? parent.width : 0
                        text: record.modelData
                        font: Theme.bodyMedium
                        color: Theme.onSurface
                        maximumLineCount: 1
                    }
                    onActivated: {
                        input.text = modelData
                        Navigator.pop(view, modelData)
                    }
                }
            }
        }
    }
}
