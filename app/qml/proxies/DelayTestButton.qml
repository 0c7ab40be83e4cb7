import QtQuick
import Lumeri.Kit
import Lumeri.Proxies

// The floating delay-test button: a press shrinks and fades it out over 400 ms, starts the test
// (`run`) and brings it back once `busy` is off again. A press while it moves is ignored.
CommonFloatingActionButton {
    id: button

    // Starts the run, which sets `busy` until it has ended.
    signal run()
    property bool busy: false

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
        onFinished: {
            button.run()
            button.showWhenIdle()
        }
    }
    NumberAnimation {
        id: show
        target: button
        property: "shown"
        to: 1
        duration: 400
        easing.type: Easing.InOutBack
    }

    function showWhenIdle() {
        if (!busy && !hide.running && !show.running && shown < 1)
            show.start()
    }
    onBusyChanged: showWhenIdle()

    onClicked: {
        if (hide.running || show.running)
            return
        hide.start()
    }
}
