pragma ComponentBehavior: Bound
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
        Component.onCompleted: fixture.apply()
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

    // A one-row Repeater rather than a Loader: the stack reads the scene, so its component is
    // bound to this file, and Qt 6.4's Loader refuses bound components.
    Repeater {
        model: fixture.ready ? 1 : 0
        PageStack {
            id: stack
            anchors.fill: parent
            initialPage: scene.page
            Component.onCompleted: if (typeof scene.opened === "function")
                Qt.callLater(() => scene.opened(stack))
        }
    }
}
