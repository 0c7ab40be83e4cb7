import QtQuick
import QtQuick.Controls
import Lumeri.Kit
import Lumeri.Account

// An outside https page of the hosted screens: a spinner while the view starts, the page, or the
// error view with retry and the default browser. It shows the page on the web session it is given
// (the support chat's, for the chat), or on one of its own when given none, and allows an address
// that is https and passes the caller's rule (isAllowedUri, a function of an address text), if
// any. Where the build has a web engine the page is drawn here (the session's one page item,
// placed in pageHost); otherwise it opens in the default browser and the element says so. It
// reports itself shown while its page is the top route and the window is visible and not
// minimised.
Item {
    id: root

    property string title
    property url initialUri
    property bool embedded: false
    property QtObject windowsSession: null
    property QtObject webSession: null
    property var isAllowedUri

    HostedWebViewState {
        id: web
        windowsSession: root.windowsSession
        webSession: root.webSession
        isAllowedUri: root.isAllowedUri
        initialUri: root.initialUri
        visibleToUser: root.routeActive && root.foreground
        pageHost: pageHost
    }
    readonly property alias view: web

    // Looked up again when the element is placed (a pushed page gets its route then).
    readonly property var route: root.parent ? Navigator.routeOf(root) : null
    readonly property bool routeActive: !route || !route.stack || route.stack.currentRoute === route
    readonly property bool foreground: Window.window !== null && Window.window.visible
                                       && Window.window.visibility !== Window.Minimized

    MobileGlassBackground {
        anchors.fill: parent
        visible: !root.embedded
    }

    Column {
        id: frame
        anchors.fill: parent

        MobilePageHeader {
            visible: !root.embedded
            width: parent.width
            title: root.title
            showBack: Navigator.canPop(root)
            onBack: web.canGoBack ? web.goBack() : Navigator.maybePop(root)
            MobileSquareIconButton {
                objectName: "hosted-web-view-refresh"
                visible: web.initialized
                iconName: "refresh"
                toolTip: L10n.update
                onClicked: web.retry()
            }
        }

        Item {
            id: body
            width: parent.width
            height: frame.height - (root.embedded ? 0 : y)

            Item {
                id: pageHost
                objectName: "hosted-web-view-page"
                anchors.fill: parent
                visible: web.shown === "page"
                clip: true
            }

            CommonCircleLoading {
                objectName: "hosted-web-view-starting"
                anchors.centerIn: parent
                visible: web.shown === "spinner"
            }

            ProgressBar {
                objectName: "hosted-web-view-progress"
                width: parent.width
                visible: web.shown === "page" && web.loading
                indeterminate: true
            }

            MobileGlassCard {
                objectName: web.shown === "error" ? "hosted-web-view-error" : "hosted-web-view-browser"
                visible: web.shown === "error" || web.shown === "browser"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 440)
                padding: 24
                radius: 25
                Column {
                    width: parent.width
                    spacing: 0
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: web.shown === "error" ? "web_asset_off" : "open_in_browser"
                        size: 48
                        color: web.shown === "error" ? Theme.error : Theme.primary
                    }
                    Item { width: 1; height: 16 }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: web.shown === "error" ? L10n.hostedEmbeddedLoadFailed : L10n.hostedOpenedInBrowser
                        font: Theme.titleMedium
                        color: Theme.onSurface
                    }
                    Item { width: 1; height: 8 }
                    Text {
                        objectName: "hosted-web-view-detail"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: web.shown === "error" ? web.errorDetail
                            : (L10n.localeName, L10n.hostedOpenedInBrowserHint(web.host))
                        font: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                    Item { width: 1; height: 18 }
                    Flow {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width, retry.implicitWidth + open.implicitWidth + 10)
                        spacing: 10
                        OutlinedButton {
                            id: retry
                            objectName: "hosted-web-view-retry"
                            visible: web.shown === "error"
                            iconName: "refresh"
                            text: L10n.hostedRetry
                            onClicked: web.retry()
                        }
                        FilledButton {
                            id: open
                            objectName: "hosted-web-view-open-browser"
                            iconName: "open_in_browser"
                            text: L10n.hostedOpenInDefaultBrowser
                            onClicked: web.openInDefaultBrowser()
                        }
                    }
                }
            }
        }
    }
}
