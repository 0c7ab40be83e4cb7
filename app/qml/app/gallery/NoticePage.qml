import QtQuick
import Lumeri.Kit
import Lumeri.App

// A message that only informs: the confirm button alone.
DialogStage {
    dialog: Component { MessageDialog {} }
    dialogProperties: ({message: L10n.cacheCorrupt, cancelable: false})
}
