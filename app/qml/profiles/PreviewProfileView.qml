import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// The configuration the apply would hand to the core for one profile, read-only; loading until
// it has been generated (after the page's first frame).
EditorPage {
    id: page
    objectName: "previewProfileView"

    property string profileId
    readonly property PreviewState preview: PreviewState { profileId: page.profileId }

    title: preview.label
    content: preview.text
    languages: ["yaml"]
    titleEditable: false
    supportRemoteDownload: false

    Component.onCompleted: Qt.callLater(() => page.preview.load())
}
