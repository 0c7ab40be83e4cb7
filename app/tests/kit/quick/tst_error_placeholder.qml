import QtQuick
import QtTest
import Lumeri.Kit
import KitTest

// A screen element that cannot be built leaves the fixed placeholder in its place, never an empty
// one, and its failure reaches the engine (which the client records without a dialog).
KitTestCase {
    id: test
    name: "ErrorPlaceholder"
    width: 400
    height: 300

    readonly property url broken: Qt.resolvedUrl("BrokenElement.qml")

    Component {
        id: loaderComponent
        GuardedLoader {
            width: 300
            height: 200
        }
    }
    Component {
        id: goodElement
        Rectangle { objectName: "goodElement" }
    }
    Component {
        id: stackComponent
        PageStack {
            width: 400
            height: 300
            initialPage: Rectangle {}
        }
    }

    // The engine reports the failure once: as a recorded warning, and printed.
    function expectOneFailure() {
        QmlWarnings.expect("BrokenElement.qml")
        ignoreWarning(/BrokenElement\.qml/)
    }

    function test_aLoadersElementThatFailsLeavesThePlaceholderInItsPlace() {
        expectOneFailure()
        const loader = createTemporaryObject(loaderComponent, test, {source: test.broken})
        compare(loader.status, Loader.Error)
        const placeholder = findChild(loader, "errorPlaceholder")
        verify(placeholder)
        verify(placeholder.visible)
        compare(placeholder.width, 300)
        compare(placeholder.height, 200)
        compare(placeholder.color, Qt.color("#FFEBEE"))
        compare(findChild(placeholder, "errorPlaceholderText").text,
                L10n.hostedPageError)
        compare(QmlWarnings.pending(), 0)

        // An element that builds shows itself, and the placeholder goes.
        loader.sourceComponent = goodElement
        compare(loader.status, Loader.Ready)
        compare(loader.item.objectName, "goodElement")
        verify(!loader.failed)
        tryVerify(() => findChild(loader, "errorPlaceholder") === null)
    }

    Component {
        id: heightlessLoader
        GuardedLoader { width: 300 }
    }

    // A loader that takes its height from its element (a form in a scrolling column) still
    // shows the placeholder, at the placeholder's own height.
    function test_aLoaderSizedByItsElementShowsThePlaceholderAtItsOwnHeight() {
        expectOneFailure()
        const loader = createTemporaryObject(heightlessLoader, test, {source: test.broken})
        const placeholder = findChild(loader, "errorPlaceholder")
        verify(placeholder)
        compare(placeholder.width, 300)
        verify(placeholder.height > 40, "height " + placeholder.height)
        compare(placeholder.height, placeholder.implicitHeight)
        compare(QmlWarnings.pending(), 0)
    }

    Component {
        id: scopeComponent
        KeepScope {
            width: 300
            height: 200
        }
    }

    // A page of a page view (the homes' pages) that cannot be built shows the placeholder too.
    function test_aPageViewsPageThatFailsShowsThePlaceholder() {
        expectOneFailure()
        const scope = createTemporaryObject(scopeComponent, test,
                                            {page: Qt.createComponent(test.broken), shown: true})
        const placeholder = findChild(scope, "errorPlaceholder")
        verify(placeholder)
        verify(placeholder.visible)
        compare(placeholder.width, 300)
        compare(placeholder.height, 200)
        compare(QmlWarnings.pending(), 0)
    }

    function test_aPageThatFailsIsPushedAsThePlaceholder() {
        const stack = createTemporaryObject(stackComponent, test)
        expectOneFailure()
        let result = "pending"
        Navigator.push(stack.currentPage, test.broken).then(value => result = value)
        compare(stack.depth, 2)
        compare(stack.currentPage.objectName, "errorPlaceholder")
        compare(stack.currentPage.width, 400)
        compare(stack.currentPage.height, 300)
        compare(QmlWarnings.pending(), 0)
        // It closes like any page.
        verify(stack.pop("closed"))
        tryVerify(() => result === "closed")
        tryCompare(stack, "depth", 1)
    }
}
