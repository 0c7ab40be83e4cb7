import QtQuick
import Lumeri.Kit
import Lumeri.Profiles
import Lumeri.Profiles.Gallery

// A profile screen over the gallery data: the page once the data is written, then `opened`
// with the page stack (to open a sheet or a menu).
Item {
    id: scene

    property bool empty: false
    property int overwriteType: 0
    property Component page
    property var opened: null
    readonly property alias fixture: fixture

    ProfilesFixture {
        id: fixture
        empty: scene.empty
        overwriteType: scene.overwriteType
        Component.onCompleted: apply()
    }
    Loader {
        anchors.fill: parent
        active: fixture.ready
        sourceComponent: PageStack {
            id: stack
            initialPage: scene.page
            Component.onCompleted: if (typeof scene.opened === "function")
                Qt.callLater(() => scene.opened(stack))
        }
    }
}
