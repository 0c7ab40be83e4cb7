import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

PageStack {
    ProxiesFixture {
        id: fixture
        layoutType: 0
        cardType: 0
        empty: true
    }
    initialPage: Component { ProxiesView {} }
}
