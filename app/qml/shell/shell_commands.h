#pragma once

// The commands of the application controller that the shell's buttons run. The application root
// sets them at start-up (the controller's actions live above the screens' C++); tests set
// recording ones. A command that was never set fails with a StateError naming it, which the
// caller reports like any other failure.

#include "models/enum/enums.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace app::shell {

struct ShellCommands {
    // GlobalState.attach: brings the core up once per process.
    std::function<QCoro::Task<void>()> attach;
    // SetupAction.connectAndVerify: starts and checks that traffic is captured.
    std::function<QCoro::Task<void>()> connectAndVerify;
    // SetupAction.updateStatus(start, isInit).
    std::function<QCoro::Task<void>(bool start, bool isInit)> updateStatus;
    // CoreAction.restartCore asking for the proxy to start once the core is back.
    std::function<QCoro::Task<void>()> restartCoreAndStart;
    // SetupAction.changeMode.
    std::function<QCoro::Task<void>(Mode mode)> changeMode;
    // SetupAction.changeDesktopRoutingMode: global routes everything through TUN.
    std::function<QCoro::Task<void>(Mode mode)> changeDesktopRoutingMode;
    // SetupAction.updateMixedPort: none on success, else the controller's failure text.
    std::function<QCoro::Task<std::optional<QString>>(int port)> updateMixedPort;
    // ThemeAction.toggleBrightness.
    std::function<void()> toggleBrightness;
    // Sign-out step B: TUN off, really-enabled TUN false, both system-proxy switches off.
    std::function<QCoro::Task<void>()> disableCapture;
    // Sign-out step C: HostedSessionController.logout.
    std::function<QCoro::Task<void>()> logout;
    // SystemAction.handleClose: hides the window (minimise on exit) or quits.
    std::function<QCoro::Task<void>()> handleClose;
    // openCrispSupport: the support chat as a pushed page; false when it could not open.
    std::function<QCoro::Task<bool>()> openSupportChat;
    // openHostedOfficialWebsite with the guest configuration's app URL.
    std::function<QCoro::Task<void>()> openWebsite;
    // The sealed diagnostics export: true when saved, false when its save dialog was cancelled.
    std::function<QCoro::Task<bool>()> exportDiagnostics;
};

void setShellCommands(ShellCommands commands);
const ShellCommands& shellCommands();

// The command, or a StateError "<name> is not available" when the root has not set it.
[[noreturn]] void throwMissingCommand(const char* name);
template <class F>
const F& requireCommand(const F& command, const char* name) {
    if (!command) {
        throwMissingCommand(name);
    }
    return command;
}

} // namespace app::shell
