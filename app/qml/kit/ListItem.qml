import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls as QQC
import QtQuick.Controls.Material.impl
import QtQuick.Window
import Lumeri.Kit

// The one settings row: leading element, title, subtitle and trailing element, with what a tap
// does fixed by its delegate (Delegate, OpenDelegate, OptionsDelegate, SwitchDelegate,
// RadioDelegate, InputDelegate). The row keeps no state: screens hand it the current value and
// store what the delegate's signal brings.
T.AbstractButton {
    id: row
    // This Qt's buttons offer a screen reader a press that does nothing: a press is a click.
    Accessible.onPressAction: if (row.enabled) row.clicked()

    property Item leading
    property string title
    property Item titleItem
    property string subtitle
    property Item subtitleItem
    property Item trailing
    property real horizontalTitleGap: 16
    property real minVerticalPadding: 12
    property real minTileHeight: 0
    // Title and subtitle against the leading and trailing elements: centred (default) or top.
    property bool titleAtTop: false
    property Delegate delegate: Delegate {}
    // The plain delegate's rows react to taps only when tappable (they emit `tapped`).
    property bool tappable: false
    signal tapped()

    readonly property string kind: delegate ? delegate.kind : "plain"
    readonly property bool reactive: kind === "plain" ? tappable : true

    leftPadding: 16
    rightPadding: 16
    topPadding: minVerticalPadding
    bottomPadding: minVerticalPadding
    hoverEnabled: reactive
    focusPolicy: reactive ? Qt.StrongFocus : Qt.NoFocus
    implicitWidth: leftPadding + rightPadding + contentRow.implicitWidth
    implicitHeight: Math.max(minTileHeight, hasSubtitle ? 72 : 56,
                             topPadding + bottomPadding + contentRow.implicitHeight)
    readonly property bool hasSubtitle: subtitle.length > 0 || subtitleItem !== null

    // One control to a screen reader: the row by its title, a switch or a choice with its state,
    // a button when a tap does something, else a line of text.
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.role: kind === "switch" ? Accessible.CheckBox
                   : kind === "radio" ? Accessible.RadioButton
                   : reactive ? Accessible.Button : Accessible.StaticText
    Accessible.checkable: kind === "switch" || kind === "radio"
    Accessible.checked: kind === "switch" ? (delegate as SwitchDelegate).value === true
                      : kind === "radio" ? (delegate as RadioDelegate).checked === true : false

    onClicked: {
        if (!reactive)
            return
        switch (kind) {
        case "plain": row.tapped(); break
        case "switch": {
            const toggle = delegate as SwitchDelegate
            toggle.changed(!toggle.value)
            break
        }
        case "radio": delegate.tap(); break
        case "options": openOptions(); break
        case "input": openInput(); break
        case "open": openPage(); break
        }
    }

    function openOptions() {
        const d = delegate
        Navigator.showDialog(row, Navigator.kitComponent("OptionsDialog"), {title: d.title, options: d.options,
                                                  value: d.value, textBuilder: d.textBuilder})
            .then(value => d.changed(value))
    }

    function openInput() {
        const d = delegate
        Navigator.showDialog(row, Navigator.kitComponent("InputDialog"), {
            title: d.title, value: d.value, suffixText: d.suffixText, resetValue: d.resetValue,
            validator: d.validator, maxLength: d.maxLength, digitsOnly: d.digitsOnly,
            inputMethodHints: d.inputMethodHints
        }).then(value => d.changed(value))
    }

    // In the mobile view the row grows into the page; elsewhere the page opens beside the
    // content (or as a page with forcePage).
    function openPage() {
        const d = delegate
        if (!d.page)
            return
        const opened = KitLayout.isMobileView(row)
            ? Navigator.openContainer(row, d.page, d.pageProperties)
            : Navigator.showExtend(row, d.page, d.pageProperties,
                                   {maxWidth: d.maxWidth, blur: d.blur, forcePage: d.forcePage})
        opened.then(result => d.changed(result))
    }

    // By URL, when first needed: OptionsDialog is made of ListItems, so naming its type here
    // would make the two files import each other.
    contentItem: Item {
        implicitWidth: contentRow.implicitWidth
        implicitHeight: contentRow.implicitHeight

        Row {
            id: contentRow
            width: parent.width
            anchors.verticalCenter: row.titleAtTop ? undefined : parent.verticalCenter
            spacing: 0

            Row {
                id: leadingBox
                anchors.verticalCenter: parent.verticalCenter
                rightPadding: children.length > 0 ? row.horizontalTitleGap : 0
                children: row.kind === "radio" ? [radioMark]
                      : row.leading ? [row.leading] : []
            }
            Column {
                id: texts
                width: parent.width - leadingBox.width - trailingBox.width
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    textFormat: Text.PlainText
                    visible: row.titleItem === null
                    width: parent.width
                    text: row.title
                    font: Theme.bodyLarge
                    color: row.enabled ? Theme.onSurface : Theme.alpha(Theme.onSurface, 0.38)
                    wrapMode: Text.Wrap
                }
                Item {
                    visible: row.titleItem !== null
                    width: parent.width
                    height: childrenRect.height
                    children: row.titleItem ? [row.titleItem] : []
                }
                Text {
                    textFormat: Text.PlainText
                    visible: row.subtitle.length > 0 && row.subtitleItem === null
                    width: parent.width
                    text: row.subtitle
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
                Item {
                    visible: row.subtitleItem !== null
                    width: parent.width
                    height: childrenRect.height
                    children: row.subtitleItem ? [row.subtitleItem] : []
                }
            }
            Row {
                id: trailingBox
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: children.length > 0 ? 16 : 0
                children: row.kind === "switch" ? [switchControl]
                      : row.trailing ? [row.trailing] : []
            }
        }
    }

    // The delegates' own controls, shown on their side of the row.
    readonly property Item radioMark: QQC.RadioButton {
            id: radioMark
            objectName: "radioMark"
            padding: 0
            Accessible.ignored: true
            checked: row.kind === "radio" && (row.delegate as RadioDelegate).checked
            // Toggleable: a tap on the chosen mark reports no value.
            onClicked: {
                const wasChecked = row.delegate.checked
                checked = Qt.binding(() => row.kind === "radio" && row.delegate.checked)
                row.delegate.markToggled(!wasChecked)
            }
        }
    readonly property Item switchControl: QQC.Switch {
            id: switchControl
            objectName: "rowSwitch"
            Accessible.ignored: true
            checked: row.kind === "switch" && (row.delegate as SwitchDelegate).value
            onClicked: {
                const asked = checked
                checked = Qt.binding(() => row.kind === "switch" && row.delegate.value)
                row.delegate.changed(asked)
            }
        }

    background: Rectangle {
        color: "transparent"
        Rectangle {
            anchors.fill: parent
            color: Theme.onSurface
            opacity: !row.reactive ? 0 : row.down ? 0.1 : row.hovered ? 0.08 : 0
        }
        Ripple {
            visible: row.reactive
            width: parent.width
            height: parent.height
            pressed: row.pressed
            anchor: row
            active: row.down
            color: Theme.alpha(Theme.onSurface, 0.12)
        }
    }
}
