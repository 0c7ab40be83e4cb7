pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Profiles

ProfilesScene {
    id: scene
    overwriteType: 1
    page: Component { OverwriteView { profileId: scene.fixture.firstId } }
}
