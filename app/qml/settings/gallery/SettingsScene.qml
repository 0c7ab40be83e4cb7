import QtQuick
import Lumeri.Kit
import Lumeri.Settings

// A gallery page of the settings screens: a page on its own stack, or a dialog over a page,
// in hosted mode or not.
Item {
    id: scene
    property Component page
    property Component dialog
    property var dialogProperties: ({})
    property bool hosted: false

    Component.onCompleted: SettingsEnvironment.hostedMode = hosted

    MobileGlassBackground { anchors.fill: parent }
    PageStack {
        id: stack
        anchors.fill: parent
        initialPage: scene.page
    }
    Rectangle {
        anchors.fill: parent
        visible: scene.dialog !== null
        color: Theme.alpha("black", 0.38)
    }
    Loader {
        anchors.centerIn: parent
        sourceComponent: scene.dialog
        onLoaded: {
            for (const key in scene.dialogProperties)
                item[key] = scene.dialogProperties[key]
        }
    }
}
