pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Profiles

ProfilesScene {
    id: scene
    page: Component { OverwriteView { profileId: scene.fixture.firstId } }
    opened: stack => stack.currentPage.openGlobalRules()
}
