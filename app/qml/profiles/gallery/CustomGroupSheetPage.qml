pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Profiles

// The sheet of a stored group: the form with its member markers and Delete.
ProfilesScene {
    id: scene
    property string group: "Streaming"
    // "", "proxies", "use", "add", "icon".
    property string subPage: ""
    overwriteType: 2
    customData: true
    page: Component { CustomProxyGroupsView { profileId: scene.fixture.firstId } }
    opened: stack => {
        stack.currentPage.openSheet(stack.currentPage.list.groupId(scene.group))
        if (scene.subPage.length === 0)
            return
        scene.whenShown("editProxyGroupView", form => {
            if (scene.subPage === "icon")
                form.showIconEdit()
            else
                form.openMembers(scene.subPage === "use" ? "use" : "proxies")
            if (scene.subPage === "add")
                scene.whenShown("editProxiesView", members => members.openAdd())
        })
    }
}
