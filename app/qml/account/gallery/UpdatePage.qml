import QtQuick
import Lumeri.Account

AccountScene {
    dialog: true
    screen: ClientUpdateDialog {
        heading: "Latest version: 2.4.0"
        details: "Current version: 2.3.1\n\n更新内容：\n- Faster node switching\n- Fixes a crash when the network changes while connecting"
    }
}
