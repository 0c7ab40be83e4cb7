import QtQuick
import Lumeri.Kit
import Lumeri.Shell

// The nodes section with a rule-mode group: flags, delays (one failed, one untested) and the
// selected node.
Rectangle {
    color: Theme.surface
    HostedDesktopNodesView {
        anchors.fill: parent
        page: NodePageState { live: false; sample: "rule" }
    }
}
