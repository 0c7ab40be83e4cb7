import QtQuick
import Lumeri.Kit

// A list row that the screen removes with an animation: set dismiss and the row slides out to the
// right and collapses (effect Normal) or fades and collapses (Resize) in 400 ms; dismissed() runs
// when it is gone, once, and only while the row is still shown. Clearing dismiss does not bring it
// back. The effect is read when the row first appears.
Item {
    id: root

    enum Effect { Normal, Resize }
    property int effect: ExternalDismissible.Normal
    property bool dismiss: false
    default property alias content: holder.data

    signal dismissed()

    property int effectInUse: ExternalDismissible.Normal
    property real elapsed: 0
    property bool dismissing: false
    readonly property real fullHeight: holder.childrenRect.height

    implicitWidth: holder.childrenRect.width
    implicitHeight: fullHeight * Curves.dismissSize(effectInUse, elapsed)
    clip: dismissing
    // Kept while its animation runs, also when a lazily built list scrolls it away.
    ListView.delayRemove: dismissing

    function start() {
        if (dismissing)
            return
        dismissing = true
        run.start()
    }
    onDismissChanged: if (completed && dismiss) start()
    property bool completed: false
    Component.onCompleted: {
        effectInUse = effect
        completed = true
        if (dismiss)
            start()
    }

    Item {
        id: holder
        width: root.width
        height: root.fullHeight
        y: (root.height - height) / 2
        x: width * Curves.dismissSlide(root.effectInUse, root.elapsed)
        opacity: Curves.dismissOpacity(root.effectInUse, root.elapsed)
    }
    NumberAnimation {
        id: run
        target: root
        property: "elapsed"
        from: 0
        to: 400
        duration: 400
        onFinished: {
            if (root.parent)
                root.dismissed()
            root.dismissing = false
        }
    }
}
