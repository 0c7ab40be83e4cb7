import QtQuick
import Lumeri.Kit
import Lumeri.Account

// The support chat: the prepared chat address on the chat's shared web session, as a page of its
// own or (embedded) as the floating panel's content.
HostedWebView {
    objectName: "crispSupportView"
    title: L10n.hostedCustomerService
}
