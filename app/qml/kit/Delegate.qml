import QtQml

// What a tap on a ListItem does. The plain delegate: the row taps through to its own `tapped`
// signal when it is `tappable`.
QtObject {
    property string kind: "plain"
}
