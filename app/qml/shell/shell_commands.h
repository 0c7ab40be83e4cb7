#pragma once

// The commands of the application controller and of the client around the shell that the
// shell's buttons and node pages run. The composition root installs the implementation (the
// controller's actions live above the screens' C++); tests install recording ones. Without one a
// command fails with a StateError naming the missing service, which the caller reports like any
// other failure.

#include "hosted/subscription/dashboard_cache.h"
#include "models/clash_config.h"
#include "models/enum/enums.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace app::shell {

class ShellCommands {
public:
    virtual ~ShellCommands() = default;
    // GlobalState.attach: brings the core up once per process.
    virtual QCoro::Task<void> attach() = 0;
    // SetupAction.connectAndVerify: starts and checks that traffic is captured.
    virtual QCoro::Task<void> connectAndVerify() = 0;
    // SetupAction.updateStatus(start, isInit).
    virtual QCoro::Task<void> updateStatus(bool start, bool isInit) = 0;
    // CoreAction.restartCore asking for the proxy to start once the core is back.
    virtual QCoro::Task<void> restartCoreAndStart() = 0;
    // SetupAction.changeMode.
    virtual QCoro::Task<void> changeMode(Mode mode) = 0;
    // SetupAction.changeDesktopRoutingMode: global routes everything through TUN.
    virtual QCoro::Task<void> changeDesktopRoutingMode(Mode mode) = 0;
    // SetupAction.updateMixedPort: none on success, else the controller's failure text.
    virtual QCoro::Task<std::optional<QString>> updateMixedPort(int port) = 0;
    // ThemeAction.toggleBrightness.
    virtual void toggleBrightness() = 0;
    // Sign-out step B: TUN off, really-enabled TUN false, both system-proxy switches off.
    virtual QCoro::Task<void> disableCapture() = 0;
    // Sign-out step C: HostedSessionController.logout.
    virtual QCoro::Task<void> logout() = 0;
    // SystemAction.handleClose: hides the window (minimise on exit) or quits.
    virtual QCoro::Task<void> handleClose() = 0;
    // openCrispSupport: the support chat as a pushed page; false when it could not open.
    virtual QCoro::Task<bool> openSupportChat() = 0;
    // openHostedOfficialWebsite with the guest configuration's app URL.
    virtual QCoro::Task<void> openWebsite() = 0;
    // The sealed diagnostics export: true when saved, false when its save dialog was cancelled.
    virtual QCoro::Task<bool> exportDiagnostics() = 0;

    // The node pages'.
    // The delay test of the proxies, or of one, under the URL (the default one when empty).
    virtual QCoro::Task<void> testDelays(std::vector<Proxy> proxies, QString url) = 0;
    virtual QCoro::Task<void> testProxyDelay(Proxy proxy, QString url) = 0;
    // ProxiesAction::changeProxy at once, then the choice stored with the current profile
    // (ProfilesAction::updateCurrentSelectedMap); nothing is stored when the core refuses.
    virtual QCoro::Task<void> selectProxy(QString group, QString proxy) = 0;
    // ProxiesAction::updateCurrentGroupName.
    virtual void showGroup(QString group) = 0;
    // The hosted node sync with a fresh subscription URL, else the current profile's update;
    // nothing (a success) without either.
    virtual QCoro::Task<void> reloadNodes() = 0;
    // The delays every screen shows, replaced.
    virtual void showDelays(const DashboardDelayMap& delays) = 0;
    // Before the remote configuration arrives, a snapshot's node visibility is put in force.
    virtual void applySnapshotVisibility(const DashboardGroupSnapshot& snapshot) = 0;
    // A notice at the foot of the window.
    virtual void notify(const QString& text) = 0;
    // The compact shell's page.
    virtual void showPage(PageLabel label) = 0;
};

void setShellCommands(std::shared_ptr<ShellCommands> commands);
// The installed commands, or a StateError naming them.
ShellCommands& shellCommands();
// Whether a program installed them: a gallery without them offers no support chat.
bool hasShellCommands();

} // namespace app::shell
