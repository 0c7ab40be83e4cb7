import QtQuick
import Lumeri.Kit
import Lumeri.Shell

// The compact node page with delay chips shown.
MobileGlassBackground {
    MobileProxiesView {
        anchors.fill: parent
        page: NodePageState { live: false; compact: true; sample: "rule" }
    }
}
