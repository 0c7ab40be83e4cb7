#pragma once

// The process's one channel to the proxy core and the controller over it. Start-up makes them
// once the pipe host is up (the channel starts its server at once); the provider container
// reaches the controller through coreControllerProvider.

#include <QCoroTask>
#include <memory>

namespace app {

class CoreService;
class CoreController;

struct ProcessCore {
    std::unique_ptr<CoreService> service;
    std::unique_ptr<CoreController> controller;
};

// Makes the process's channel on windowsPipeName(), its core the executable beside the client,
// started through the helper's hub when the hub answers with this build's core digest; events go
// to coreEventManager(). A second call is refused (StateError).
void createProcessCore();
// Closes the process's channel for good if the exit has not (see CoreService::close), so that
// nothing waits on it when it is destroyed after main, when the provider container is gone.
void closeProcessCore();
// Null before createProcessCore().
CoreService* processCoreService();
CoreController* processCoreController();
class ProviderContainer;

// Starts the core on service and waits until it has connected: true, with the core status
// connected; false when it could not be started or did not connect (status disconnected).
QCoro::Task<bool> connectCore(CoreService& service, ProviderContainer& container);

// Puts core in the process's place and gives back the one it replaces (tests).
ProcessCore replaceProcessCoreForTesting(ProcessCore core);

} // namespace app
