import QtQml
import Lumeri.Kit

// Opens a page (a Component): in the narrow view as a pushed page, else through
// Navigator.showExtend as a side sheet (a page with forcePage). `changed` gets what the page
// closes with.
Delegate {
    property Component page
    property var pageProperties: ({})
    property real maxWidth: 360
    property bool blur: true
    property bool forcePage: false
    signal changed(var result)
    kind: "open"
}
