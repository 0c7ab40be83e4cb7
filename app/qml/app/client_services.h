#pragma once

// The controller's interfaces as the running client implements them over its window, tray and
// screens: the system action's window and tray, and the application root's screens (navigator,
// notices, prompts, the support chat and deep links).

#include "controller/root_services.h"
#include "controller/system_action.h"

#include <memory>

class QQuickView;

namespace app {

class DesktopChain;

// The desktop chain's window and tray; nothing while the chain is not there.
class ChainWindowControl final : public SystemWindowControl {
public:
    explicit ChainWindowControl(const std::unique_ptr<DesktopChain>& chain)
        : m_chain(chain) {}

    void destroyTray() override;
    void updateTray() override;
    QCoro::Task<void> closeWindow() override;
    void showWindow() override;
    void hideWindow() override;
    std::optional<bool> isWindowVisible() override;
    void back() override;

private:
    const std::unique_ptr<DesktopChain>& m_chain;
};

class ClientRootScreens final : public RootScreens {
public:
    explicit ClientRootScreens(const std::unique_ptr<QQuickView>& view)
        : m_view(view) {}

    bool navigatorReady() override;
    void notify(const QString& text) override;
    QCoro::Task<void> showUpdateDialog(HostedClientUpdateResult result) override;
    QCoro::Task<void> showAccessPrompt(HostedServiceAccessStatus status) override;
    QCoro::Task<bool> confirmInstallConfig(QString url) override;
    void syncSupportChatUser() override;
    QCoro::Task<void> closeSupportChat() override;
    void listenLinks(std::function<void(QString)> callback) override;
    void stopLinks() override;

private:
    const std::unique_ptr<QQuickView>& m_view;
};

} // namespace app
