#include "settings/settings_actions.h"

#include "common/async/future.h"
#include "common/base/utils.h"
#include "common/log/log.h"
#include "common/log/log_entry.h"
#include "controller/global_state.h"
#include "controller/store_action.h"
#include "controller/system_action.h"
#include "core/core_controller.h"
#include "l10n/l10n.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"

#include <QFile>
#include <QHash>

namespace app::settings {

namespace {

void runGuarded(const QString& title, std::function<QCoro::Task<void>()> operation) {
    // A failure is shown in a message dialog, not as a fatal error.
    runUnawaited([](QString title, std::function<QCoro::Task<void>()> op) -> QCoro::Task<void> {
        auto run = [op]() -> QCoro::Task<void> { co_await op(); };
        auto guarded = globalState().safeRun(std::move(run), {.silence = false, .title = title});
        co_await std::move(guarded);
    }(title, std::move(operation)));
}

} // namespace

SettingsHooks& settingsHooks() {
    static SettingsHooks hooks;
    return hooks;
}

QStringList localeChoices() {
    return {QString(), QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ru"),
            QStringLiteral("zh_CN")};
}

QString localeLabel(const QVariant& stored) {
    const QString locale = stored.isNull() ? QString() : stored.toString();
    if (locale.isEmpty()) {
        return currentAppLocalizations().defaultText();
    }
    return localizedName(locale);
}

void SettingsActions::resetDns() {
    qmlContainer().notifier(patchClashConfigProvider)->update([](PatchClashConfig c) {
        c.dns = Dns{};
        return c;
    });
}

void SettingsActions::openSupportChat() {
    if (settingsHooks().openSupportChat) {
        settingsHooks().openSupportChat();
    }
}

void SettingsActions::openWebsite(const QString& siteAddress) {
    if (settingsHooks().openWebsite) {
        settingsHooks().openWebsite(siteAddress);
    } else {
        logWarning(QStringLiteral("tools: no website opener"));
    }
}

void SettingsActions::exitApplication() {
    if (settingsHooks().exitApplication) {
        settingsHooks().exitApplication();
        return;
    }
    runGuarded(QStringLiteral("handleExit"),
               [] { return qmlContainer().read(systemActionProvider)->handleExit(); });
}

void SettingsActions::showDisclaimer() {
    runUnawaited([]() -> QCoro::Task<void> {
        auto asking = globalState().showDisclaimer();
        const bool agreed = co_await std::move(asking);
        if (!agreed) {
            exitApplication();
        }
    }());
}

void SettingsActions::messageTest() {
    globalState().showNotifier(currentAppLocalizations().messageTestTip());
}

void SettingsActions::logsTest() {
    auto logs = qmlContainer().notifier(logsProvider);
    for (int i = 0; i < 1000; ++i) {
        Log entry = Log::app(QStringLiteral("[%1]").arg(i) + Utils::generateRandomString());
        logs->add(entry);
    }
}

void SettingsActions::clearData() {
    if (settingsHooks().clearData) {
        settingsHooks().clearData();
        return;
    }
    runGuarded(currentAppLocalizations().clearData(),
               [] { return qmlContainer().read(storeActionProvider)->handleClear(); });
}

void SettingsActions::pruneCache() {
    if (settingsHooks().pruneCache) {
        settingsHooks().pruneCache();
        return;
    }
    runGuarded(currentAppLocalizations().pruneCache(),
               [] { return qmlContainer().read(storeActionProvider)->shakingStore(); });
}

void SettingsActions::crashCore() {
    if (settingsHooks().crashCore) {
        settingsHooks().crashCore();
        return;
    }
    CoreController* core = qmlContainer().read(coreControllerProvider);
    if (!core) {
        logWarning(QStringLiteral("developer: no core to crash"));
        return;
    }
    // The loss of the core is the core's recovery to handle.
    runUnawaited(core->crash());
}

} // namespace app::settings
