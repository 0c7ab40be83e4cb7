import QtQuick
import Lumeri.Kit
import Lumeri.Account.Gallery

// A gallery page of the account screens: the fixture's session in one situation, then the
// screen (or dialog) on the mobile background once the session is ready.
Item {
    id: scene

    property alias scenario: fixture.scenario
    readonly property bool ready: fixture.ready
    readonly property url chatUri: fixture.chatUri
    property Component screen
    property bool dialog: false
    readonly property Item shown: loader.item as Item

    GallerySession { id: fixture }

    MobileGlassBackground { anchors.fill: parent }
    Rectangle {
        anchors.fill: parent
        visible: scene.dialog
        color: Theme.alpha("black", 0.38)
    }
    Loader {
        id: loader
        anchors.fill: scene.dialog ? undefined : parent
        anchors.centerIn: scene.dialog ? parent : undefined
        active: fixture.ready
        sourceComponent: scene.screen
    }
}
