import QtQuick
import QtTest

// Every kit test fails on any warning it logs.
TestCase {
    // Shown, so that what the tests create is visible as on a screen.
    visible: true
    when: windowShown
    function init() {
        failOnWarning(/.?/)
    }
}
