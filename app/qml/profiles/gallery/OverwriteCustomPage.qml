pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Profiles

ProfilesScene {
    id: scene
    overwriteType: 2
    page: Component { OverwriteView { profileId: scene.fixture.firstId } }
}
