import QtQuick
import Lumeri.App

DialogStage {
    dialog: Component { UpdatingMessagesDialog {} }
    dialogProperties: ({messages: [
        {label: "Work", message: "网络请求超时，请检查网络后重试"},
        {label: "Home provider", message: "无法连接服务器，请检查网络后重试"}
    ]})
}
