import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

PageStack {
    ProxiesFixture {
        id: fixture
        layoutType: 1
        cardType: 1
        empty: false
    }
    initialPage: Component { ProxiesView {} }
}
