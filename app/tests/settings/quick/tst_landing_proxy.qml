import QtQuick
import QtQuick.Window
import QtTest
import Lumeri.Kit
import Lumeri.Settings

// The landing proxy page offscreen: adding a proxy through the sheet (its checks, the password's
// eye, the protocol's UDP row), the summary after the save, and a cancelled edit that leaves the
// stored value. The program stores in memory and applies nothing.
TestCase {
    id: test
    name: "LandingProxyPage"
    visible: true
    when: windowShown
    width: 800
    height: 700

    Component {
        id: windowComponent
        Window {
            property alias stack: stack
            visible: true
            width: 801
            height: 800
            PageStack {
                id: stack
                anchors.fill: parent
                initialPage: Item {}
            }
        }
    }

    function init() {
        failOnWarning(/.?/)
    }
    function child(root, name) {
        const found = findChild(root, name)
        verify(found, name)
        return found
    }
    // The sheet has closed and is gone, so that nothing modal is left over the page.
    function sheetGone(window, page) {
        tryCompare(page, "sheet", null)
        tryVerify(() => findChild(window.contentItem, "landingProxySheet") === null)
    }
    function openSheet(page) {
        page.sheet = null
        mouseClick(child(page, "landingEditButton"))
        tryVerify(() => page.sheet !== null)
        const sheet = page.sheet
        // The sheet slides in: wait until it stands still.
        let last = -1
        tryVerify(() => {
            const y = sheet.mapToItem(null, 0, 0).y
            const settled = y === last
            last = y
            return settled
        })
        return sheet
    }

    function test_addingAProxyThroughTheSheet() {
        const window = createTemporaryObject(windowComponent, test)
        window.stack.push(Qt.createComponent("qrc:/qt/qml/Lumeri/Settings/LandingProxyView.qml"), {})
        tryCompare(window.stack, "depth", 2)
        waitForRendering(window.stack)
        const page = window.stack.currentPage
        tryVerify(() => page.state.ready)
        compare(child(page, "landingHeadline").text, "No landing proxy yet")
        compare(child(page, "landingDetail").text, "Add a SOCKS/HTTP exit below")
        compare(child(page, "landingEditLabel").text, "Add landing proxy")
        verify(!child(page, "landingDelete").visible)

        let sheet = openSheet(page)
        compare(child(sheet, "sheetTitle").text, "Add landing proxy")
        compare(child(sheet, "landingPortField").text, "1080")
        mouseClick(child(sheet, "landingSave"))
        compare(child(sheet, "landingServerMessage").text, "Enter a valid server address")
        verify(!child(sheet, "landingPortMessage").visible)

        child(sheet, "landingServerField").text = " proxy.example "
        child(sheet, "landingPortField").text = "0"
        mouseClick(child(sheet, "landingSave"))
        verify(!child(sheet, "landingServerMessage").visible)
        compare(child(sheet, "landingPortMessage").text, "Port must be between 1 and 65535")

        const password = child(sheet, "landingPasswordField")
        compare(password.echoMode, TextInput.Password)
        mouseClick(child(sheet, "landingPasswordEye"))
        compare(password.echoMode, TextInput.Normal)
        verify(child(sheet, "landingUdpRow").visible)
        mouseClick(child(sheet, "landingProtocol_http"))
        verify(!child(sheet, "landingUdpRow").visible)

        child(sheet, "landingPortField").text = " 3128 "
        mouseClick(child(sheet, "landingSave"))
        sheetGone(window, page)
        compare(child(page, "landingHeadline").text, "proxy.example")
        compare(child(page, "landingDetail").text, "HTTP · 3128")
        compare(child(page, "landingEditLabel").text, "Edit landing proxy")
        verify(child(page, "landingDelete").visible)

        // An edit cancelled leaves the stored value, and the sheet shows it again.
        sheet = openSheet(page)
        compare(child(sheet, "landingPasswordField").echoMode, TextInput.Password)
        child(sheet, "landingServerField").text = "other.example"
        mouseClick(child(sheet, "landingProtocol_socks5"))
        mouseClick(child(sheet, "landingCancel"))
        sheetGone(window, page)
        sheet = openSheet(page)
        compare(child(sheet, "landingServerField").text, "proxy.example")
        verify(!child(sheet, "landingUdpRow").visible)
        mouseClick(child(sheet, "landingCancel"))
        sheetGone(window, page)
        compare(child(page, "landingHeadline").text, "proxy.example")
    }
}
