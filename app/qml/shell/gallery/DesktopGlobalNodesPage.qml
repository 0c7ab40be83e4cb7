import QtQuick
import Lumeri.Kit
import Lumeri.Shell

// The nodes section in global mode: the strategies above the nodes, DIRECT and REJECT left out.
Rectangle {
    color: Theme.surface
    HostedDesktopNodesView {
        anchors.fill: parent
        page: NodePageState { live: false; sample: "global" }
    }
}
