import QtQuick
import Lumeri.Kit
import Lumeri.Proxies

// The display settings of the proxies page, one section per field: a row of option cards each,
// the current value selected. A tap stores the field at once (nothing when it is already the
// value); the icon-style section is there only for the list layout.
AdaptiveSheetScaffold {
    id: sheet

    required property ProxiesPageState page

    title: L10n.settings

    // Field values in section order (StyleField).
    readonly property var values: [page.tabLayout ? 0 : 1, page.sortType, page.columnsLayout,
                                   page.cardType, page.iconStyle]
    readonly property var sections: {
        L10n.localeName
        return [
            {title: L10n.style, cards: [
                {icon: "view_carousel", label: L10n.byName("tab")},
                {icon: "view_list", label: L10n.byName("list")}]},
            {title: L10n.sort, cards: [
                {icon: "sort", label: L10n.defaultText},
                {icon: "network_ping", label: L10n.delay},
                {icon: "sort_by_alpha", label: L10n.name}]},
            {title: L10n.layout, cards: [
                {label: L10n.loose}, {label: L10n.standard}, {label: L10n.tight}]},
            {title: L10n.size, cards: [
                {label: L10n.byName("expand")}, {label: L10n.byName("shrink")},
                {label: L10n.byName("min")}]},
            {title: L10n.iconStyle, listOnly: true, cards: [
                {label: L10n.none}, {label: L10n.standard}, {label: L10n.onlyIcon}]}
        ]
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: flick.width

            Repeater {
                model: sheet.sections
                Column {
                    id: styleSection
                    required property var modelData
                    required property int index
                    objectName: "styleSection"
                    width: column.width
                    visible: !modelData.listOnly || !sheet.page.tabLayout

                    ListHeader {
                        width: parent.width
                        title: styleSection.modelData.title
                        topPadding: styleSection.index === 0 ? Theme.mAp(16) : Theme.mAp(24)
                    }
                    Flickable {
                        width: parent.width
                        height: cards.height
                        contentWidth: cards.width + 32
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true

                        Row {
                            id: cards
                            x: 16
                            spacing: 16
                            Repeater {
                                model: styleSection.modelData.cards
                                Loader {
                                    id: cardLoader
                                    required property var modelData
                                    required property int index
                                    readonly property int field: styleSection.index
                                    readonly property bool selected:
                                        sheet.values[styleSection.index] === index
                                    sourceComponent: modelData.icon ? infoCard : textCard
                                    Component {
                                        id: infoCard
                                        SettingInfoCard {
                                            objectName: "styleCard"
                                            label: cardLoader.modelData.label
                                            iconName: cardLoader.modelData.icon
                                            isSelected: cardLoader.selected
                                            onClicked: sheet.page.setStyleField(cardLoader.field,
                                                                                cardLoader.index)
                                        }
                                    }
                                    Component {
                                        id: textCard
                                        SettingTextCard {
                                            objectName: "styleCard"
                                            label: cardLoader.modelData.label
                                            isSelected: cardLoader.selected
                                            onClicked: sheet.page.setStyleField(cardLoader.field,
                                                                                cardLoader.index)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
