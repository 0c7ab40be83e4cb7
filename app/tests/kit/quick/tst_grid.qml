import QtQuick
import QtQuick.Controls.Material
import QtTest
import Lumeri.Kit

KitTestCase {
    name: "Grid"

    Grid {
        id: grid
        width: 1000
        crossAxisCount: 8
        mainAxisSpacing: 14
        crossAxisSpacing: 14

        GridItem {
            id: wide
            crossAxisCellCount: 2
            mainAxisCellCount: 1
        }
        Repeater {
            model: 3
            GridItem {
                crossAxisCellCount: 1
                Rectangle {
                    width: parent.width
                    implicitHeight: 30 + index * 10
                }
            }
        }
    }

    function test_tilesFollowTheirCounts() {
        // The kit's cell grid, not Qt's positioner, although both are imported.
        verify(grid.crossAxisCount === 8)
        tryCompare(wide, "width", 239.5)
        compare(wide.height, 112.75)
        const fits = Array.from(grid.children).filter(c => c !== wide && c.crossAxisCellCount === 1)
        compare(fits.length, 3)
        compare(fits[0].x, 253.5)
        compare(fits[0].height, 30)
        compare(fits[2].height, 50)
        compare(grid.height, 112.75)
        verify(!grid.overflow)
        // A tile that changes its span moves the others.
        wide.crossAxisCellCount = 1
        tryCompare(fits[0], "x", 126.75)
        wide.crossAxisCellCount = 2
        tryCompare(fits[0], "x", 253.5)
        // The content of a fit tile grows: the tile follows.
        fits[0].children[0].implicitHeight = 140
        tryCompare(fits[0], "height", 140)
        compare(grid.height, 140)
    }
}
