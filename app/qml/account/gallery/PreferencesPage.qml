import QtQuick
import Lumeri.Account

AccountScene {
    screen: HostedPreferencesView {}
}
