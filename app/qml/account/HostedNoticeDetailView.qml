import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Lumeri.Kit

// One announcement in full, as it was when it was opened: title, publication time, tags, the
// image (https only, decoded at the card's width; nothing when it fails) and the plain text.
Item {
    id: root
    objectName: "hostedNoticeDetailView"

    required property string title
    // When it was published; empty when unknown.
    required property string time
    required property list<string> tags
    // An https address, or empty.
    required property string imageUrl
    required property string body

    MobileGlassBackground { anchors.fill: parent }

    Column {
        id: frame
        anchors.fill: parent
        spacing: 8

        MobilePageHeader {
            width: parent.width
            title: L10n.hostedNoticeDetails
            showBack: Navigator.canPop(root)
            onBack: Navigator.maybePop(root)
        }

        Flickable {
            width: parent.width
            height: frame.height - y
            contentHeight: card.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: CommonScrollBar {}

            MobileGlassCard {
                id: card
                y: 8
                width: Math.min(parent.width, 792) - 32
                x: (parent.width - width) / 2
                padding: 20
                Column {
                    id: content
                    width: parent.width
                    spacing: 12

                    TextEdit {
                        objectName: "hosted-notice-title"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: root.title
                        font: Theme.toBold(Theme.titleLarge)
                        color: Theme.onSurface
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "hosted-notice-published"
                        visible: root.time.length > 0
                        text: L10n.hostedPublishedAt + ": " + root.time
                        font: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                    Flow {
                        objectName: "hosted-notice-tags"
                        width: parent.width
                        visible: root.tags.length > 0
                        spacing: 8
                        Repeater {
                            model: root.tags
                            Rectangle {
                                required property string modelData
                                width: tag.implicitWidth + 20
                                height: tag.implicitHeight + 8
                                radius: height / 2
                                color: Theme.alpha(Theme.primary, 0.1)
                                Text {
                                    id: tag
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: parent.modelData
                                    font: Theme.labelMedium
                                    color: Theme.primary
                                }
                            }
                        }
                    }
                    Item {
                        objectName: "hosted-notice-image"
                        width: parent.width
                        height: image.status === Image.Ready ? width * 9 / 16 : 0
                        visible: root.imageUrl.length > 0 && image.status === Image.Ready
                        Image {
                            id: image
                            anchors.fill: parent
                            source: root.imageUrl
                            sourceSize.width: Math.ceil(parent.width)
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            visible: false
                        }
                        Rectangle {
                            id: mask
                            anchors.fill: parent
                            radius: 16
                            visible: false
                        }
                        OpacityMask {
                            anchors.fill: parent
                            source: image
                            maskSource: mask
                            visible: image.status === Image.Ready
                        }
                    }
                    TextEdit {
                        objectName: "hosted-notice-content"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: root.body
                        font: Theme.bodyLarge
                        color: Theme.onSurface
                    }
                }
            }
        }
    }
}
