import QtQuick
import Lumeri.App

// A message that only informs: the confirm button alone.
DialogStage {
    dialog: Component { MessageDialog {} }
    dialogProperties: ({message: "The cache is corrupt. Do you want to clear it?", cancelable: false})
}
