/*
 * Turns calls on the shell's command interface into calls of functions chosen by a test. The test
 * fills a ShellCommandFunctions, and installShellCommands wraps it in a FakeShellCommands and
 * registers that with the shell. A command then goes from the interface to its override, through
 * given(), which checks that a function is there, and on to the function with the same arguments.
 * Install before the code under test runs a command, and register other commands or nullptr once
 * its tasks have ended.
 */
#pragma once

// The shell's commands for tests: each runs the function the test gave it, and one the test gave
// none fails as an unavailable command would.

#include "common/base/errors.h"
#include "shell/shell_commands.h"

#include <functional>
#include <memory>

namespace app::test {

// The members start out empty, so a test assigns just the commands it expects and an unexpected
// one shows up as a StateError. The signatures follow the overrides of FakeShellCommands: a new
// command needs a member here and an override there.
struct ShellCommandFunctions {
    std::function<QCoro::Task<void>()> attach;
    std::function<QCoro::Task<void>()> connectAndVerify;
    std::function<QCoro::Task<void>(bool start, bool isInit)> updateStatus;
    std::function<QCoro::Task<void>()> restartCoreAndStart;
    std::function<QCoro::Task<void>(Mode mode)> changeMode;
    std::function<QCoro::Task<void>(Mode mode)> changeDesktopRoutingMode;
    std::function<QCoro::Task<std::optional<QString>>(int port)> updateMixedPort;
    std::function<void()> toggleBrightness;
    std::function<QCoro::Task<void>()> disableCapture;
    std::function<QCoro::Task<void>()> logout;
    std::function<QCoro::Task<void>()> handleClose;
    std::function<QCoro::Task<bool>()> openSupportChat;
    std::function<QCoro::Task<void>()> openWebsite;
    std::function<QCoro::Task<bool>()> exportDiagnostics;
    // Arguments of the task commands are taken by value, so a coroutine keeps them in its own
    // frame and may suspend after the caller's objects are gone.
    std::function<QCoro::Task<void>(std::vector<Proxy> proxies, QString url)> testDelays;
    std::function<QCoro::Task<void>(Proxy proxy, QString url)> testProxyDelay;
    std::function<QCoro::Task<void>(QString group, QString proxy)> selectProxy;
    std::function<void(QString group)> showGroup;
    std::function<QCoro::Task<void>()> reloadNodes;
    // This command returns no task and is finished when the call returns, so a reference to the
    // caller's map is enough.
    std::function<void(const DashboardDelayMap& delays)> showDelays;
    std::function<void(const DashboardGroupSnapshot& snapshot)> applySnapshotVisibility;
    std::function<void(const QString& text)> notify;
    std::function<void(PageLabel label)> showPage;
};

class FakeShellCommands final : public shell::ShellCommands {
public:
    // In the initialiser the parameter hides the member of the same name, so the move takes from
    // the parameter.
    explicit FakeShellCommands(ShellCommandFunctions functions)
        : functions(std::move(functions)) {}

    // The override is a plain function, not a coroutine. A missing function therefore throws out
    // of the call itself, before there is a task to await. The other overrides that return tasks
    // behave the same way.
    QCoro::Task<void> attach() override { return given(functions.attach, "attach")(); }
    QCoro::Task<void> connectAndVerify() override {
        return given(functions.connectAndVerify, "connectAndVerify")();
    }
    QCoro::Task<void> updateStatus(bool start, bool isInit) override {
        return given(functions.updateStatus, "updateStatus")(start, isInit);
    }
    QCoro::Task<void> restartCoreAndStart() override {
        return given(functions.restartCoreAndStart, "restartCore")();
    }
    QCoro::Task<void> changeMode(Mode mode) override {
        return given(functions.changeMode, "changeMode")(mode);
    }
    QCoro::Task<void> changeDesktopRoutingMode(Mode mode) override {
        return given(functions.changeDesktopRoutingMode, "changeDesktopRoutingMode")(mode);
    }
    QCoro::Task<std::optional<QString>> updateMixedPort(int port) override {
        return given(functions.updateMixedPort, "updateMixedPort")(port);
    }
    void toggleBrightness() override { given(functions.toggleBrightness, "toggleBrightness")(); }
    QCoro::Task<void> disableCapture() override {
        return given(functions.disableCapture, "disableCapture")();
    }
    QCoro::Task<void> logout() override { return given(functions.logout, "logout")(); }
    QCoro::Task<void> handleClose() override {
        return given(functions.handleClose, "handleClose")();
    }
    QCoro::Task<bool> openSupportChat() override {
        return given(functions.openSupportChat, "openSupportChat")();
    }
    QCoro::Task<void> openWebsite() override {
        return given(functions.openWebsite, "openWebsite")();
    }
    QCoro::Task<bool> exportDiagnostics() override {
        return given(functions.exportDiagnostics, "exportDiagnostics")();
    }
    // The list and the address are moved along, so the proxies are not copied again on the way to
    // the function.
    QCoro::Task<void> testDelays(std::vector<Proxy> proxies, QString url) override {
        return given(functions.testDelays, "testDelays")(std::move(proxies), std::move(url));
    }
    QCoro::Task<void> testProxyDelay(Proxy proxy, QString url) override {
        return given(functions.testProxyDelay, "testProxyDelay")(std::move(proxy), std::move(url));
    }
    QCoro::Task<void> selectProxy(QString group, QString proxy) override {
        return given(functions.selectProxy, "selectProxy")(std::move(group), std::move(proxy));
    }
    void showGroup(QString group) override {
        given(functions.showGroup, "showGroup")(std::move(group));
    }
    QCoro::Task<void> reloadNodes() override {
        return given(functions.reloadNodes, "reloadNodes")();
    }
    void showDelays(const DashboardDelayMap& delays) override {
        given(functions.showDelays, "showDelays")(delays);
    }
    void applySnapshotVisibility(const DashboardGroupSnapshot& snapshot) override {
        given(functions.applySnapshotVisibility, "applySnapshotVisibility")(snapshot);
    }
    void notify(const QString& text) override { given(functions.notify, "notify")(text); }
    void showPage(PageLabel label) override { given(functions.showPage, "showPage")(label); }

    // Public and not const, so a test holding the reference from installShellCommands can exchange
    // a function later. A coroutine lambda reads its captures from the closure stored here: do not
    // replace a function, or drop this object, while one of its tasks is suspended.
    ShellCommandFunctions functions;

private:
    // One template serves all the signatures. It returns a reference to the stored function, so
    // the closure that runs is the one this object owns and not a temporary copy.
    template <class F>
    static const F& given(const F& function, const char* name) {
        // Calling an empty std::function would throw std::bad_function_call, which does not say
        // which command was missing. The StateError carries the name.
        if (!function) {
            throw StateError(QStringLiteral("%1 is not available").arg(QLatin1String(name)));
        }
        return function;
    }
};

// The shell's registration is what keeps the object alive after this returns. The reference must
// not be used once other commands, or nullptr, have been registered.
inline FakeShellCommands& installShellCommands(ShellCommandFunctions functions) {
    auto commands = std::make_shared<FakeShellCommands>(std::move(functions));
    shell::setShellCommands(commands);
    return *commands;
}

} // namespace app::test
