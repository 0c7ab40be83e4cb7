import QtQuick
import Lumeri.Kit

// Slides between two children: the second enters from the right while the first leaves to the
// left, and back. The incoming child decides the height, which follows in 250 ms; the outgoing one
// is pinned to the top and takes no input. Both children keep their state.
Item {
    id: root

    property bool showSecond: false
    property alias first: firstBox.data
    property alias second: secondBox.data

    // 0 shows the first child, 1 the second.
    property real progress: showSecond ? 1 : 0
    property bool forward: showSecond
    readonly property real firstValue: 1 - progress
    readonly property real secondValue: Curves.easeOutAt(progress)
    // While running forward or done at 1 the second child is the incoming one.
    readonly property bool secondIncoming: forward ? true : progress >= 1
    readonly property Item incoming: secondIncoming ? secondBox : firstBox

    implicitWidth: incoming.implicitWidth
    implicitHeight: sizedHeight
    property real sizedHeight: incoming.implicitHeight
    Behavior on sizedHeight { NumberAnimation { duration: 250 } }
    clip: true

    property bool completed: false
    onShowSecondChanged: {
        if (!completed)
            return
        forward = showSecond
        slide.stop()
        slide.to = showSecond ? 1 : 0
        slide.duration = 250 * Math.abs(slide.to - progress)
        slide.start()
    }
    Component.onCompleted: {
        progress = showSecond ? 1 : 0
        completed = true
    }

    NumberAnimation {
        id: slide
        target: root
        property: "progress"
    }

    Item {
        id: firstBox
        width: root.width
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        height: implicitHeight
        x: -(1 - root.firstValue) * width
        opacity: root.firstValue
        visible: opacity > 0
        z: root.secondIncoming ? 0 : 1
        Accessible.ignored: root.secondIncoming
    }
    Item {
        id: secondBox
        width: root.width
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        height: implicitHeight
        x: (1 - root.secondValue) * width
        opacity: root.secondValue
        visible: opacity > 0
        z: root.secondIncoming ? 1 : 0
        Accessible.ignored: !root.secondIncoming
    }
    // The outgoing child takes no pointer input.
    MouseArea {
        z: 2
        x: (root.secondIncoming ? firstBox : secondBox).x
        width: root.width
        height: (root.secondIncoming ? firstBox : secondBox).height
        visible: (root.secondIncoming ? firstBox : secondBox).visible
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }
}
