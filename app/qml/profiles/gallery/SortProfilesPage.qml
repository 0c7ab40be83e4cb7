import QtQuick
import Lumeri.Profiles

ProfilesScene {
    page: Component { ProfilesView {} }
    opened: stack => stack.currentPage.openSort()
}
