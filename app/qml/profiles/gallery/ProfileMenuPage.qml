import QtQuick
import Lumeri.Profiles

// The first card's menu, open.
ProfilesScene {
    page: Component { ProfilesView {} }
    opened: stack => {
        const box = findBox(stack)
        if (box)
            box.open()
    }
    function findBox(item) {
        if (item.objectName === "profileMenuBox")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findBox(item.children[i])
            if (found)
                return found
        }
        return null
    }
}
