import QtQuick
import Lumeri.App

// A guarded run's failure as the message dialog shows it: the text as it stands, markup and all.
DialogStage {
    dialog: Component { MessageDialog {} }
    dialogProperties: ({
        title: "Update profile",
        message: "无法连接服务器，请检查网络后重试\n<b>Server said:</b> <img src=\"https://example.com/x.png\">"
    })
}
