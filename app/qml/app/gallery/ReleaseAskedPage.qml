import QtQuick
import Lumeri.App
import Lumeri.Kit

// The release found when the user asked for the check: Go to download, or Cancel.
DialogStage {
    dialog: Component { MessageDialog {} }
    dialogProperties: ({
        title: L10n.discoverNewVersion,
        message: "v2.4.0 \n\n- Faster start-up on large profiles \n- The tray follows the theme \n",
        confirmText: L10n.goDownload
    })
}
