import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
import Lumeri.Proxies.Gallery

PageStack {
    DashboardFixture { allCards: true }
    initialPage: Component { DashboardView {} }
}
