import QtQuick
import Lumeri.Kit

Switcher {
    transition: Switcher.FadeScale
    switchInCurve: Curves.easeInBack
    switchOutCurve: Curves.easeOutBack
    alignment: Qt.AlignRight | Qt.AlignVCenter
}
