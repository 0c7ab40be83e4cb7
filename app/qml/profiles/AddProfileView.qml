pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit
import Lumeri.Profiles

// The three ways to a new profile: a QR code in a picture, a file, or a link typed into a dialog.
// The profile commands close the sheet and show the profiles page while they work.
AdaptiveSheetScaffold {
    id: view
    objectName: "addProfileView"

    property ProfilesPageState page

    title: L10n.addProfile
    implicitHeight: rows.implicitHeight + 100

    function askUrl() {
        Navigator.showDialog(view, Navigator.kitComponent("InputDialog"), {
            title: L10n.importFromURL,
            labelText: L10n.url,
            value: "",
            maxLength: 2048,
            validateOnInteraction: false,
            validator: text => view.page.urlError(text)
        }).then(url => {
            if (typeof url === "string")
                view.page.addFromUrl(url)
        })
    }

    Column {
        id: rows
        x: 16
        y: 16
        width: parent.width - 32
        Repeater {
            model: [
                {key: "qrcode", icon: "qr_code", title: L10n.qrcode, desc: L10n.qrcodeDesc},
                {key: "file", icon: "upload_file", title: L10n.file, desc: L10n.fileDesc},
                {key: "url", icon: "cloud_download", title: L10n.url, desc: L10n.urlDesc}
            ]
            DecorationListItem {
                id: row
                required property var modelData
                required property int index
                objectName: "addProfile_" + modelData.key
                width: rows.width
                ItemPosition.position: KitLayout.itemPosition(index, 3)
                pressable: true
                title: modelData.title
                subtitle: modelData.desc
                leading: Icon {
                    name: row.modelData.icon
                    size: 24
                    color: Theme.onSurfaceVariant
                }
                onActivated: {
                    if (modelData.key === "qrcode")
                        view.page.addFromQrCode()
                    else if (modelData.key === "file")
                        view.page.addFromFile()
                    else
                        view.askUrl()
                }
            }
        }
    }
}
