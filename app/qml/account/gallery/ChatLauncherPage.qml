import QtQuick
import Lumeri.Kit
import Lumeri.Account

AccountScene {
    scenario: "chat"
    screen: CrispFloatingSupport {
        Text {
            anchors.centerIn: parent
            text: L10n.dashboard
            font: Theme.headlineSmall
            color: Theme.onSurfaceVariant
        }
        Component.onCompleted: view.toggle()
    }
}
