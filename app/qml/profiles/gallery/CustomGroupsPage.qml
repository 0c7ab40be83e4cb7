pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Profiles

ProfilesScene {
    id: scene
    overwriteType: 2
    customData: true
    page: Component { CustomProxyGroupsView { profileId: scene.fixture.firstId } }
}
