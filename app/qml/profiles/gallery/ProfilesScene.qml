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
    property bool customData: false
    property Component page
    property var opened: null
    readonly property alias fixture: fixture

    ProfilesFixture {
        id: fixture
        empty: scene.empty
        overwriteType: scene.overwriteType
        customData: scene.customData
        Component.onCompleted: apply()
    }
    // The first item named name below root, breadth first; null while there is none.
    function find(root, name) {
        const queue = [root]
        while (queue.length > 0) {
            const item = queue.shift()
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i)
                queue.push(item.children[i])
        }
        return null
    }
    // Runs then(item) once an item named name shows below the scene.
    function whenShown(name, then) {
        const found = find(scene, name)
        if (found)
            then(found)
        else
            Qt.callLater(() => whenShown(name, then))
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
