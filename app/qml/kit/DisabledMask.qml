import QtQuick
import Lumeri.Kit

// Draws its child as a lightened grey while disabled (each of red, green and blue becomes the
// luminance plus 30). The child stays where it is, so switching keeps its state; block its input
// with ActivateBox.
Item {
    id: root

    property bool disabled: false
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: root.disabled
        layer.effect: ShaderEffect {
            fragmentShader: "qrc:/qt/qml/Lumeri/Kit/shaders/grey.frag.qsb"
        }
    }
}
