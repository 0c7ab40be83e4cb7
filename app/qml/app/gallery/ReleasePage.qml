import QtQuick
import Lumeri.App
import Lumeri.Kit

// The release found by the start-up check: its tag and notes as the client builds the text
// (plain, so markup in a note stays as typed), Go to download, or Don't remind again.
DialogStage {
    dialog: Component { MessageDialog {} }
    dialogProperties: ({
        title: L10n.discoverNewVersion,
        message: "v2.4.0 \n\n- Faster start-up on large profiles \n- The tray follows the theme \n"
                 + "- Notes such as <b>bold</b> or <img src=\"https://example.com/x.png\"> show as typed \n",
        confirmText: L10n.goDownload,
        cancelText: L10n.noLongerRemind
    })
}
