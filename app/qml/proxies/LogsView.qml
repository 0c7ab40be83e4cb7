import QtQuick
import Lumeri.Kit
import Lumeri.Proxies

// The client's and the core's recent log lines, newest at the top, coloured by level; a search
// and level chips narrow them; the bar's action exports the diagnostics.
CommonScaffold {
    id: scaffold

    property LogsPageState page: LogsPageState {}

    title: L10n.logs
    searchState: ({onSearch: text => scaffold.page.search(text), autoAddSearch: true,
                   query: undefined})
    onKeywordsUpdate: keywords => page.setKeywords(keywords)
    actions: page.canExport ? [exportButton] : []
    property Item exportButton: IconButton {
        objectName: "exportLogs"
        iconName: "save_as"
        toolTip: L10n.exportLogs
        onClicked: scaffold.page.exportLogs()
    }
    floatingActionButton: AutoScrollButton { page: scaffold.page }

    NullStatus {
        anchors.fill: parent
        visible: list.count === 0
        label: L10n.nullTip(L10n.logs)
        illustration: Component { LogEmptyIllustration {} }
    }
    AutoScrollList {
        id: list
        anchors.fill: parent
        visible: count > 0
        page: scaffold.page
        model: scaffold.page.model
        delegate: LogItem {
            width: list.width
            onKeywordTapped: keyword => scaffold.addKeyword(keyword)
        }
    }
}
