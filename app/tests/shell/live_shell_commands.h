/*
 * Fills a ShellCommandFunctions with closures that call the controller code directly, so a page
 * under test changes real state. The caller passes the result to installShellCommands and may
 * replace single entries first. Closures that need the container hold a pointer to it and look
 * providers up when called, so the container must outlive the installed commands.
 */
#pragma once

// The node pages' shell commands over a container's actions, the delay tests and the hosted
// runtime, as the client's are (app/screen_services.cpp); every other command is left out and
// fails as an unavailable one.

#include "controller/delay_test/delay_test.h"
#include "controller/global_state.h"
#include "controller/node_commands.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
#include "providers/app/flags.h"
#include "shell/fake_shell_commands.h"

namespace app::test {

inline ShellCommandFunctions liveNodeCommands(ProviderContainer& container) {
    ProviderContainer* c = &container;
    ShellCommandFunctions f;
    // The shell passes an empty address for "none given", which the delay test expects as nullopt.
    f.testDelays = [](std::vector<Proxy> proxies, QString url) {
        return delayTest(std::move(proxies), url.isEmpty() ? std::nullopt : std::optional(url));
    };
    f.testProxyDelay = [](Proxy proxy, QString url) {
        return proxyDelayTest(std::move(proxy), url.isEmpty() ? std::nullopt : std::optional(url));
    };
    f.selectProxy = [c](QString group, QString proxy) {
        return selectProxyNow(*c, std::move(group), std::move(proxy));
    };
    f.showGroup = [c](QString group) {
        c->read(proxiesActionProvider)->updateCurrentGroupName(group);
    };
    f.reloadNodes = [c] { return reloadNodesFromServer(*c); };
    f.connectAndVerify = [c]() -> QCoro::Task<void> {
        const auto setup = c->read(setupActionProvider);
        co_await setup->lifecycle().connectAndVerify();
    };
    f.updateStatus = [c](bool start, bool isInit) -> QCoro::Task<void> {
        const auto setup = c->read(setupActionProvider);
        co_await setup->lifecycle().updateStatus(start, isInit);
    };
    // The mode change is a plain call. The co_return makes the lambda a coroutine, so the caller
    // gets a task to await.
    f.changeMode = [c](Mode mode) -> QCoro::Task<void> {
        c->read(setupActionProvider)->changeMode(mode);
        co_return;
    };
    f.showDelays = [c](const DashboardDelayMap& delays) { showDelays(*c, delays); };
    f.applySnapshotVisibility = [](const DashboardGroupSnapshot& snapshot) {
        applySnapshotVisibility(snapshot);
    };
    f.notify = [](const QString& text) { globalState().showNotifier(text); };
    f.showPage = [c](PageLabel label) { c->notifier(currentPageLabelProvider)->setState(label); };
    return f;
}

} // namespace app::test
