import QtQuick
import Lumeri.Kit
import Lumeri.Account

// The support chat: the prepared chat address on the chat's shared web session, as a page of its
// own or (embedded) as the floating panel's content.
HostedWebView {
    id: chat
    objectName: "crispSupportView"
    title: L10n.hostedCustomerService
    windowsSession: SupportChat.windowsSession
    webSession: SupportChat.webSession
    // Only the chat's own pages of the site its address names.
    isAllowedUri: uri => SupportChat.allowsNavigation(uri, chat.initialUri)
}
