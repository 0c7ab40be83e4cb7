import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.Desktop
import Lumeri.Shell
import Lumeri.State

// The home behind the sign-in gate. In hosted mode a window outside the mobile view gets the
// hosted desktop shell; otherwise the standard home: the pages of the navigation items this build
// has, one shown at a time by the current page label (no swiping), beside the navigation rail and
// each in a page stack of its own outside the mobile view, with the compact bar in the mobile
// view, where a change of page slides the new page in. Back requests never pop the home: they
// switch to the dashboard, pop the current page's stack or close the window.
Item {
    id: home
    objectName: "homePage"

    property HomeNavigation navigation: HomeNavigation {}
    property url logo: "qrc:/assets/brand/logo.png"
    // The rail's destinations beside the standard home outside the mobile view; none: no rail.
    property QtObject sidebarState: null

    // A back request that reached the home (the window's back key, the kit's back controls).
    function handleBack() {
        const stack = pages.currentStack()
        const answer = home.navigation.back(stack !== null && stack.canPop())
        if (answer === "pop")
            stack.pop()
        return answer
    }

    CommonPopScope {
        anchors.fill: parent
        popDecision: () => {
            home.handleBack()
            return false
        }

        GuardedLoader {
            objectName: "hostedDesktopLoader"
            anchors.fill: parent
            active: home.navigation.desktopShell
            sourceComponent: HostedDesktopHome {
                logo: home.logo
                onThemeToggleRequested: home.navigation.toggleTheme()
            }
        }

        AppSidebar {
            id: standard
            anchors.fill: parent
            visible: !home.navigation.desktopShell
            sidebarState: home.sidebarState
            logo: home.logo
            readonly property bool mobile: home.navigation.mobile
            readonly property var destinations: home.navigation.compactDestinations

            Rectangle {
                anchors.fill: parent
                visible: !standard.mobile
                color: Theme.surface
            }
            MobileGlassBackground {
                anchors.fill: parent
                visible: standard.mobile
            }

            Item {
                id: pages
                objectName: "homePages"
                width: parent.width
                height: parent.height - (bar.visible ? bar.height : 0)
                clip: slide.running

                // The page shown before the current one, kept while the mobile view slides pages,
                // and how far the slide is: 0 the old page in place, 1 the new one.
                readonly property bool animated: standard.mobile && home.navigation.animatePages
                readonly property int leavingIndex: animated ? home.navigation.previousPageIndex : -1
                property real progress: 1
                readonly property int direction: leavingIndex > home.navigation.pageIndex ? -1 : 1

                function currentStack() {
                    const scope = repeater.itemAt(home.navigation.pageIndex) as KeepScope
                    return scope ? scope.item as PageStack : null
                }

                // The label decides the page; in the mobile view the move slides when the user
                // wants it animated, elsewhere (and when the pages change) it jumps.
                readonly property int shownIndex: home.navigation.pageIndex
                readonly property int pageCount: repeater.count
                onPageCountChanged: {
                    slide.stop()
                    progress = 1
                }
                onShownIndexChanged: {
                    slide.stop()
                    if (animated && leavingIndex >= 0 && leavingIndex !== shownIndex && width > 0) {
                        progress = 0
                        slide.start()
                    } else {
                        progress = 1
                    }
                }

                NumberAnimation {
                    id: slide
                    target: pages
                    property: "progress"
                    from: 0
                    to: 1
                    duration: 300
                    easing.type: Easing.OutCubic
                }

                Repeater {
                    id: repeater
                    model: home.navigation.desktopShell ? [] : home.navigation.pages
                    // A page is made when first shown and kept while its item says so; a page
                    // sliding out is still shown.
                    KeepScope {
                        id: slot
                        required property var modelData
                        required property int index
                        readonly property bool current: index === home.navigation.pageIndex
                        readonly property bool leaving: index === pages.leavingIndex
                                                        && pages.leavingIndex !== pages.shownIndex
                        objectName: "homePage-" + modelData.label
                        width: pages.width
                        height: pages.height
                        x: current ? pages.direction * (1 - pages.progress) * pages.width
                           : leaving ? -pages.direction * pages.progress * pages.width : 0
                        visible: current || (leaving && pages.progress < 1)
                        shown: current || leaving
                        keep: modelData.keep === true
                        page: standard.mobile ? plainPage : stackedPage
                        Component {
                            id: plainPage
                            GuardedLoader {
                                id: plain
                                source: slot.modelData.url
                                // The compact home's buttons: its node selector, theme and
                                // announcements.
                                Connections {
                                    target: plain.item
                                    ignoreUnknownSignals: true
                                    function onPageRequested(label) { home.navigation.openFromHome(label) }
                                    function onThemeToggleRequested() { home.navigation.toggleTheme() }
                                    function onNoticesRequested() {
                                        Navigator.push(plain.item, Pages.url("notices"))
                                    }
                                }
                            }
                        }
                        Component {
                            id: stackedPage
                            PageStack { initialPage: String(slot.modelData.url) }
                        }
                    }
                }
            }

            MobileGlassNavigationBar {
                id: bar
                objectName: "homeCompactBar"
                anchors.bottom: parent.bottom
                width: parent.width
                visible: standard.mobile && standard.destinations.length > 0
                destinations: standard.destinations.map(d => ({icon: d.icon, label: d.text}))
                selectedIndex: home.navigation.compactIndex
                onDestinationSelected: index => {
                    home.navigation.pageLabel = standard.destinations[index].label
                }
            }
        }
    }
}
