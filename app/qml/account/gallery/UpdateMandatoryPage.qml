import QtQuick
import Lumeri.Account

AccountScene {
    dialog: true
    screen: ClientUpdateDialog {
        heading: "Latest version: 3.0.0"
        details: "Current version: 2.3.1"
        mandatory: true
    }
}
