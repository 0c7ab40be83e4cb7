import QtQuick
import Lumeri.Kit

// The brand logo in a rounded square: the first of the preferred image (an avatar) and the
// runtime's logo (the hosted configuration's, or the selected Orlest service's) that is given,
// falling back to the brand's own logo when it is absent or does not load.
MobileGlassCard {
    id: root

    property string preferredUrl
    property string runtimeUrl
    readonly property string source: preferredUrl.trim().length > 0 ? preferredUrl.trim()
                                                                     : runtimeUrl.trim()
    readonly property bool remoteShown: remote.visible
    property real side: 110

    width: side
    height: side
    padding: side * 0.14
    radius: side * 0.26

    Image {
        id: remote
        anchors.fill: parent
        visible: status === Image.Ready
        source: root.source
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
    }
    Image {
        anchors.fill: parent
        visible: !remote.visible
        source: "qrc:/assets/brand/logo.png"
        fillMode: Image.PreserveAspectFit
        smooth: true
        // Its own copy, gone with the item: a copy in Qt's process-wide image cache would keep
        // its texture past the window that drew it, until exit.
        cache: false
    }
}
