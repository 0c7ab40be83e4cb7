import QtQuick
import Lumeri.App

// An install-config link's question, with a long subscription URL.
DialogStage {
    dialog: Component { LinkConfirmDialog {} }
    dialogProperties: ({url: "https://sub.example.com/api/v1/client/subscribe?token=0123456789abcdef0123456789abcdef"})
}
