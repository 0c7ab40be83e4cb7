import QtQuick
import Lumeri.Kit

// Edits a map of texts as key and value pairs in order. Keys are unique. It opens on, and closes
// with, [key, value] pairs in the page's order (InputListModel::pairsOf and stringMap convert
// the stored map): a script object would list integer-like keys first.
ListInputPage {
    keyed: true
    titleBuilder: pair => pair[0]
    subtitleBuilder: pair => pair[1]
}
