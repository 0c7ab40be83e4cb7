import QtQuick
import QtQuick.Controls.Material

// A text field without a border: no background, no underline and no inset of its own, so the
// row or card around it is all that is drawn (the editor sheets' fields).
TextField {
    background: null
    padding: 0
    selectByMouse: true
}
