import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// The code editor's search panel over a CodeSearch: the pattern field with its case and
// regular-expression toggles, the n/m counter, previous, next and close. One row on the
// desktop (60 high), two in mobile view (112); nothing while find mode is off.
Item {
    id: panel

    required property CodeSearch search
    property bool mobile: false
    readonly property alias field: field

    signal closeRequested()

    visible: search.active
    height: search.active ? (mobile ? 112 : 60) : 0
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.surfaceContainer
    }

    component Toggle: Rectangle {
        id: toggle
        property string label
        property string toolTip
        property bool on: false
        signal toggled()
        Accessible.role: Accessible.CheckBox
        Accessible.name: toolTip
        Accessible.checkable: true
        Accessible.checked: on
        Accessible.onPressAction: toggled()
        Accessible.onToggleAction: toggled()
        width: 28
        height: 28
        radius: 6
        color: on ? Theme.primary : "transparent"
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: toggle.label
            font.family: EditorTools.monospaceFamily()
            font.pixelSize: 13
            font.bold: true
            color: toggle.on ? Theme.onPrimary : Theme.onSurfaceVariant
        }
        TapHandler {
            onTapped: toggle.toggled()
        }
    }

    Item {
        id: input
        width: panel.mobile ? panel.width - 32 : Math.min(360, panel.width - buttons.width - 140)
        height: Theme.bodyMedium.pixelSize * 1.5 + 16
        x: 16
        y: panel.mobile ? controls.y + controls.height + 12 : (60 - 8 - height) / 2 + 4

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: "transparent"
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Theme.primary : Theme.outline
        }
        TextField {
            id: field
            objectName: "findField"
            Accessible.name: placeholderText
            anchors.left: parent.left
            anchors.right: toggles.left
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 10
            rightPadding: 4
            topPadding: 0
            bottomPadding: 0
            background: null
            font: Theme.bodyMedium
            color: Theme.onSurface
            placeholderText: L10n.search
            maximumLength: 256
            selectByMouse: true
            text: panel.search.pattern
            onTextEdited: panel.search.pattern = text
            // Enter moves to the next match and keeps the focus here.
            function nextOnEnter(event) {
                if (panel.search.hasResult)
                    panel.search.next()
                event.accepted = true
            }
            Keys.onReturnPressed: event => nextOnEnter(event)
            Keys.onEnterPressed: event => nextOnEnter(event)
            Keys.onEscapePressed: panel.closeRequested()
        }
        Row {
            id: toggles
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Toggle {
                objectName: "findCase"
                label: "Aa"
                toolTip: L10n.matchCase
                on: panel.search.caseSensitive
                onToggled: panel.search.caseSensitive = !panel.search.caseSensitive
            }
            Toggle {
                objectName: "findRegex"
                label: ".*"
                toolTip: L10n.useRegex
                on: panel.search.regex
                onToggled: panel.search.regex = !panel.search.regex
            }
        }
    }

    Item {
        id: controls
        x: panel.mobile ? 16 : input.x + input.width + 12
        y: panel.mobile ? 8 : (60 - 8 - height) / 2 + 4
        width: panel.width - x - 8
        height: 40

        Text {
            textFormat: Text.PlainText
            objectName: "findCounter"
            anchors.verticalCenter: parent.verticalCenter
            text: {
                void L10n.localeName
                return EditorTools.counterText(panel.search.current, panel.search.count)
            }
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            IconButton {
                objectName: "findPrevious"
                // The pattern field keeps the keyboard.
                focusPolicy: Qt.NoFocus
                iconName: "arrow_upward"
                toolTip: L10n.findPrevious
                enabled: panel.search.hasResult
                onClicked: panel.search.previous()
            }
            IconButton {
                objectName: "findNext"
                // The pattern field keeps the keyboard.
                focusPolicy: Qt.NoFocus
                iconName: "arrow_downward"
                toolTip: L10n.findNext
                enabled: panel.search.hasResult
                onClicked: panel.search.next()
            }
            Item { width: 2; height: 1 }
            IconButton {
                objectName: "findClose"
                iconName: "close"
                toolTip: L10n.close
                onClicked: panel.closeRequested()
            }
        }
    }
}
