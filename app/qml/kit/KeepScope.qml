import QtQuick
import Lumeri.Kit

// One page of a page view: made when it is first shown, and, with keep set, kept (with its
// scroll position and state) while another page is shown; without keep it is made afresh each
// time it is shown again.
Item {
    id: scope

    property bool keep: false
    // The page view shows this page now (also while it slides in or out).
    property bool shown: false
    property Component page
    readonly property Item item: loader.item as Item

    // A page that cannot be built shows the error placeholder, not an empty place.
    GuardedLoader {
        id: loader
        anchors.fill: parent
        property bool shownOnce: false
        active: scope.shown || (scope.keep && shownOnce)
        sourceComponent: scope.page
        onLoaded: shownOnce = true
    }
}
