import QtQuick
import Lumeri.Kit

// The brand logo in a rounded square: the preferred image (an avatar) when it loads, else the
// brand's own logo.
MobileGlassCard {
    id: root

    property string preferredUrl
    property real side: 110

    width: side
    height: side
    padding: side * 0.14
    radius: side * 0.26

    Image {
        id: remote
        anchors.fill: parent
        visible: status === Image.Ready
        source: root.preferredUrl.length > 0 ? root.preferredUrl : ""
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
