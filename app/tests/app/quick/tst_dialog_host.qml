import QtQuick
import QtTest
import QtQuick.Controls.Material
import Lumeri.Kit
import Lumeri.App

// The root's dialog host as Main.qml shows it: the presenter opens every request on the root
// page stack, and each answer (confirm, cancel, a tap on the barrier) reaches its own caller.
Item {
    id: window
    width: 800
    height: 600

    PageStack {
        id: navigator
        anchors.fill: parent
        // The first page holds a page stack of its own, as the wide home's pages do.
        initialPage: Component {
            Item {
                PageStack {
                    objectName: "innerStack"
                    anchors.fill: parent
                    initialPage: Component {
                        Item {}
                    }
                }
            }
        }
    }

    Component {
        id: sheetContent
        Item {
            objectName: "sheetContent"
            implicitHeight: 200
        }
    }
    Component {
        id: secondPage
        Item {}
    }

    DialogPresenter {
        id: presenter
        host: driver.host
    }

    TestCase {
        name: "DialogHost"
        when: windowShown

        function init() {
            driver.clear()
        }

        function cleanup() {
            tryCompare(navigator, "depth", 1)
        }

        function openDialog(name, count) {
            tryVerify(() => dialogs(name).length === (count || 1))
            const all = dialogs(name)
            const dialog = all[all.length - 1]
            tryCompare(navigator.currentRoute, "progress", 1)
            return dialog
        }

        function dialogs(name) {
            const found = []
            const visit = item => {
                if (item.objectName === name)
                    found.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    visit(item.children[i])
            }
            visit(navigator)
            return found
        }

        function test_theMessageDialogShowsItsTextAsItStandsAndAnswersEachButton() {
            driver.askMessage("a", "<b>not bold</b> <img src=\"http://192.0.2.1/x.png\">")
            let dialog = openDialog("messageDialog")
            const text = findChild(dialog, "messageText")
            compare(text.textFormat, TextEdit.PlainText)
            compare(text.text, "<b>not bold</b> <img src=\"http://192.0.2.1/x.png\">")
            // A screen reader reads the message, not only Confirm and Cancel.
            compare(text.Accessible.name, text.text)
            compare(text.Accessible.role, Accessible.StaticText)
            mouseClick(findChild(dialog, "messageConfirm"))
            tryCompare(driver, "answers", ["a=true"])

            tryCompare(navigator, "depth", 1)
            driver.askMessage("b", "text")
            dialog = openDialog("messageDialog")
            mouseClick(findChild(dialog, "messageCancel"))
            tryCompare(driver, "answers", ["a=true", "b=false"])
        }

        function test_aDismissedDialogAnswersNothing() {
            driver.askLink("link", "https://example.com/a.yaml")
            const dialog = openDialog("linkConfirmDialog")
            compare(findChild(dialog, "linkUrl").text, "https://example.com/a.yaml")
            // A tap on the barrier, far from the dialog.
            mouseClick(navigator, 5, 5)
            tryCompare(driver, "answers", ["link=none"])
        }

        function test_twoOpenDialogsAnswerTheirOwnCallers() {
            driver.askMessage("first", "one")
            openDialog("messageDialog")
            driver.askLink("second", "https://example.com/b.yaml")
            const link = openDialog("linkConfirmDialog")
            compare(dialogs("messageDialog").length, 1)
            // The newest is on top and answers first; the older one waits under it.
            mouseClick(findChild(link, "linkConfirm"))
            tryCompare(driver, "answers", ["second=true"])
            tryCompare(navigator, "depth", 2)
            const message = openDialog("messageDialog")
            mouseClick(findChild(message, "messageCancel"))
            tryCompare(driver, "answers", ["second=true", "first=false"])
        }

        // The add-profile sheet's road: a side sheet of a page's own stack, a page above the first
        // one and a message all close, the message without an answer.
        function test_theFirstPageComesBackWithEverySheetPageAndDialogClosed() {
            const inner = findChild(navigator.routes[0].page, "innerStack")
            Navigator.showExtend(inner.currentPage, sheetContent, {})
            tryCompare(inner, "depth", 2)
            Navigator.push(navigator, secondPage, {})
            driver.askMessage("open", "text")
            openDialog("messageDialog")
            compare(navigator.depth, 3)

            driver.showFirstPage()
            tryCompare(driver, "answers", ["open=none"])
            tryCompare(inner, "depth", 1)
            tryCompare(navigator, "depth", 1)
        }

        // The pickers' dialogs where the desktop offers none: the kit's, centred over the window
        // in the theme's colours, its path as the folders are named, starting in the asked
        // folder and showing its folders and the filters' files; a chosen file comes back as its
        // path, a cancel as none, a save as the folder and the name given.
        function test_theFileDialogsAnswerAPathOrNone() {
            const folder = driver.sampleFolder()
            driver.askFile("open", false, folder, "")
            let dialog = openDialog("fileChooserDialog")
            const middle = dialog.mapToItem(window, dialog.width / 2, dialog.height / 2)
            fuzzyCompare(middle.x, window.width / 2, 1)
            fuzzyCompare(middle.y, window.height / 2, 1)
            const cancel = findChild(dialog, "fileChooserCancel")
            compare(cancel.contentColor, Theme.primary)
            compare(cancel.font.capitalization, Font.MixedCase)
            const path = findChild(dialog, "fileChooserPath")
            tryCompare(path, "count", folder.split("/").filter(p => p.length > 0).length + 1)
            compare(path.model[path.count - 1].label, "Lumeri Files")

            const names = () => {
                const shown = []
                for (let i = 0; i < dialog.folderModel.count; ++i)
                    shown.push(dialog.folderModel.get(i, "fileName"))
                return shown
            }
            tryVerify(() => names().length === 2)
            compare(names(), ["inner", "profile.yaml"])
            verify(!dialog.acceptButton.enabled)
            mouseClick(row(dialog, "inner"))
            tryVerify(() => names().length === 1 && names()[0] === "other.yml")
            mouseClick(findChild(dialog, "fileChooserUp"))
            tryVerify(() => names().length === 2)
            mouseClick(row(dialog, "profile.yaml"))
            verify(dialog.acceptButton.enabled)
            mouseClick(dialog.acceptButton)
            tryCompare(driver, "answers", ["open=" + folder + "/profile.yaml"])

            tryCompare(navigator, "depth", 1)
            driver.askFile("cancelled", false, folder, "")
            dialog = openDialog("fileChooserDialog")
            mouseClick(findChild(dialog, "fileChooserCancel"))
            tryCompare(driver, "answers", ["open=" + folder + "/profile.yaml", "cancelled=none"])

            tryCompare(navigator, "depth", 1)
            driver.askFile("save", true, folder, "backup 1.zip")
            dialog = openDialog("fileChooserDialog")
            compare(dialog.nameField.text, "backup 1.zip")
            // Qt's own field takes the theme's colour, wherever the dialog is shown.
            compare(dialog.nameField.Material.accent, Theme.primary)
            // Every file shows in a save, and a tap on one takes its name.
            tryVerify(() => names().length === 3)
            mouseClick(row(dialog, "notes.txt"))
            compare(dialog.nameField.text, "notes.txt")
            dialog.nameField.text = "backup 1.zip"
            mouseClick(dialog.acceptButton)
            tryCompare(driver, "answers", ["open=" + folder + "/profile.yaml", "cancelled=none",
                                           "save=" + folder + "/backup 1.zip"])
        }

        function row(dialog, name) {
            let found = null
            tryVerify(() => (found = findChild(dialog, "fileChooserRow-" + name)) !== null)
            return found
        }
    }
}
