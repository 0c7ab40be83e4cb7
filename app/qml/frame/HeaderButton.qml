import QtQuick
import Lumeri.Kit

// One of the header's window buttons: a standard icon button that never takes the keyboard
// focus from the page.
IconButton {
    focusPolicy: Qt.NoFocus
    iconSize: 20
}
