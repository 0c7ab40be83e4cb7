import QtQuick

// One message on screen, without the queue.
QtObject {
    property string currentId: "gallery"
    property string currentText
    property string currentActionLabel

    function cancelMessage(id) {}
    function triggerAction(id) {}
}
