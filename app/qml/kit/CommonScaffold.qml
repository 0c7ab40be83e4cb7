import QtQuick
import QtQuick.Controls.Material
import QtQuick.Window
import Lumeri.Kit

// The frame of every full page: an app bar with the title and actions and an optional search
// mode, removable filter keywords above the content, a floating button whose label collapses
// while the user scrolls towards the end, and a progress line while the page loads. In a window
// at most 600 wide the bar is 76 high and flat on the glass background, its title centred when
// the page has a back action.
//
// Rows below reach the scaffold through `ScaffoldScope.scaffold` (addKeyword,
// handleExitSearching); a back action comes from an ancestor's `ScaffoldScope.backAction`.
Item {
    id: scaffold

    // A complete bar supplied by the page; it replaces the scaffold's own title, leading button,
    // actions and search.
    property Component appBar
    property string title
    // Drawn in the title's place (an editable title field), with the bar's title geometry.
    property Component titleDelegate: null
    property bool isLoading: false
    // The page's app-bar actions.
    property list<Item> actions
    property Item floatingActionButton
    // The page's search: {onSearch: function(text), autoAddSearch: bool, query: text or
    // undefined}. A query of undefined is no search mode, "" (or any text) opens in search mode.
    property var searchState: null
    property bool resizeToAvoidBottomInset: true
    // The page content; it fills the height under the keywords.
    default property alias body: bodyHolder.data
    // The flickable whose user scrolls fold the floating button's label; the first one found in
    // the content when none is given.
    property Flickable scrollView: null

    // The state the scaffold keeps for the page.
    readonly property bool searching: privy.searching
    readonly property var keywords: privy.keywords
    readonly property bool fabExtended: privy.fabExtended
    readonly property bool mobile: Theme.isMobileLayout(Window.width)
    readonly property var backAction: ScaffoldScope.backAction
    readonly property bool hasBackAction: typeof backAction === "function"
    readonly property alias searchField: searchField
    readonly property alias appBarItem: bar

    // The keyword list after it changed, once the frame that shows it is drawn.
    signal keywordsUpdate(var keywords)

    ScaffoldScope.scaffold: scaffold

    function addKeyword(keyword) {
        if (privy.keywords.indexOf(keyword) < 0)
            privy.keywords = privy.keywords.concat([keyword])
    }

    function deleteKeyword(keyword) {
        if (privy.keywords.indexOf(keyword) >= 0)
            privy.keywords = privy.keywords.filter(k => k !== keyword)
    }

    // Leaves search mode, emptying the field and telling the page: a no-op outside it.
    function handleExitSearching() {
        if (!privy.searching)
            return
        searchField.text = ""
        privy.search("")
        privy.searching = false
    }

    // The close button: empties a field that holds text, else leaves search mode.
    function handleClear() {
        if (searchField.text.length > 0) {
            searchField.text = ""
            privy.search("")
        } else {
            handleExitSearching()
        }
    }

    function enterSearch() {
        if (privy.hasSearch)
            privy.searching = true
    }

    QtObject {
        id: privy
        property bool searching: false
        property var keywords: []
        property bool fabExtended: true
        property var lastSearchState: null
        readonly property bool hasSearch: scaffold.searchState !== null
                                          && scaffold.searchState !== undefined
        property bool keywordsPending: false

        function search(text) {
            if (hasSearch && typeof scaffold.searchState.onSearch === "function")
                scaffold.searchState.onSearch(text)
        }

        // A new search state that differs by value decides search mode by its query.
        function takeSearchState() {
            const next = scaffold.searchState
            const last = lastSearchState
            const same = (next === null || next === undefined) ? (last === null)
                : last !== null && next.onSearch === last.onSearch
                  && next.autoAddSearch === last.autoAddSearch && next.query === last.query
            if (same)
                return
            lastSearchState = next ? {onSearch: next.onSearch, autoAddSearch: next.autoAddSearch,
                                      query: next.query} : null
            searching = next !== null && next !== undefined && typeof next.query === "string"
        }

        onKeywordsChanged: {
            keywordsPending = true
            if (scaffold.Window.window && scaffold.Window.window.visible)
                scaffold.Window.window.update()
            else
                Qt.callLater(flushKeywords)
        }

        function flushKeywords() {
            if (!keywordsPending)
                return
            keywordsPending = false
            scaffold.keywordsUpdate(keywords)
        }
    }

    onSearchStateChanged: privy.takeSearchState()
    Component.onCompleted: {
        privy.takeSearchState()
        if (!scrollView)
            scrollView = Navigator.firstFlickable(bodyHolder)
    }


    Connections {
        target: scaffold.Window.window
        enabled: privy.keywordsPending
        function onFrameSwapped() { privy.flushKeywords() }
    }

    // User scrolls towards the end fold the floating button's label, towards the start unfold it.
    Connections {
        target: scaffold.scrollView
        property real lastY: 0
        function onContentYChanged() {
            const view = scaffold.scrollView
            const y = view.contentY
            const delta = y - lastY
            lastY = y
            if (!(view.dragging || view.flicking || view.moving) || delta === 0)
                return
            privy.fabExtended = delta < 0
        }
    }

    // Background: transparent in the narrow look, on the glass background (one is added when no
    // ancestor draws it).
    Loader {
        anchors.fill: parent
        active: scaffold.mobile && !hasGlassAncestor()
        sourceComponent: MobileGlassBackground {}
        function hasGlassAncestor() {
            for (let p = scaffold.parent; p; p = p.parent) {
                if (p.isMobileGlassBackground === true)
                    return true
            }
            return false
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: !scaffold.mobile
        color: Theme.background
    }

    // While searching, a back request first leaves search mode and keeps the page.
    Loader {
        active: privy.searching
        sourceComponent: Item {
            CommonPopScope {
                popDecision: () => {
                    if (!privy.searching)
                        return true
                    scaffold.handleExitSearching()
                    return false
                }
            }
            SystemBackBlock {}
        }
    }

    Item {
        id: bar
        z: 2
        width: parent.width
        height: scaffold.mobile ? 76 : 56

        Loader {
            anchors.fill: parent
            active: scaffold.appBar !== null
            sourceComponent: scaffold.appBar
        }

        Rectangle {
            id: ownBar
            anchors.fill: parent
            visible: scaffold.appBar === null
            color: scaffold.mobile ? "transparent"
                   : privy.searching ? (Theme.dark ? "#212121" : "white") : Theme.surface

            Item {
                id: leading
                x: 0
                width: visible ? (scaffold.mobile ? 76 : 56) : 0
                height: parent.height
                visible: privy.searching || scaffold.hasBackAction || autoBack
                readonly property bool autoBack: !scaffold.hasBackAction
                                                 && Navigator.canPop(scaffold)

                function press() {
                    if (privy.searching)
                        scaffold.handleExitSearching()
                    else if (scaffold.hasBackAction)
                        scaffold.backAction()
                    else
                        Navigator.maybePop(scaffold)
                }

                IconButton {
                    objectName: "scaffoldBack"
                    visible: !scaffold.mobile
                    anchors.centerIn: parent
                    iconName: "arrow_back"
                    toolTip: L10n.back
                    iconColor: privy.searching ? "#9E9E9E" : Theme.onSurfaceVariant
                    onClicked: leading.press()
                }
                MobileSquareIconButton {
                    objectName: "scaffoldMobileBack"
                    visible: scaffold.mobile
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "arrow_back"
                    toolTip: L10n.back
                    iconSize: 27
                    onClicked: leading.press()
                }
            }

            // A title too long for the bar (a Russian one on a narrow window) shows whole in its
            // tooltip.
            TooltipText {
                id: titleText
                textFormat: Text.PlainText
                objectName: "scaffoldTitle"
                visible: !privy.searching && scaffold.titleDelegate === null
                readonly property bool centred: scaffold.mobile && scaffold.hasBackAction
                anchors.verticalCenter: parent.verticalCenter
                x: centred ? (parent.width - width) / 2
                           : leading.width > 0 ? leading.width : 16
                width: Math.max(0, Math.min(implicitWidth, centred
                                            ? parent.width - 2 * Math.max(leading.width, actionBox.width)
                                            : parent.width - x - actionBox.width - 8))
                text: scaffold.title
                color: Theme.onSurface
                font.family: scaffold.mobile ? Theme.headlineSmall.family : Theme.titleLarge.family
                font.pixelSize: scaffold.mobile ? Theme.headlineSmall.pixelSize : Theme.titleLarge.pixelSize
                font.weight: scaffold.mobile ? Font.ExtraBold : Theme.titleLarge.weight
                font.letterSpacing: scaffold.mobile ? -0.5 : Theme.titleLarge.letterSpacing
            }

            Loader {
                active: scaffold.titleDelegate !== null
                visible: !privy.searching
                sourceComponent: scaffold.titleDelegate
                anchors.verticalCenter: parent.verticalCenter
                x: leading.width > 0 ? leading.width : 16
                width: Math.max(0, parent.width - x - actionBox.width - 8)
            }

            TextField {
                id: searchField
                objectName: "scaffoldSearch"
                Accessible.name: placeholderText
                visible: privy.searching
                anchors.verticalCenter: parent.verticalCenter
                x: leading.width
                width: parent.width - x - actionBox.width - 8
                placeholderText: L10n.search
                font: Theme.titleLarge
                color: Theme.onSurface
                background: Item {}
                TextInputLimits.limit: 256
                onTextEdited: privy.search(text)
                onVisibleChanged: if (visible) forceActiveFocus()
                Keys.onEscapePressed: scaffold.handleExitSearching()
            }

            Item {
                id: actionBox
                anchors.right: parent.right
                height: parent.height
                width: actionRow.width

                // The buttons the bar shows: search (when the page asks for it) and the page's
                // actions, or only close while searching.
                readonly property var shown: {
                    if (privy.searching)
                        return [scaffold.closeButton]
                    const list = []
                    if (privy.hasSearch && scaffold.searchState.autoAddSearch === true)
                        list.push(scaffold.searchButton)
                    for (let i = 0; i < scaffold.actions.length; ++i)
                        list.push(scaffold.actions[i])
                    return list
                }

                ActionRow {
                    id: actionRow
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    glass: scaffold.mobile
                    items: actionBox.shown
                }
            }
        }

        // Over the bar's bottom edge while the page loads.
        ProgressBar {
            objectName: "scaffoldProgress"
            visible: scaffold.isLoading
            indeterminate: true
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }

    // The bar's own buttons; the action row shows them.
    property Item searchButton: IconButton {
        objectName: "scaffoldSearchButton"
        iconName: "search"
        toolTip: L10n.search
        onClicked: scaffold.enterSearch()
    }
    // Named by what a press does: it empties a field that holds text, else it leaves search mode.
    property Item closeButton: IconButton {
        objectName: "scaffoldClose"
        iconName: "close"
        toolTip: searchField.text.length > 0 ? L10n.clear : L10n.close
        iconColor: "#9E9E9E"
        onClicked: scaffold.handleClear()
    }

    Column {
        id: column
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        // The keyword chips; nothing (zero high) without keywords.
        Item {
            id: keywordArea
            objectName: "scaffoldKeywords"
            width: parent.width
            height: privy.keywords.length > 0 ? keywordFlow.height + 32 : 0
            visible: privy.keywords.length > 0
            Flow {
                id: keywordFlow
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 8
                Repeater {
                    model: privy.keywords
                    CommonChip {
                        required property string modelData
                        deletable: true
                        text: modelData
                        onTriggered: scaffold.deleteKeyword(modelData)
                    }
                }
            }
        }

        Item {
            id: bodyHolder
            width: parent.width
            height: column.height - keywordArea.height
            clip: true
        }
    }

    Item {
        id: fabSlot
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: childrenRect.width
        height: childrenRect.height
        ScaffoldScope.fabExtended: privy.fabExtended
        data: scaffold.floatingActionButton ? [scaffold.floatingActionButton] : []
    }
}
