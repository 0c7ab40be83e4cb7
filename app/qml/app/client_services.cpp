/*
 * Passes requests from the system action and the application root on to whatever window, tray,
 * view, session or link channel exists at that moment. Both classes hold a reference to the
 * owner's unique_ptr rather than to the object behind it, so they can be built before that object
 * and notice when it appears or goes. The owner's pointers must therefore outlive them. Window and
 * tray calls do nothing when their piece is absent.
 */
#include "client_services.h"

#include "account/access_prompt.h"
#include "common/async/future.h"
#include "controller/desktop_chain.h"
#include "controller/desktop_services.h"
#include "controller/global_state.h"
#include "controller/hosted_update_dialog.h"
#include "desktop/tray.h"
#include "desktop/window.h"
#include "hosted/session/hosted_session_controller.h"
#include "support/crisp_support_controller.h"

#include <QQuickItem>
#include <QQuickView>

namespace app {

namespace {

const QUrl kLinkConfirmDialog(QStringLiteral("qrc:/qt/qml/Lumeri/App/LinkConfirmDialog.qml"));

} // namespace

// --- window and tray ---

void ChainWindowControl::destroyTray() {
    if (m_chain && m_chain->tray()) {
        m_chain->tray()->destroy();
    }
}

void ChainWindowControl::updateTray() {
    if (m_chain && m_chain->tray()) {
        m_chain->tray()->update();
    }
}

// Closing only hides the window, so showWindow() can bring it back; the task is already finished
// when it returns.
QCoro::Task<void> ChainWindowControl::closeWindow() {
    hideWindow();
    co_return;
}

void ChainWindowControl::showWindow() {
    if (m_chain && m_chain->window()) {
        m_chain->window()->show();
    }
}

void ChainWindowControl::hideWindow() {
    if (m_chain && m_chain->window()) {
        m_chain->window()->hide();
    }
}

std::optional<bool> ChainWindowControl::isWindowVisible() {
    if (m_chain && m_chain->window()) {
        return m_chain->window()->isVisible();
    }
    // No window at all is kept apart from a hidden one, which gives false.
    return std::nullopt;
}

void ChainWindowControl::back() {
    hideWindow();
}

// --- the root's screens ---

bool ClientRootScreens::navigatorReady() {
    // rootObject() is null until the view's QML has loaded, hence the check before the search.
    // findChild() matches the objectName set in QML, so renaming it there keeps this false.
    return m_view && m_view->rootObject() &&
           m_view->rootObject()->findChild<QObject*>(QStringLiteral("navigator")) != nullptr;
}

void ClientRootScreens::notify(const QString& text) {
    globalState().showNotifier(text);
}

QCoro::Task<void> ClientRootScreens::showUpdateDialog(HostedClientUpdateResult result) {
    auto showing =
        showHostedClientUpdateDialog(globalState().packageInfo().version, std::move(result));
    co_await std::move(showing);
}

QCoro::Task<void> ClientRootScreens::showAccessPrompt(HostedServiceAccessStatus status) {
    auto prompting = account::presentServiceAccessPrompt(status);
    co_await std::move(prompting);
}

QCoro::Task<bool> ClientRootScreens::confirmInstallConfig(QString url) {
    auto asked = globalState().showCommonDialog(kLinkConfirmDialog, {{QStringLiteral("url"), url}});
    const std::optional<QVariant> answer = co_await std::move(asked);
    // A dismissed dialog gives no value and counts as a refusal; only an answer that converts to
    // true confirms.
    co_return answer && answer->toBool();
}

// The support chat: the signed-in user's data for its page, and its one web session closed at
// shutdown (only when something opened the chat).
void ClientRootScreens::syncSupportChatUser() {
    if (std::shared_ptr<HostedSessionController> session = hostedSession()) {
        runUnawaited(crispSupportController().syncHostedUser(*session));
    }
}

QCoro::Task<void> ClientRootScreens::closeSupportChat() {
    if (crispSupportControllerMade()) {
        auto closing = crispSupportController().close();
        co_await std::move(closing);
    }
}

void ClientRootScreens::listenLinks(std::function<void(QString)> callback) {
    // Without a channel the callback is dropped, not kept for later.
    if (LinkChannel* channel = processLinkChannel()) {
        channel->links().initAppLinksListen(
            [callback = std::move(callback)](const QString& url) { callback(url); });
    }
}

void ClientRootScreens::stopLinks() {
    if (LinkChannel* channel = processLinkChannel()) {
        channel->links().destroy();
    }
}

} // namespace app
