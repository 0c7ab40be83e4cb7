import QtQuick
import Qt5Compat.GraphicalEffects
import Lumeri.Kit

// The shared backdrop blur: what lies under this item in source, blurred with a Gaussian of
// deviation 5, edges clamped. Dialog barriers and glass surfaces put it under their content.
Item {
    id: root

    property Item source

    ShaderEffectSource {
        id: grab
        anchors.fill: parent
        visible: false
        sourceItem: root.source
        sourceRect: root.source ? root.mapToItem(root.source, 0, 0, root.width, root.height)
                                : Qt.rect(0, 0, 0, 0)
        live: true
        recursive: false
    }
    GaussianBlur {
        anchors.fill: parent
        source: grab
        deviation: 5
        radius: 12
        samples: 25
        transparentBorder: false
    }
}
