import QtQuick
import QtTest
import Lumeri.Kit
import Lumeri.Shell

Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: dashboardComponent
        DesktopDashboard {
            connection: HomeConnection {
                live: false
                sessionInitialised: true
                canUseService: true
                hasProfiles: true
                hasGroup: true
                groupName: "Proxy"
                groupHasProxies: true
                selectedName: "HK 01"
                initialised: true
                coreStatus: "connected"
            }
        }
    }
    Component {
        id: homeComponent
        HomePage {
            logo: ""
            navigation: HomeNavigation {
                live: false
                hostedMode: false
                mobile: true
                navigationItems: [{label: "dashboard", icon: "dashboard", keep: true},
                                  {label: "proxies", icon: "article", keep: true}]
            }
        }
    }
    Component {
        id: hostedHomeComponent
        HostedDesktopHome {
            logo: ""
            shell: DesktopShell { live: false }
            connection: HomeConnection { live: false }
        }
    }
    Component {
        id: portComponent
        PageStack {
            initialPage: Rectangle {}
            property ProxyPortForm form: ProxyPortForm { currentPort: 7890 }
        }
    }
    Component {
        id: supportComponent
        DesktopSupportPage { shell: DesktopShell { live: false } }
    }
    Component {
        id: accountComponent
        DesktopAccountPage {
            shell: DesktopShell { live: false; account: ({email: "mei@example.com", balance: 1234}) }
        }
    }
    Component {
        id: nodesComponent
        HostedDesktopNodesView {}
    }
    Component {
        id: compactNodesComponent
        MobileProxiesView {}
    }
    Component {
        id: powerComponent
        DesktopPowerButton {}
    }
    Component {
        id: portDialog
        ProxyPortDialog {}
    }
    Component {
        id: preferencesComponent
        HostedDesktopPreferencesView {
            property int checks: 0
            checkUpdate: () => ++checks
        }
    }

    TestCase {
        name: "LiveStates"

        // A screen that declares its state gets the running client's, not a sample.
        function test_declaredStatesFollowTheClient_data() {
            return [{tag: "DesktopShell"}, {tag: "HomeConnection"}, {tag: "HomeNavigation"},
                    {tag: "NodePageState"}]
        }
        function test_declaredStatesFollowTheClient(data) {
            const state = Qt.createQmlObject("import Lumeri.Shell; " + data.tag + " {}", root)
            verify(state.live)
            state.destroy()
        }
    }

    TestCase {
        name: "DesktopDashboard"
        when: windowShown

        function test_layout_data() {
            return [{tag: "780", width: 780, wide: true}, {tag: "779", width: 779, wide: false},
                    {tag: "900", width: 900, wide: true}]
        }
        function test_layout(data) {
            const dashboard = createTemporaryObject(dashboardComponent, root,
                                                    {width: data.width, height: 700})
            const side = findChild(dashboard, "desktopDashboardSide")
            compare(dashboard.wide, data.wide)
            // Two columns put the mode panel beside the hero; stacked, it goes under it.
            compare(side.width === 276, data.wide)
            compare(side.y === 0, data.wide)
        }

        function test_two_taps_200ms_apart_toggle_once() {
            probe.clearCalls()
            const dashboard = createTemporaryObject(dashboardComponent, root,
                                                    {width: 1000, height: 700})
            const button = findChild(dashboard, "desktopConnectionButton")
            verify(button.enabled)
            mouseClick(button)
            wait(200)
            mouseClick(button)
            tryCompare(dashboard.connection, "toggleRuns", 1, 2000)
            wait(400)
            compare(dashboard.connection.toggleRuns, 1)
            compare(probe.calls, ["connectAndVerify"])
        }

        function test_power_button_shows_the_ring_only_while_connecting() {
            const button = createTemporaryObject(powerComponent, root)
            compare(findChild(button, "desktopConnectionRing"), null)
            button.connecting = true
            const ring = findChild(button, "desktopConnectionRing")
            verify(ring !== null)
            verify(ring.running)
            button.connecting = false
            // The ring goes with the next turn of the event loop.
            tryVerify(() => findChild(button, "desktopConnectionRing") === null)
        }

        function test_status_texts() {
            const dashboard = createTemporaryObject(dashboardComponent, root,
                                                    {width: 1000, height: 700})
            compare(findChild(dashboard, "desktopConnectionStatus").text, "Disconnected")
            dashboard.connection.started = true
            compare(findChild(dashboard, "desktopConnectionStatus").text, "Connected")
            dashboard.connection.nodeSyncPending = true
            verify(!findChild(dashboard, "desktopConnectionButton").enabled)
        }
    }

    TestCase {
        name: "DesktopSections"
        when: windowShown

        function test_support_columns_data() {
            return [{tag: "900", width: 900, columns: 3}, {tag: "899", width: 899, columns: 2}]
        }
        function test_support_columns(data) {
            const page = createTemporaryObject(supportComponent, root, {width: data.width, height: 600})
            compare(page.columns, data.columns)
            compare(page.tileWidth, (data.width - 48 - (data.columns - 1) * 15) / data.columns)
            // Only what this build can open: the website tile, no chat, tickets or notices.
            verify(findChild(page, "desktopSupport-website") !== null)
            compare(findChild(page, "desktopSupport-tickets"), null)
        }

        // A screen reader's press opens the tile as a click does (without a dialog host here the
        // website's question is only logged); a broken handler would print a QML error.
        function test_support_tile_press_action() {
            const page = createTemporaryObject(supportComponent, root, {width: 900, height: 600})
            const tile = findChild(page, "desktopSupport-website")
            verify(tile !== null)
            tile.Accessible.pressAction()
            wait(0)
        }

        function test_account_bar_data() {
            return [{tag: "760", width: 808, wide: true}, {tag: "759", width: 807, wide: false}]
        }
        function test_account_bar(data) {
            // The section's width less its 24 padding on each side is the width that counts.
            const page = createTemporaryObject(accountComponent, root, {width: data.width, height: 600})
            compare(page.wide, data.wide)
            const buttons = findChild(page, "desktopOrdersButtons")
            compare(buttons.y > 0 && !data.wide, !data.wide)
            compare(findChild(page, "desktopAccountBalance").value, "¥12.34")
        }
    }

    TestCase {
        name: "HomePage"
        when: windowShown

        function test_back_from_proxies_goes_to_the_dashboard() {
            probe.clearCalls()
            const home = createTemporaryObject(homeComponent, root, {width: 420, height: 860})
            home.navigation.pageLabel = "proxies"
            compare(home.handleBack(), "dashboard")
            compare(home.navigation.pageLabel, "dashboard")
            compare(probe.calls, [])
        }

        function test_back_on_the_dashboard_runs_the_close_request() {
            probe.clearCalls()
            const home = createTemporaryObject(homeComponent, root, {width: 420, height: 860})
            compare(home.handleBack(), "close")
            compare(home.navigation.pageLabel, "dashboard")
            compare(probe.calls, ["handleClose"])
        }

        function test_mobile_view_shows_the_compact_home_and_node_page() {
            const home = createTemporaryObject(homeComponent, root, {width: 420, height: 860})
            const urls = home.navigation.pages.map(p => String(p.url))
            verify(urls[0].endsWith("/Lumeri/Shell/MobileDashboardView.qml"), urls[0])
            verify(urls[1].endsWith("/Lumeri/Shell/MobileProxiesView.qml"), urls[1])
            tryVerify(() => findChild(home, "mobileDashboardView") !== null)
        }

        // A change of page in the mobile view slides the new page in over 300 ms while the old
        // one leaves; with the setting off the page jumps.
        function test_mobile_view_slides_to_the_new_page() {
            const home = createTemporaryObject(homeComponent, root, {width: 420, height: 860})
            const pages = findChild(home, "homePages")
            tryVerify(() => findChild(home, "homePage-dashboard") !== null)
            const before = findChild(home, "homePage-dashboard")
            home.navigation.pageLabel = "proxies"
            const after = findChild(home, "homePage-proxies")
            verify(pages.progress < 1)
            verify(before.visible)
            verify(after.x > 0)
            tryCompare(pages, "progress", 1)
            // The old page is let go once the slide has ended, which a loaded machine may draw a
            // frame later.
            tryVerify(() => !before.visible)
            tryCompare(after, "x", 0)
            // Back to the left: the old page leaves to the right.
            home.navigation.pageLabel = "dashboard"
            verify(pages.progress < 1)
            verify(before.x < 0)
            verify(after.x >= 0)
            tryCompare(pages, "progress", 1)
        }

        function test_page_jumps_without_the_animation_setting() {
            const home = createTemporaryObject(homeComponent, root, {width: 420, height: 860})
            const pages = findChild(home, "homePages")
            tryVerify(() => findChild(home, "homePage-dashboard") !== null)
            home.navigation.animatePages = false
            home.navigation.pageLabel = "proxies"
            compare(pages.progress, 1)
            verify(!findChild(home, "homePage-dashboard").visible)
            compare(findChild(home, "homePage-proxies").x, 0)
        }

        function test_hosted_window_outside_the_mobile_view_gets_the_desktop_shell() {
            const home = createTemporaryObject(homeComponent, root, {width: 420, height: 860})
            const loader = findChild(home, "hostedDesktopLoader")
            verify(!loader.active)
            home.navigation.hostedMode = true
            verify(!loader.active)
            home.navigation.mobile = false
            verify(loader.active)
        }
    }

    TestCase {
        name: "HostedDesktopHome"
        when: windowShown

        function test_dashboard_comes_after_the_shells_first_frame() {
            const home = createTemporaryObject(hostedHomeComponent, root,
                                               {width: 1280, height: 800})
            // The sidebar and header are there at once; the dashboard only once they are drawn.
            verify(findChild(home, "desktopSection-dashboard") !== null)
            compare(findChild(home, "desktopHeaderTitle").text, home.shell.title)
            verify(!home.framed)
            compare(findChild(home, "desktopDashboard"), null)
            tryVerify(() => home.framed)
            tryVerify(() => findChild(home, "desktopDashboard") !== null)
            // Found while still incubating, it is ready a little later.
            tryCompare(findChild(home, "desktopSectionScreen"), "status", Loader.Ready)
            // Another section drops it; coming back builds it again.
            home.shell.selectSection(home.shell.sections.find(s => s.name !== "dashboard").name)
            tryVerify(() => findChild(home, "desktopDashboard") === null)
            home.shell.selectSection("dashboard")
            tryVerify(() => findChild(home, "desktopDashboard") !== null)
        }
    }

    TestCase {
        name: "HostedDesktopCutTexts"
        when: windowShown

        function test_the_client_caption_is_a_catalogue_text() {
            const home = createTemporaryObject(hostedHomeComponent, root, {width: 1280, height: 800})
            const caption = findChild(home, "desktopClientCaption")
            verify(caption)
            compare(caption.text, L10n.hostedDesktopClient)
        }

        function cleanup() {
            probe.useLanguage("en")
        }

        // Every section's label shows whole in every language, the selected one in bold too.
        function test_every_section_label_fits_the_sidebar_data() {
            return [{tag: "en"}, {tag: "ja"}, {tag: "ru"}, {tag: "zh_CN"}]
        }
        function test_every_section_label_fits_the_sidebar(data) {
            probe.useLanguage(data.tag)
            const home = createTemporaryObject(hostedHomeComponent, root, {width: 1280, height: 800})
            const names = home.shell.sections.map(s => s.name)
            verify(names.includes("account"))
            for (const selected of names) {
                home.shell.selectSection(selected)
                waitForRendering(home)
                for (const section of home.shell.sections) {
                    const label = findChild(findChild(home, "desktopSection-" + section.name),
                                            "desktopSectionLabel")
                    compare(label.text, section.label)
                    verify(!label.truncated, `"${label.text}" is cut (${selected} selected)`)
                }
            }
            // The rail still ends above the account card.
            const last = findChild(home, "desktopSection-" + names[names.length - 1])
            verify(last.mapToItem(home, 0, last.height).y
                   < findChild(home, "desktopAccountCard").mapToItem(home, 0, 0).y)
        }

        // A sidebar text too long for its place ends in an ellipsis and offers the whole of
        // itself in a tooltip; a short one offers nothing.
        function test_long_sidebar_texts_show_whole_in_a_tooltip() {
            const home = createTemporaryObject(hostedHomeComponent, root, {width: 1280, height: 800})
            const name = findChild(home, "desktopAccountName")
            verify(name)
            home.shell.account = {email: "mei@ex.cn"}
            compare(name.overflowing, false)
            home.shell.account = {email: "a.very.long.address.for.the.sidebar@mail.example.com"}
            compare(name.text, "a.very.long.address.for.the.sidebar@mail.example.com")
            compare(name.overflowing, true)
        }
    }

    TestCase {
        name: "ProxyPortDialog"
        when: windowShown

        function test_field_takes_five_digits_at_most() {
            const stack = createTemporaryObject(portComponent, root, {width: 1280, height: 800})
            Navigator.showDialog(stack.currentPage, portDialog, {form: stack.form})
            let field = null
            tryVerify(() => (field = findChild(stack, "desktop-preferences-proxy-port-input")) !== null)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of "12a3456")
                keyClick(c)
            compare(field.text, "12345")
            compare(stack.form.text, "12345")
            const message = findChild(stack, "desktop-preferences-proxy-port-message")
            compare(stack.form.message, "")
            compare(message.text, "HTTP/SOCKS local mixed proxy port")
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            keyClick("8")
            keyClick("0")
            compare(message.text, "ProxyPort must be between 1024 and 49151")
        }
    }

    TestCase {
        name: "NodePages"
        when: windowShown

        function test_five_thousand_nodes_make_delegates_for_visible_rows_only() {
            const view = createTemporaryObject(nodesComponent, root, {
                width: 1280, height: 800,
                page: Qt.createQmlObject('import Lumeri.Shell; NodePageState { live: false; sample: "many" }', root)
            })
            const list = findChild(view, "desktopNodesList")
            compare(list.count, 5009)
            waitForRendering(view)
            let rows = 0
            const children = list.contentItem.children
            for (let i = 0; i < children.length; ++i)
                if (String(children[i].objectName).startsWith("desktopNodeRow-") && children[i].visible)
                    ++rows
            verify(rows > 5, rows)
            verify(rows < 40, rows)
        }

        function test_global_mode_sections() {
            const view = createTemporaryObject(nodesComponent, root, {
                width: 1280, height: 800,
                page: Qt.createQmlObject('import Lumeri.Shell; NodePageState { live: false; sample: "global" }', root)
            })
            const list = findChild(view, "desktopNodesList")
            compare(view.page.strategyCount, 2)
            compare(list.count, 11)
            verify(findChild(view, "desktopNodeRow-DIRECT") === null)
            verify(findChild(view, "desktopNodeRow-自动选择") !== null)
        }

        // A test or refresh shows its ring at the size of the control's icon, on both pages.
        function test_busy_rings_fill_their_place() {
            const view = createTemporaryObject(nodesComponent, root, {
                width: 1280, height: 800,
                page: Qt.createQmlObject('import Lumeri.Shell; NodePageState { live: false; sample: "rule" }', root)
            })
            const ring = findChild(findChild(view, "desktop-nodes-delay-test"), "toolbarBusy")
            compare(ring.availableWidth, 18)
            const compact = createTemporaryObject(compactNodesComponent, root, {
                width: 420, height: 860,
                page: Qt.createQmlObject('import Lumeri.Shell; NodePageState { live: false; compact: true; sample: "rule" }', root)
            })
            const header = findChild(findChild(compact, "mobile-proxies-delay-test"), "headerBusy")
            compare(header.availableWidth, 20)
        }

        // Each group's list keeps its own scroll position: another group opens at its own, and
        // coming back finds the first where it was left.
        function test_compact_page_keeps_each_groups_scroll_position() {
            const page = Qt.createQmlObject('import Lumeri.Shell; NodePageState { live: false; compact: true; sample: "many" }', root)
            const view = createTemporaryObject(compactNodesComponent, root, {
                width: 420, height: 860, page: page
            })
            const list = findChild(view, "mobileProxiesList")
            tryCompare(list, "scrollKey", "mobile-proxies-节点选择")
            list.contentY = list.originY + 3000
            waitForRendering(view)
            page.sample = "global"
            tryCompare(list, "scrollKey", "mobile-proxies-GLOBAL")
            compare(list.contentY - list.originY, 0)
            list.contentY = list.originY + 40
            page.sample = "many"
            tryCompare(list, "scrollKey", "mobile-proxies-节点选择")
            compare(list.contentY - list.originY, 3000)
            compare(page.savedScroll("mobile-proxies-GLOBAL"), 40)
        }

        function test_compact_page_shows_flags_and_chips() {
            const view = createTemporaryObject(compactNodesComponent, root, {
                width: 420, height: 860,
                page: Qt.createQmlObject('import Lumeri.Shell; NodePageState { live: false; compact: true; sample: "rule" }', root)
            })
            const card = findChild(view, "mobileProxyCard-节点选择.Russia 01")
            verify(card !== null)
            compare(findChild(view, "mobile-proxies-title").text, "Node list")
            // Nothing runs a test from the fixed nodes, so the delay-test control stays usable.
            verify(findChild(view, "mobile-proxies-delay-test").pressable)
        }
    }

    TestCase {
        name: "DesktopPreferences"
        when: windowShown

        function test_columns_data() {
            return [{tag: "760", width: 760, wide: true}, {tag: "759", width: 759, wide: false}]
        }
        function test_columns(data) {
            const view = createTemporaryObject(preferencesComponent, root, {width: data.width, height: 700})
            const appearance = findChild(view, "desktop-preferences-section-appearance")
            const network = findChild(view, "desktop-preferences-section-network")
            const application = findChild(view, "desktop-preferences-section-application")
            const maintenance = findChild(view, "desktop-preferences-section-maintenance")
            compare(view.wide, data.wide)
            if (data.wide) {
                // Appearance beside network, application beside maintenance, tops aligned.
                compare(network.y, appearance.y)
                compare(network.x, appearance.x + appearance.width + 14)
                compare(maintenance.y, application.y)
                compare(application.y, Math.max(appearance.height, network.height) + 14)
            } else {
                compare(network.x, appearance.x)
                compare(network.y, appearance.y + appearance.height + 14)
                compare(application.y, network.y + network.height + 14)
                compare(maintenance.y, application.y + application.height + 14)
                compare(appearance.width, view.width - 48)
            }
        }

        function test_unset_settings_select_green_and_auto() {
            const view = createTemporaryObject(preferencesComponent, root, {width: 900, height: 700})
            verify(findChild(view, "desktop-preferences-color-green").selected)
            verify(!findChild(view, "desktop-preferences-color-default").selected)
            verify(findChild(view, "desktop-preferences-locale-auto").selected)
            for (const id of ["en", "zh_CN", "ja", "ru"])
                verify(findChild(view, "desktop-preferences-locale-" + id), id)
        }

        function test_update_row_while_checking_data() {
            return [{tag: "idle", checking: false, upToDate: false, ring: false, mark: false, taps: 1},
                    {tag: "up to date", checking: false, upToDate: true, ring: false, mark: true, taps: 1},
                    {tag: "checking", checking: true, upToDate: true, ring: true, mark: false, taps: 0}]
        }
        function test_update_row_while_checking(data) {
            const view = createTemporaryObject(preferencesComponent, root, {
                width: 900, height: 700, checkingUpdate: data.checking, showUpToDate: data.upToDate
            })
            const row = findChild(view, "desktop-preferences-check-update")
            compare(findChild(row, "desktop-preferences-checking") !== null, data.ring)
            compare(findChild(row, "desktop-preferences-up-to-date") !== null, data.mark)
            mouseClick(row)
            compare(view.checks, data.taps)
        }

        function test_blank_version_shows_the_auto_check_description() {
            const view = createTemporaryObject(preferencesComponent, root, {
                width: 900, height: 700, currentVersion: "  "
            })
            const row = findChild(view, "desktop-preferences-check-update")
            compare(row.subtitle, "Auto check for updates when the app starts")
            view.currentVersion = " 1.4.2 "
            compare(row.subtitle, "Current version: 1.4.2")
        }
    }
}
