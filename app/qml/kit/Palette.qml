pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as QQ
import QtQuick.Controls.Material
import Lumeri.Kit

// The free colour picker of the palette dialog: hue and chroma sliders, a grid of eleven tones
// and a preview of the scheme the colour would give. It starts from controller.value once (later
// outside changes do not move it) and writes every edit there, only when the colour differs.
// The chroma slider spans the whole track it paints, 0 to 150.
Item {
    id: picker

    // Holds `value`, the colour; the dialog that shows the palette owns it.
    required property QtObject controller
    property real hue: 0
    property real chroma: 0
    property real tone: 0

    implicitWidth: 300
    implicitHeight: column.height

    Component.onCompleted: {
        const start = PaletteRules.hct(controller.value)
        hue = start.hue
        chroma = start.chroma
        tone = start.tone
    }

    function edit(nextHue, nextChroma, nextTone) {
        hue = nextHue
        chroma = nextChroma
        tone = nextTone
        const next = PaletteRules.color(hue, chroma, tone)
        if (!Qt.colorEqual(next, controller.value))
            controller.value = next
    }

    component TrackSlider: Slider {
        id: slider
        property bool chromaTrack: false
        property real trackHue: 0
        property color thumbColor
        padding: 0
        implicitHeight: 48
        background: PaletteTrack {
            width: slider.width
            height: slider.height
            chroma: slider.chromaTrack
            hue: slider.trackHue
        }
        handle: Rectangle {
            x: slider.visualPosition * (slider.width - width)
            y: (slider.height - height) / 2
            width: 6
            height: 48
            radius: 3
            color: slider.thumbColor
            border.width: 1
            border.color: Theme.alpha(Theme.onSurface, 0.2)
        }
    }

    Column {
        id: column
        width: parent.width
        TrackSlider {
            objectName: "hueSlider"
            Accessible.name: L10n.hue
            width: parent.width
            from: 0
            to: 360
            value: picker.hue
            trackHue: picker.hue
            thumbColor: PaletteRules.color(picker.hue, 100, 80)
            onMoved: picker.edit(value, picker.chroma, picker.tone)
        }
        Item { width: 1; height: 16 }
        TrackSlider {
            objectName: "chromaSlider"
            Accessible.name: L10n.chroma
            width: parent.width
            chromaTrack: true
            from: 0
            to: PaletteRules.maxChroma()
            value: picker.chroma
            trackHue: picker.hue
            thumbColor: PaletteRules.color(picker.hue, picker.chroma, 80)
            onMoved: picker.edit(picker.hue, value, picker.tone)
        }
        Item { width: 1; height: 28 }

        QQ.Grid {
            id: tones
            objectName: "toneGrid"
            width: parent.width
            columns: PaletteRules.toneColumns(width)
            rowSpacing: 8
            columnSpacing: 8
            readonly property real cell: PaletteRules.toneCellSize(width)
            readonly property int marked: PaletteRules.markedTone(picker.tone)
            Repeater {
                model: 11
                Item {
                    id: toneCell
                    required property int index
                    readonly property int tone: index * 10
                    readonly property bool marked: tones.marked === tone
                    objectName: "tone" + tone
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: String(tone)
                    Accessible.checkable: true
                    Accessible.checked: marked
                    Accessible.onPressAction: picker.edit(picker.hue, picker.chroma, tone)
                    width: tones.cell
                    height: tones.cell
                    z: marked ? 1 : 0
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: PaletteRules.color(picker.hue, picker.chroma, toneCell.tone)
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: toneCell.tone
                            font.pixelSize: 12
                            font.weight: 600
                            color: toneCell.tone > 50 ? "black" : "white"
                        }
                    }
                    Rectangle {
                        objectName: "toneMark"
                        visible: toneCell.marked
                        anchors.fill: parent
                        anchors.margins: -4
                        radius: 12
                        color: "transparent"
                        border.width: 4
                        border.color: Theme.primary
                    }
                    TapHandler {
                        onTapped: picker.edit(picker.hue, picker.chroma, toneCell.tone)
                    }
                }
            }
        }
        Item { width: 1; height: 16 }

        InfoHeader {
            width: parent.width
            label: L10n.preview
        }

        PrimaryColorBox {
            id: previewBox
            width: parent.width
            primaryColor: picker.controller.value // qmllint disable type
            QQ.Grid {
                id: preview
                objectName: "schemePreview"
                width: parent.width
                columns: PaletteRules.previewColumns(width)
                rowSpacing: 8
                columnSpacing: 8
                readonly property real swatchWidth: PaletteRules.previewSwatchWidth(width)
                readonly property SchemeColors scheme: previewBox.scheme
                Repeater {
                    model: [["primary", "onPrimary", "Primary"],
                            ["secondary", "onSecondary", "Secondary"],
                            ["tertiary", "onTertiary", "Tertiary"],
                            ["error", "onError", "Error"],
                            ["surface", "onSurface", "Surface"],
                            ["primaryContainer", "onPrimaryContainer", "Primary\nCont."],
                            ["secondaryContainer", "onSecondaryContainer", "Secondary\nCont."],
                            ["tertiaryContainer", "onTertiaryContainer", "Tertiary\nCont."]]
                    Rectangle {
                        id: swatch
                        required property var modelData
                        width: preview.swatchWidth
                        height: 44
                        radius: 8
                        color: preview.scheme[modelData[0]]
                        Text {
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            anchors.margins: 2
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: swatch.modelData[2]
                            font.pixelSize: 9
                            color: preview.scheme[swatch.modelData[1]]
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
