import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Desktop
import Lumeri.App
import Lumeri.State

// The application frame: the window header over the one page stack (the navigator every global
// dialog opens on) whose first page is the home, behind the sign-in gate in hosted mode; the
// status messages and the start-up banner above everything.
Item {
    id: root
    objectName: "appRoot"

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface

    // The layouts follow the window's size (mobile, laptop or desktop view).
    onWidthChanged: ViewState.setViewSize(width, height)
    onHeightChanged: ViewState.setViewSize(width, height)
    Component.onCompleted: ViewState.setViewSize(width, height)

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    WindowHeaderContainer {
        anchors.fill: parent

        PageStack {
            id: navigator
            objectName: "navigator"
            anchors.fill: parent
            initialPage: homeComponent
        }
    }

    // Below the window header and the hosted desktop's page header, whose buttons it must leave
    // free.
    StatusOverlay {
        anchors.fill: parent
        topOffset: ViewState.overlayTopOffset
    }

    PreBanner {
        anchors.top: parent.top
        anchors.right: parent.right
    }

    Component {
        id: homeComponent
        Home {}
    }

    DialogPresenter {
        host: AppRoot.dialogs
    }
}
