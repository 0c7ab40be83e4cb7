import QtQuick
import QtTest

// Every kit test fails on any warning it logs.
TestCase {
    when: windowShown
    function init() {
        failOnWarning(/.?/)
    }
}
