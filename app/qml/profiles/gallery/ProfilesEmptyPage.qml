import QtQuick
import Lumeri.Profiles

ProfilesScene {
    empty: true
    page: Component { ProfilesView {} }
}
