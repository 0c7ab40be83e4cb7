#include "controller/attach_steps.h"

#include "common/async/future.h"
#include "controller/global_state.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"

namespace app {

QCoro::Task<void> handleFailedPreference(const AttachSteps& steps) {
    if (!steps.preferencesAvailable) {
        co_return;
    }
    if (co_await steps.preferencesAvailable()) {
        co_return;
    }
    const AppLocalizations& l10n = currentAppLocalizations();
    auto asked = globalState().showMessage(l10n.cacheCorrupt(), {.title = l10n.tip()});
    const std::optional<bool> answer = co_await asked;
    if (answer == true && steps.deletePreferencesFile) {
        co_await steps.deletePreferencesFile();
    }
    co_await steps.exit();
}

QCoro::Task<void> handleDisclaimer(ProviderContainer& container, const AttachSteps& steps) {
    if (container.read(appSettingProvider).disclaimerAccepted) {
        co_return;
    }
    auto shown = globalState().showDisclaimer();
    if (!co_await shown) {
        co_await steps.exit();
        co_return;
    }
    container.notifier(appSettingProvider)->update([](AppSettingProps props) {
        props.disclaimerAccepted = true;
        return props;
    });
}

QCoro::Task<void> runInitApp(ProviderContainer& container, AttachSteps steps) {
    if (steps.updateTray) {
        steps.updateTray();
    }
    if (steps.autoUpdateProfiles) {
        runUnawaited(steps.autoUpdateProfiles());
    }
    if (steps.autoCheckUpdate) {
        runUnawaited(steps.autoCheckUpdate());
    }
    const AppSettingProps settings = container.read(appSettingProvider);
    if (steps.updateAutoLaunch) {
        steps.updateAutoLaunch(settings.autoLaunch);
    }
    if (steps.setWindowVisible) {
        steps.setWindowVisible(!settings.silentLaunch);
    }
    co_await handleFailedPreference(steps);
    if (steps.legalPromptsEnabled && steps.legalPromptsEnabled()) {
        co_await handleDisclaimer(container, steps);
    }
    auto initStatus =
        steps.initStatus
            ? steps.initStatus
            : std::function<QCoro::Task<void>()>([]() -> QCoro::Task<void> { co_return; });
    co_await initializeCoreRuntime(steps.connectCore, steps.initCore, initStatus);
    container.notifier(initProvider)->setState(true);
    if (steps.checkPermissions) {
        steps.checkPermissions();
    }
}

} // namespace app
