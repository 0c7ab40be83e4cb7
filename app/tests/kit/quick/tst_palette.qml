import QtQuick
import QtTest
import Lumeri.Kit

KitTestCase {
    id: test
    name: "Palette"
    width: 600
    height: 800

    Component {
        id: paletteComponent
        Palette {
            width: 300
            controller: QtObject {
                property color value
                property int writes: 0
                onValueChanged: ++writes
            }
        }
    }

    Component {
        id: tileComponent
        ColorSchemeBox {
            width: 96
        }
    }

    function child(root, name) {
        const found = findChild(root, name)
        verify(found, name)
        return found
    }

    function test_toneCellsMarkOnlyATenthAndTapSetsIt() {
        const start = PaletteRules.color(145, 40, 47.6)
        const palette = createTemporaryObject(paletteComponent, test, {
            controller: Qt.createQmlObject("import QtQuick; QtObject { property color value: '"
                                           + start + "' }", test)
        })
        verify(Math.abs(palette.tone - 47.6) < 0.5, palette.tone)
        for (let tone = 0; tone <= 100; tone += 10)
            verify(!child(child(palette, "tone" + tone), "toneMark").visible, tone)
        const hue = palette.hue
        const chroma = palette.chroma
        mouseClick(child(palette, "tone50"))
        compare(palette.tone, 50)
        verify(child(child(palette, "tone50"), "toneMark").visible)
        // Hue and chroma stay; the controller holds the colour of the three.
        compare(palette.hue, hue)
        compare(palette.chroma, chroma)
        verify(Qt.colorEqual(palette.controller.value, PaletteRules.color(hue, chroma, 50)))
    }

    function test_hueSliderKeepsChromaAndTone() {
        const palette = createTemporaryObject(paletteComponent, test, {
            controller: Qt.createQmlObject(
                "import QtQuick; QtObject { property color value: '#16A34A' }", test)
        })
        const chroma = palette.chroma
        const tone = palette.tone
        const cellBefore = String(child(palette, "tone30").children[0].color)
        const slider = child(palette, "hueSlider")
        mouseClick(slider, slider.width * 0.75, slider.height / 2)
        verify(Math.abs(palette.hue - 270) < 3, palette.hue)
        compare(palette.chroma, chroma)
        compare(palette.tone, tone)
        // The tone grid and the preview follow at once.
        verify(!Qt.colorEqual(child(palette, "tone30").children[0].color, cellBefore))
        verify(Qt.colorEqual(palette.controller.value,
                             PaletteRules.color(palette.hue, chroma, tone)))
    }

    function test_toneGridColumnsFollowTheWidth_data() {
        return [{tag: "40", width: 40, columns: 1}, {tag: "300", width: 300, columns: 7},
                {tag: "500", width: 500, columns: 11}]
    }

    function test_toneGridColumnsFollowTheWidth(data) {
        const palette = createTemporaryObject(paletteComponent, test, {
            width: data.width,
            controller: Qt.createQmlObject(
                "import QtQuick; QtObject { property color value: '#16A34A' }", test)
        })
        compare(child(palette, "toneGrid").columns, data.columns)
    }

    function test_tiles() {
        const system = createTemporaryObject(tileComponent, test)
        compare(system.height, system.width)
        verify(child(system, "schemeEyedropper").visible)
        verify(!findChild(system, "schemeSelected"))

        const tile = createTemporaryObject(tileComponent, test,
                                           {primaryColor: "#6750A4", isSelected: true})
        verify(!child(tile, "schemeEyedropper").visible)
        // The check sits over the centre, in the tile's own scheme.
        const mark = child(tile, "schemeSelected")
        const centre = mark.mapToItem(tile, mark.width / 2, mark.height / 2)
        fuzzyCompare(centre.x, tile.width / 2, 1)
        fuzzyCompare(centre.y, tile.height / 2, 1)
        verify(Qt.colorEqual(mark.circleColor, tile.scheme.inversePrimary))
        verify(!Qt.colorEqual(tile.scheme.primary, system.scheme.primary))

        let pressed = 0
        tile.pressed.connect(() => ++pressed)
        mouseClick(tile)
        compare(pressed, 1)
    }
}
