import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

PageStack {
    ProxiesFixture {
        id: fixture
        layoutType: 0
        cardType: 2
        empty: false
    }
    initialPage: Component { ProxiesView {} }
}
