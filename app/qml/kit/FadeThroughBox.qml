import QtQuick
import Lumeri.Kit

// The Material fade-through: the outgoing child fades out in the first 30 % of the time, then the
// incoming one fades in and grows from 0.92.
Switcher {
    transition: Switcher.FadeThrough
    alignment: Qt.AlignLeft | Qt.AlignVCenter
}
