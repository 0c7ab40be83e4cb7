import QtQuick
import Lumeri.Kit

Switcher {
    transition: Switcher.Fade
    switchInCurve: Curves.easeOut
    switchOutCurve: Curves.easeIn
}
