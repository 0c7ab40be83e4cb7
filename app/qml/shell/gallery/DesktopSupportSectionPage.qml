import QtQuick
import Lumeri.Shell

ShellFrame {
    shell: AccountFixture { Component.onCompleted: selectSection("support") }
    connection: ConnectedFixture {}
}
