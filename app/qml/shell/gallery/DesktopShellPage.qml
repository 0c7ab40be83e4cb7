import QtQuick
import Lumeri.Shell

ShellFrame {
    shell: AccountFixture {}
    connection: ConnectedFixture {
        upload: 182000
        download: 2640000
    }
}
