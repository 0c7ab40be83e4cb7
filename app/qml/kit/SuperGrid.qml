pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// The dashboard's edit mode: its cards on the cell grid, every one wobbling with a delete badge.
// A card is dragged to another place (the others glide out of its way once it has hovered a card
// for 300 ms) and flies into its slot when let go; a deleted card shrinks and fades before the
// others close the gap; cards can be appended. Each change of the list ends in `updated`, after
// which the owner saves `currentItems`; before saving it awaits isTransformCompleter(), which
// waits for a running drop. Cards keep their spans; their content gets no input here.
Item {
    id: root

    // The cards, read once: objects with crossAxisCellCount and mainAxisCellCount.
    property var items: []
    property int crossAxisCount: 1
    property real mainAxisSpacing: 0
    property real crossAxisSpacing: 0
    // A card's content; it is given `card`, the card's object.
    property Component delegate
    signal updated()

    readonly property var currentItems: gridState.currentItems
    readonly property int length: gridState.length
    readonly property int crossCount: crossAxisCount

    function handleAdd(item) {
        gridState.handleAdd(item)
    }
    // Resolves with true once no drop is running (on the next turn when none is).
    function isTransformCompleter() {
        return new Promise(resolve => gridState.whenSettled(resolve))
    }

    implicitHeight: grid.implicitHeight

    SuperGridState {
        id: gridState
        crossCount: root.crossAxisCount
        mainAxisSpacing: root.mainAxisSpacing
        crossAxisSpacing: root.crossAxisSpacing
        onUpdated: root.updated()
    }
    Component.onCompleted: {
        gridState.init(root.items)
        findScrollView()
    }
    onParentChanged: findScrollView()

    // The nearest scroll view around the grid, which a drag scrolls past its top or bottom edge;
    // none, and no auto-scroll, outside one.
    property Flickable scrollView: null
    // How far the auto-scroll has moved the content during the current drag: the dragged card
    // stays under the pointer.
    property real autoScrolled: 0
    // The pointer in the grid as the drag handler last reported it, before any auto-scroll.
    property point dragPointer
    function findScrollView() {
        let p = root.parent
        while (p && !(p as Flickable))
            p = p.parent
        scrollView = p || null
    }
    function hoverAtPointer() {
        gridState.dragEntered(gridState.cardAt(Qt.point(dragPointer.x,
                                                         dragPointer.y + autoScrolled)))
    }
    Timer {
        interval: 16
        repeat: true
        running: root.scrollView !== null && gridState.dragIndex >= 0 && !gridState.dropping
        onTriggered: {
            const view = root.scrollView
            const top = feedback.mapToItem(view, 0, 0).y
            const step = gridState.edgeScrollStep(top, top + feedback.height, 0, view.height,
                                                  interval / 1000)
            const lowest = view.originY
            const highest = Math.max(lowest, view.originY + view.contentHeight - view.height)
            const to = Math.min(highest, Math.max(lowest, view.contentY + step))
            if (to === view.contentY)
                return
            root.autoScrolled += to - view.contentY
            view.contentY = to
            root.hoverAtPointer()
        }
    }

    // One wobble for every card: ±0.012 rad, 120 ms each way on the CSS ease-in-out curve.
    property real shake: 0
    SequentialAnimation on shake {
        loops: Animation.Infinite
        NumberAnimation {
            from: -0.012; to: 0.012; duration: 120
            easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
        NumberAnimation {
            from: 0.012; to: -0.012; duration: 120
            easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }

    // Each card's box in the grid, by index, and the grid's size: what a drag or delete measures.
    function boxes() {
        const list = []
        for (let i = 0; i < cards.count; ++i) {
            const card = cards.itemAt(i)
            list.push(Qt.rect(card.x, card.y, card.width, card.height))
        }
        return list
    }

    // The delegate made with its card from the start: a content that learnt its card only after
    // loading built its inner parts in the middle of the grid's layout, which measured them while
    // they were being made (binding loops on the cards' implicit sizes).
    component CardContent: Item {
        id: holder
        property var card
        property Item content: null
        implicitWidth: content ? content.implicitWidth : 0
        implicitHeight: content ? content.implicitHeight : 0
        Component.onCompleted: {
            if (!root.delegate)
                return
            // Made with the card's value; bound to it (and sized) once made.
            const made = root.delegate.createObject(holder, {card: holder.card})
            made.card = Qt.binding(() => holder.card)
            made.width = Qt.binding(() => holder.width)
            made.height = Qt.binding(() => holder.height)
            content = made
        }
    }

    Grid {
        id: grid
        objectName: "superGridCards"
        width: parent.width
        crossAxisCount: root.crossAxisCount
        mainAxisSpacing: root.mainAxisSpacing
        crossAxisSpacing: root.crossAxisSpacing
        enabled: !gridState.dropping

        Repeater {
            id: cards
            model: gridState.items
            GridItem {
                id: slot
                required property var modelData
                required property int index
                readonly property bool dragged: gridState.dragIndex === index
                readonly property point shift: gridState.translation(index, gridState.transformProgress)
                // This card's share of the wobble.
                readonly property real factor: 0.7 + Math.random() * 0.3
                property bool badgeVisible: true
                property real shrink: 0

                objectName: "superGridCard" + index
                crossAxisCellCount: modelData.crossAxisCellCount || 1
                mainAxisCellCount: modelData.mainAxisCellCount || 0

                NumberAnimation {
                    id: shrinking
                    target: slot
                    property: "shrink"
                    from: 0; to: 1; duration: 300
                    easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 1, 1, 1, 1]
                    onFinished: gridState.deleteCard(slot.index, root.boxes(),
                                                     Qt.size(grid.width, grid.height))
                }

                Item {
                    id: mover
                    objectName: "superGridMover"
                    width: slot.width
                    height: slot.height
                    // A fit tile is as high as its card's content; without this it would measure
                    // its own height, which the tile sets.
                    implicitHeight: shakingContent.implicitHeight
                    // While it flies home, its slot stands empty.
                    visible: !(gridState.dropping && slot.dragged)
                    transform: Translate { x: slot.shift.x; y: slot.shift.y }

                    // Where the dragged card would land.
                    CommonCard {
                        objectName: "superGridPlaceholder"
                        visible: slot.dragged
                        anchors.fill: parent
                        opacity: 0.6
                        enabled: false
                        CardContent { width: parent.width; height: parent.height; card: slot.modelData }
                    }
                    Item {
                        id: shaking
                        visible: !slot.dragged
                        anchors.fill: parent
                        rotation: gridState.dropping ? 0 : root.shake * slot.factor * 180 / Math.PI
                        scale: 1 - 0.6 * slot.shrink
                        opacity: 1 - slot.shrink
                        CardContent {
                            id: shakingContent
                            anchors.fill: parent
                            card: slot.modelData
                        }
                    }
                    // Takes every press: the content gets none; a drag picks the card up. The
                    // drag wins over a scroll view around the grid, which it scrolls at its edges.
                    MouseArea {
                        id: grip
                        anchors.fill: parent
                        enabled: !gridState.dropping && slot.badgeVisible
                        preventStealing: true
                        property point pressInGrid
                        property point pressInScene
                        property bool dragging: false
                        function finish() {
                            if (dragging && gridState.dragIndex === slot.index)
                                gridState.dragEnded(Qt.point(feedback.x, feedback.y))
                            dragging = false
                        }
                        onPressed: mouse => {
                            pressInGrid = mapToItem(grid, mouse.x, mouse.y)
                            pressInScene = mapToItem(null, mouse.x, mouse.y)
                        }
                        onPositionChanged: mouse => {
                            // In the scene's frame, so that an auto-scroll does not count as a move.
                            const at = mapToItem(null, mouse.x, mouse.y)
                            const moved = Qt.point(at.x - pressInScene.x, at.y - pressInScene.y)
                            if (!dragging) {
                                if (Math.hypot(moved.x, moved.y) < Qt.styleHints.startDragDistance)
                                    return
                                dragging = true
                                gridState.dragStarted(slot.index, root.boxes(),
                                                      Qt.size(grid.width, grid.height))
                                feedback.origin = Qt.point(slot.x, slot.y)
                                root.autoScrolled = 0
                            }
                            if (gridState.dragIndex !== slot.index)
                                return
                            feedback.moved = moved
                            root.dragPointer = Qt.point(pressInGrid.x + moved.x,
                                                        pressInGrid.y + moved.y)
                            root.hoverAtPointer()
                        }
                        onReleased: finish()
                        onCanceled: finish()
                    }
                    // The badge reaches 8 past the card's top and right edges and wobbles with it.
                    Item {
                        anchors.fill: parent
                        rotation: shaking.rotation
                        visible: !slot.dragged && !gridState.dropping && slot.badgeVisible
                        IconButton {
                            objectName: "superGridDelete"
                            x: parent.width - 16
                            y: -8
                            width: 24
                            height: 24
                            variant: IconButton.Filled
                            iconName: "close"
                            toolTip: L10n.delete
                            iconSize: 20
                            onClicked: {
                                slot.badgeVisible = false
                                shrinking.start()
                            }
                        }
                    }
                }
            }
        }
    }

    // The dragged card under the pointer, raised; after the drop, flying into its slot.
    Item {
        id: feedback
        objectName: "superGridFeedback"
        property point origin
        property point moved
        readonly property bool flying: gridState.dropping && gridState.dragIndex >= 0
        visible: gridState.dragIndex >= 0
        x: flying ? gridState.flyingOffset.x : origin.x + moved.x
        y: flying ? gridState.flyingOffset.y : origin.y + moved.y + root.autoScrolled
        z: 10
        width: gridState.dragSize.width
        height: gridState.dragSize.height
        Pane {
            anchors.fill: parent
            padding: 0
            Material.elevation: 6
            Material.background: "transparent"
            CommonCard {
                anchors.fill: parent
                enabled: false
                CardContent {
                    width: parent.width
                    height: parent.height
                    card: gridState.dragIndex >= 0 ? gridState.items[gridState.dragIndex] : null
                }
            }
        }
    }
}
