import QtQuick
import Lumeri.App

DialogStage {
    dismissible: false
    dialog: Component { DisclaimerDialog {} }
}
