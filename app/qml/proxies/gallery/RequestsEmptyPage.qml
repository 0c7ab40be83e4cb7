import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

PageStack {
    TrackerFixture { empty: true }
    initialPage: Component { RequestsView {} }
}
