pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Account

// The chat reads the scene's address, so it is built here by a one-row Repeater rather than
// handed to the scene's Loader: Qt 6.4's Loader refuses a component bound to its file.
AccountScene {
    id: scene
    scenario: "chat"
    Repeater {
        model: scene.ready ? 1 : 0
        CrispSupportView {
            anchors.fill: parent
            initialUri: scene.chatUri
        }
    }
}
