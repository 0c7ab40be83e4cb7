import QtQuick

// A screen element that cannot be built: the placeholder tests load it.
Item {
    notAProperty: 1
}
