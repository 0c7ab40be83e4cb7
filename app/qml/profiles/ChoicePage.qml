import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// A choice inside a rule sheet: titled sections of rows {name, subtitle}, the current value
// checked; a tap closes the page with the row's name.
AdaptiveSheetScaffold {
    id: view
    objectName: "choicePage"

    // [{title, rows, alwaysTitled, emptyText}]; a section without title shows its rows only, a
    // titled one without rows its emptyText, so that its heading does not stand over nothing.
    property var sections: []
    property string current
    property string emptyText

    readonly property bool empty: sections.every(s => s.rows.length === 0 && !s.alwaysTitled)
    implicitHeight: bottomSheet ? Window.height * 0.7 : 0

    NullStatus {
        objectName: "choiceEmpty"
        anchors.fill: parent
        visible: view.empty
        label: view.emptyText
        illustration: Component { DataEmptyIllustration {} }
    }
    Flickable {
        id: flick
        anchors.fill: parent
        visible: !view.empty
        contentHeight: column.height + 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            x: 16
            width: flick.width - 32
            topPadding: view.SheetProvider.topPadding
            bottomPadding: 16
            Repeater {
                model: view.sections
                Column {
                    id: section
                    required property var modelData
                    required property int index
                    width: column.width
                    InfoHeader {
                        visible: (section.modelData.title ?? "").length > 0
                        width: parent.width
                        leftPadding: 0
                        label: section.modelData.title ?? ""
                    }
                    Text {
                        objectName: "choiceSectionEmpty" + section.index
                        textFormat: Text.PlainText
                        visible: section.modelData.rows.length === 0 && text.length > 0
                        width: parent.width
                        bottomPadding: 12
                        text: section.modelData.emptyText ?? ""
                        font: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: section.modelData.rows
                        DecorationListItem {
                            id: choice
                            required property var modelData
                            required property int index
                            objectName: "choice_" + modelData.name
                            width: section.width
                            ItemPosition.position: KitLayout.itemPosition(index, section.modelData.rows.length)
                            pressable: true
                            isSelected: modelData.name === view.current
                            title: modelData.name
                            subtitle: modelData.subtitle ?? ""
                            trailing: Icon {
                                visible: choice.modelData.name === view.current
                                name: "check"
                                size: 20
                                color: Theme.primary
                            }
                            onActivated: Navigator.pop(view, modelData.name)
                        }
                    }
                }
            }
        }
    }
}
