import QtQuick
import Lumeri.Account

AccountScene {
    id: scene
    scenario: "chatUnsupported"
    screen: CrispSupportView { initialUri: scene.chatUri }
}
