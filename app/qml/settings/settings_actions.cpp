/*
 * Runs the settings pages' commands, which QML calls as static methods. Some change or read
 * providers through the QML container, some use the global state, and the rest go to the installed
 * SettingsCommands. Calls that return at once go through followSettingsCommand, which logs a
 * failure, while clearing data and pruning the cache go through runGuarded, which shows it.
 * Asynchronous work is started without being awaited, so QML gets no result from it.
 */
#include "settings/settings_actions.h"

#include "common/async/future.h"
#include "common/base/utils.h"
#include "common/log/log.h"
#include "common/log/log_entry.h"
#include "controller/global_state.h"
#include "core/core_controller.h"
#include "l10n/l10n.h"
#include "l10n/messages_all.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "settings/settings_commands.h"

#include <QFile>
#include <QHash>

namespace app::settings {

namespace {

// The title and the operation are passed to the coroutine as parameters, not captured: parameters
// live in its frame, while the lambda object is a temporary that is gone once this statement ends,
// perhaps with the coroutine still suspended.
void runGuarded(const QString& title, std::function<QCoro::Task<void>()> operation) {
    // A failure is shown in a message dialog, not as a fatal error.
    runUnawaited([](QString title, std::function<QCoro::Task<void>()> op) -> QCoro::Task<void> {
        auto run = [op]() -> QCoro::Task<void> { co_await op(); };
        auto guarded = globalState().safeRun(std::move(run), {.silence = false, .title = title});
        co_await std::move(guarded);
    }(title, std::move(operation)));
}

} // namespace

// The empty first entry stands for no stored locale; localeLabel names it Default.
QStringList localeChoices() {
    return {QString(), QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ru"),
            QStringLiteral("zh_CN")};
}

QString localeLabel(const QVariant& stored) {
    const QString locale = stored.isNull() ? QString() : stored.toString();
    if (locale.isEmpty()) {
        return currentAppLocalizations().defaultText();
    }
    // Each language in its own words, so that a reader of it finds it in any language; the
    // narrow preferences name them so too.
    return intl::ownLanguageName(locale);
}

// The change works on a copy of the settings and replaces dns alone, so the other fields come back
// as they were.
void SettingsActions::resetDns() {
    qmlContainer().notifier(patchClashConfigProvider)->update([](PatchClashConfig c) {
        c.dns = Dns{};
        return c;
    });
}

// The slot is tested first because settingsCommands() fails on an empty one; without commands the
// page just gets false.
bool SettingsActions::supportChatOffered() {
    return hasSettingsCommands() && settingsCommands().supportChatOffered();
}

void SettingsActions::openSupportChat() {
    followSettingsCommand("openSupportChat",
                          [](SettingsCommands& commands) { commands.openSupportChat(); });
}

void SettingsActions::openWebsite(const QString& siteAddress) {
    // Capturing by reference is sound because followSettingsCommand runs the function before it
    // returns.
    followSettingsCommand("openWebsite", [&siteAddress](SettingsCommands& commands) {
        commands.openWebsite(siteAddress);
    });
}

void SettingsActions::exitApplication() {
    followSettingsCommand("exitApplication",
                          [](SettingsCommands& commands) { commands.exitApplication(); });
}

void SettingsActions::showDisclaimer() {
    // The lambda captures nothing, so the coroutine can outlive it while the dialog waits for an
    // answer.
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

// The commands are looked up inside the operation, so a missing installation fails within the
// guarded run and is shown under this title instead of being thrown into QML.
void SettingsActions::clearData() {
    runGuarded(currentAppLocalizations().clearData(),
               [] { return settingsCommands().clearData(); });
}

void SettingsActions::pruneCache() {
    runGuarded(currentAppLocalizations().pruneCache(),
               [] { return settingsCommands().pruneCache(); });
}

void SettingsActions::crashCore() {
    CoreController* core = qmlContainer().read(coreControllerProvider);
    // The provider can hold a null core, which must not be dereferenced.
    if (!core) {
        logWarning(QStringLiteral("developer: no core to crash"));
        return;
    }
    // The loss of the core is the core's recovery to handle.
    runUnawaited(core->crash());
}

} // namespace app::settings
