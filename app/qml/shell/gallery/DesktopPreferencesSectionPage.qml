import QtQuick
import Lumeri.Shell

ShellFrame {
    shell: AccountFixture { Component.onCompleted: selectSection("preferences") }
    connection: ConnectedFixture {}
}
