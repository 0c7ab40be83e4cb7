import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

ProfilesScene {
    page: Component { ProfilesView {} }
    opened: stack => stack.currentPage.openAdd()
}
