import QtQuick
import Lumeri.Kit
import Lumeri.Proxies

// The floating delay-test button: a press shrinks and fades it out over 400 ms, runs the test and
// brings it back once the test has ended. A press while it moves is ignored.
CommonFloatingActionButton {
    id: button

    // Called with a function to call when the run has ended.
    signal run(var done)

    property real shown: 1

    iconName: "network_ping"
    text: L10n.delayTest
    scale: shown
    opacity: shown
    enabled: shown === 1

    NumberAnimation {
        id: hide
        target: button
        property: "shown"
        to: 0
        duration: 400
        easing.type: Easing.InOutBack
        onFinished: button.run(() => show.start())
    }
    NumberAnimation {
        id: show
        target: button
        property: "shown"
        to: 1
        duration: 400
        easing.type: Easing.InOutBack
    }

    onClicked: {
        if (hide.running || show.running)
            return
        hide.start()
    }
}
