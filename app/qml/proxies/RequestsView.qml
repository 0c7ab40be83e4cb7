import QtQuick
import Lumeri.Kit
import Lumeri.Proxies

// The requests the core reported, newest at the top; a search and keyword chips narrow them.
CommonScaffold {
    id: scaffold

    property RequestsPageState page: RequestsPageState {}

    title: L10n.requests
    searchState: ({onSearch: text => scaffold.page.search(text), autoAddSearch: true,
                   query: undefined})
    onKeywordsUpdate: keywords => page.setKeywords(keywords)
    floatingActionButton: AutoScrollButton { page: scaffold.page }

    NullStatus {
        anchors.fill: parent
        visible: list.count === 0
        label: L10n.nullTip(L10n.requests)
        illustration: Component { DataEmptyIllustration {} }
    }
    AutoScrollList {
        id: list
        anchors.fill: parent
        visible: count > 0
        page: scaffold.page
        model: scaffold.page.model
        delegate: TrackerInfoItem {
            width: list.width
            rows: scaffold.page.model
            detailTitle: L10n.details(L10n.request)
            onKeywordTapped: keyword => scaffold.addKeyword(keyword)
        }
    }
}
