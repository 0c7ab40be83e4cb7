import QtQuick
import Lumeri.Kit

// Edits a map of texts as key and value pairs in order; closes with the map, its keys in the
// page's order. Keys are unique.
ListInputPage {
    keyed: true
    titleBuilder: pair => pair[0]
    subtitleBuilder: pair => pair[1]
    function leaveValue() {
        return resultMap()
    }
    // The pairs as an object, keys in the page's order.
    function resultMap() {
        const map = {}
        for (const pair of result())
            map[pair[0]] = pair[1]
        return map
    }
}
