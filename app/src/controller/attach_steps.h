#pragma once

// What attach does, in order: the tray, automatic profile updates and update check, launch at
// login and window visibility (started, not awaited); the corrupt-preferences prompt and the
// disclaimer (awaited); then the core: connected, initialised and given its first status; the
// application marked initialised; the permission check started.

#include "providers/container.h"

#include <QCoroTask>
#include <functional>

namespace app {

struct AttachSteps {
    // Started.
    std::function<void()> updateTray;
    std::function<QCoro::Task<void>()> autoUpdateProfiles;
    std::function<QCoro::Task<void>()> autoCheckUpdate;
    std::function<void(bool enabled)> updateAutoLaunch;
    // silentLaunch on: hide; else show.
    std::function<void(bool show)> setWindowVisible;
    // Awaited.
    std::function<QCoro::Task<bool>()> preferencesAvailable;
    std::function<QCoro::Task<void>()> deletePreferencesFile;
    std::function<bool()> legalPromptsEnabled;
    std::function<QCoro::Task<void>()> exit;
    std::function<QCoro::Task<bool>()> connectCore;
    std::function<QCoro::Task<void>()> initCore;
    std::function<QCoro::Task<void>()> initStatus;
    // Started.
    std::function<void()> checkPermissions;
};

// One attempt of attach's steps over the container. A step left empty is one this build does
// not have (skipped); connectCore, initCore and the prompts' exit are always there.
QCoro::Task<void> runInitApp(ProviderContainer& container, AttachSteps steps);

// The corrupt-preferences prompt: when the store is unavailable, asks to clear it, deletes the
// file when confirmed, and exits either way.
QCoro::Task<void> handleFailedPreference(const AttachSteps& steps);
// The disclaimer when not yet accepted: a refusal exits; an agreement is stored.
QCoro::Task<void> handleDisclaimer(ProviderContainer& container, const AttachSteps& steps);

} // namespace app
