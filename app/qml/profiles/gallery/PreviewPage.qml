pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Profiles

ProfilesScene {
    id: scene
    page: Component { PreviewProfileView { profileId: scene.fixture.firstId } }
}
