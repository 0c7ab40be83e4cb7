import QtQuick
import Lumeri.Kit

Switcher {
    transition: Switcher.FadeRotationScale
    switchInCurve: Curves.easeOutBack
    switchOutCurve: Curves.easeInBack
}
