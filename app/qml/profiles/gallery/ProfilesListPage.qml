import QtQuick
import Lumeri.Profiles

ProfilesScene {
    page: Component { ProfilesView {} }
}
