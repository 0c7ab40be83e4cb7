import QtQuick
import Lumeri.Account

AccountScene {
    id: scene
    scenario: "chat"
    screen: CrispSupportView { initialUri: scene.chatUri }
}
