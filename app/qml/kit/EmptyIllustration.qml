import QtQuick
import Lumeri.Kit

// An empty state's picture, recoloured to the theme, on its star-shaped backdrop; the box takes
// the picture's own size. kind: "log", "proxy", "data", "profile", "script", "rule" or
// "connection". A picture that cannot be read shows the error icon on the backdrop.
Item {
    id: root

    property string kind

    implicitWidth: picture.status === Picture.Ready ? picture.implicitWidth : 200
    implicitHeight: picture.status === Picture.Ready ? picture.implicitHeight : 200

    StarShape {
        anchors.fill: parent
        points: Illustrations.points(root.kind)
        innerRadiusRatio: Illustrations.innerRadiusRatio(root.kind)
        pointRounding: Illustrations.pointRounding(root.kind)
        valleyRounding: Illustrations.valleyRounding(root.kind)
        starRotation: Illustrations.rotation(root.kind)
        squash: Illustrations.squash(root.kind)
        color: Illustrations.primaryBackdrop(root.kind) ? Theme.primaryContainer : Theme.secondaryContainer
    }
    Picture {
        id: picture
        anchors.fill: parent
        illustration: root.kind
    }
    Icon {
        anchors.centerIn: parent
        visible: picture.status === Picture.Error
        name: "error"
        size: 48
        color: Theme.error
    }
}
