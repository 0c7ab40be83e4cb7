/*
 * Owns the process-wide pair of core service and controller and connects the service while
 * publishing its status. createProcessCore must run first; until then the accessors return null.
 * Events from the service go to the core event manager, and closing the service leaves both
 * objects in place.
 */
#include "controller/core_runtime.h"

#include "common/base/constant.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "core/core_controller.h"
#include "core/core_digest.h"
#include "core/core_events.h"
#include "core/core_service.h"
#include "core/helper_hub_client.h"
#include "providers/app/runtime.h"
#include "providers/container.h"

#include <QDir>

namespace app {

namespace {

ProcessCore& processCore() {
    static ProcessCore core;
    return core;
}

// The hub's caller secret, shared with the helper the client installs; without it the hub is
// only pinged, and the core runs as our child.
std::optional<QString> helperToken() {
    try {
        return loadOrCreateHelperToken(
            QDir(appPath().homeDir()).filePath(QStringLiteral("helper.token")));
    } catch (const std::exception& e) {
        // A failure here does not stop the core's creation: the helper client is simply built
        // without a token.
        logWarning(QStringLiteral("The helper's token is unavailable (%1)").arg(errorTypeName(e)));
        return std::nullopt;
    }
}

} // namespace

void createProcessCore() {
    ProcessCore& core = processCore();
    // Refused before anything is built, so an existing pair stays intact. Closing does not reset
    // it, so creating again after closeProcessCore also throws.
    if (core.service) {
        throw StateError("The core channel has already been created");
    }
    CoreService::Options options;
    options.corePath = appPath().corePath();
    options.helper = std::make_shared<HelperHubClient>(HelperHubClient::Settings{
        .port = helperPort(), .expectedCoreDigest = expectedCoreDigest(), .token = helperToken()});
    options.onEvent = [](const CoreEvent& event) { coreEventManager().sendEvent(event); };
    core.service = std::make_unique<CoreService>(windowsPipeName(), std::move(options));
    // The controller is built on the service it is given, so the service has to be created first.
    core.controller = std::make_unique<CoreController>(*core.service);
}

void closeProcessCore() {
    if (CoreService* service = processCore().service.get()) {
        service->close();
    }
}

CoreService* processCoreService() {
    return processCore().service.get();
}

CoreController* processCoreController() {
    return processCore().controller.get();
}

QCoro::Task<bool> connectCore(CoreService& service, ProviderContainer& container) {
    container.notifier(coreStatusProvider)->setState(CoreStatus::connecting);
    try {
        co_await service.start();
    } catch (const std::exception& e) {
        // A failed start becomes a logged warning, the disconnected status and false, so the
        // caller need not handle std::exception errors from it.
        logWarning(QStringLiteral("The core did not connect (%1)").arg(errorText(e)));
        container.notifier(coreStatusProvider)->setState(CoreStatus::disconnected);
        co_return false;
    }
    container.notifier(coreStatusProvider)->setState(CoreStatus::connected);
    co_return true;
}

ProcessCore replaceProcessCoreForTesting(ProcessCore core) {
    // The previous pair is handed back, so a test can put it in place again afterwards.
    return std::exchange(processCore(), std::move(core));
}

} // namespace app
