pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit

// A decorative bar of five grey segments under a password field; it does not rate the password.
Row {
    id: root

    height: 4
    spacing: 6

    Repeater {
        model: 5
        delegate: Rectangle {
            width: (root.width - 4 * root.spacing) / 5
            height: 4
            radius: 2
            color: Theme.alpha("#9e9e9e", 0.5)
        }
    }
}
