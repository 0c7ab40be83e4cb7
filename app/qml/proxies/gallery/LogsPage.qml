import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

PageStack {
    TrackerFixture { empty: false }
    initialPage: Component { LogsView {} }
}
