import QtQuick
import Lumeri.Kit
import Lumeri.Account

// The hosted account screen: the sign-in, registration and reset forms while signed out, the
// restoring body while the account loads, the account page once it has. The authentication
// gate sets `gate` (a sign-in then hands over to the application root); the account page of the
// navigation shows it bare.
Item {
    id: root

    property bool gate: false
    readonly property alias view: accountState

    AccountViewState {
        id: accountState
        gate: root.gate
    }

    readonly property bool wide: !Theme.isMobileLayout(width)
    readonly property bool formShown: accountState.body === "form"

    Text {
        textFormat: Text.PlainText
        objectName: "hosted-account-failure"
        anchors.centerIn: parent
        visible: accountState.failure.length > 0
        text: accountState.failure
        font: Theme.bodyLarge
        color: Theme.error
    }

    Flickable {
        id: formScroll
        objectName: "hosted-account-form"
        visible: root.formShown && accountState.failure.length === 0
        width: root.wide ? Math.min(520, root.width) : root.width
        height: root.height
        anchors.horizontalCenter: parent.horizontalCenter
        contentHeight: formLoader.height + 48
        clip: true

        // The forms load by file with the state handed over at creation: an inline component
        // reading this file's ids would need binding to it, and Qt 6.4's Loader refuses a bound
        // component.
        GuardedLoader {
            id: formLoader
            x: 20
            y: 20
            width: formScroll.width - 40
            readonly property string form: accountState.mode === "login" ? "AccountSignInForm.qml"
                                                                         : "AccountRegisterForm.qml"
            function load() {
                const url = Qt.resolvedUrl(form)
                if (String(source) !== String(url))
                    setSource(url, {view: accountState})
            }
            onFormChanged: load()
            Component.onCompleted: load()
        }
    }

    GuardedLoader {
        objectName: "hosted-account-body"
        active: !root.formShown && accountState.failure.length === 0
        width: accountState.body === "account" || !root.wide ? root.width : Math.min(520, root.width)
        height: root.height
        anchors.horizontalCenter: parent.horizontalCenter
        Component.onCompleted: setSource(Qt.resolvedUrl("AccountPageBody.qml"), {view: accountState})
    }

    Rectangle {
        id: progress
        objectName: "hosted-account-progress"
        visible: accountState.busy
        width: parent.width
        height: 2
        color: Theme.alpha(Theme.primary, 0.2)
        Rectangle {
            id: runner
            width: parent.width * 0.3
            height: 2
            color: Theme.primary
            NumberAnimation on x {
                running: progress.visible
                loops: Animation.Infinite
                from: -runner.width
                to: progress.width
                duration: 1200
            }
        }
    }
}
