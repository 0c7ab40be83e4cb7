/*
 * Drives the client's start from the tray icon to the running core. runInitApp works through an
 * AttachSteps object, whose client version forwards to actions read from the container, to the
 * running client and to the preference store. Two prompts stand between the early steps and the
 * core: damaged preferences and the disclaimer. When either one ends in the exit it throws, and
 * the exception leaves runInitApp before the core is touched. One shared slot holds the disclaimer
 * on screen, so that disclaimerAnswered can wait for an answer that handleDisclaimer receives.
 */
#include "controller/attach_steps.h"

#include "common/async/background.h"
#include "common/async/completer.h"
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/preferences.h"
#include "controller/common_action.h"
#include "controller/core_action.h"
#include "controller/desktop_chain.h"
#include "controller/global_state.h"
#include "controller/profiles_action.h"
#include "controller/setup_action.h"
#include "controller/system_action.h"
#include "desktop/desktop_links.h"
#include "hosted/site/hosted_config_runtime.h"
#include "l10n/l10n.h"
#include "platform/file_system.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"

namespace app {

namespace {

// The prompts' exit came back (the event loop winds down): attach stops there.
[[noreturn]] void throwExiting() {
    // An exception rather than a return value: it unwinds the prompt and runInitApp together, so
    // initProvider is not set to true by an attempt that was told to exit.
    throw StateError(QStringLiteral("The client is exiting"));
}

} // namespace

// --- the client's steps ---

void ClientAttachSteps::updateTray() {
    m_container.read(systemActionProvider)->updateTray();
}

QCoro::Task<void> ClientAttachSteps::autoUpdateProfiles() {
    auto updating = m_container.read(profilesActionProvider)->autoUpdateProfiles();
    co_await std::move(updating);
}

QCoro::Task<void> ClientAttachSteps::autoCheckUpdate() {
    auto checking = m_container.read(commonActionProvider)->autoCheckUpdate();
    co_await std::move(checking);
}

void ClientAttachSteps::updateAutoLaunch(bool enabled) {
    m_client.applyAutoLaunch(enabled);
}

void ClientAttachSteps::setWindowVisible(bool show) {
    m_container.read(systemActionProvider)->setWindowVisible(show);
}

QCoro::Task<bool> ClientAttachSteps::preferencesAvailable() {
    auto checking = preferences().isInit();
    co_return co_await std::move(checking);
}

QCoro::Task<std::optional<QString>> ClientAttachSteps::setDamagedPreferencesAside() {
    auto locating = appPath().sharedPreferencesPath();
    const QString path = co_await std::move(locating);
    // The path is captured by value, so the background work does not reach into this coroutine's
    // frame.
    auto moving = runInBackground([path]() -> std::optional<QString> {
        try {
            return FileExt::setAsideDamagedBlocking(path, QDateTime::currentDateTime());
        } catch (const std::exception& e) {
            // The failure becomes an empty result, which handleFailedPreference reads as "still in
            // its old place": a confirm then deletes the file.
            logWarning(QStringLiteral("The damaged preferences could not be set aside: ") +
                       errorText(e));
            return std::nullopt;
        }
    });
    co_return co_await std::move(moving);
}

QCoro::Task<void> ClientAttachSteps::restoreDamagedPreferences(QString aside) {
    auto locating = appPath().sharedPreferencesPath();
    const QString path = co_await std::move(locating);
    // Both paths are copied into the work, and aside itself is taken by value because the
    // coroutine suspends before using it.
    auto moving = runInBackground(
        [aside, path] { withFileErrors([&] { platform::renameFile(aside, path); }); });
    co_await std::move(moving);
}

QCoro::Task<void> ClientAttachSteps::deletePreferencesFile() {
    auto locating = appPath().sharedPreferencesPath();
    const QString path = co_await std::move(locating);
    auto deleting = FileSystemEntityExt::safeDelete(path);
    co_await std::move(deleting);
}

// Gates the disclaimer alone; runInitApp runs the damaged-preferences prompt whatever this
// returns.
bool ClientAttachSteps::legalPromptsEnabled() {
    return hostedConfig().site().legalPromptsEnabled;
}

QCoro::Task<void> ClientAttachSteps::exit() {
    // The shutdown runs on by itself; attach goes no further.
    m_client.exit();
    // Nothing is awaited in this body, so this statement is what makes it a coroutine. The task
    // ends once the shutdown has been requested, not once it is complete.
    co_return;
}

QCoro::Task<bool> ClientAttachSteps::connectCore() {
    auto connecting = m_container.read(coreActionProvider)->connectCore();
    co_return co_await std::move(connecting);
}

QCoro::Task<void> ClientAttachSteps::initCore() {
    auto initialising = m_container.read(coreActionProvider)->initCore();
    co_await std::move(initialising);
}

QCoro::Task<void> ClientAttachSteps::initStatus() {
    auto starting = m_container.read(setupActionProvider)->lifecycle().initStatus();
    co_await std::move(starting);
}

void ClientAttachSteps::checkPermissions() {
    // The qualifier selects the free function; without it the name would find this member, which
    // takes no argument.
    app::checkPermissions(m_container);
}

// --- the attempt ---

QCoro::Task<void> handleFailedPreference(AttachSteps& steps) {
    auto checking = steps.preferencesAvailable();
    if (co_await std::move(checking)) {
        co_return;
    }
    // What the user had is moved aside before anything is cleared; the store of this run stays
    // unavailable, so nothing writes over the file's place before the exit.
    auto settingAside = steps.setDamagedPreferencesAside();
    const std::optional<QString> aside = co_await std::move(settingAside);
    const AppLocalizations& l10n = currentAppLocalizations();
    QString message = l10n.cacheCorrupt();
    if (aside) {
        message += QLatin1Char('\n') + l10n.damagedFileKept(*aside);
    }
    auto asked = globalState().showMessage(message, {.title = l10n.tip()});
    const std::optional<bool> answer = co_await asked;
    // A dismissed prompt (no value) counts as a refusal. Confirmed with the file aside: nothing
    // more to do. Confirmed with the move failed: the file is deleted. Refused with the file
    // aside: it is renamed back. Refused with the move failed: it was never moved, so it stays
    // untouched.
    if (answer == true && !aside) {
        co_await steps.deletePreferencesFile();
    } else if (answer != true && aside) {
        // Not cleared: the file is asked about again at the next start.
        co_await steps.restoreDamagedPreferences(*aside);
    }
    co_await steps.exit();
    // The exit step can return; without this throw runInitApp would carry on as if the preferences
    // were available.
    throwExiting();
}

void tellDamagedDataKept() {
    const std::optional<QString> kept = globalState().takeDamagedDataKept();
    if (!kept) {
        return;
    }
    const AppLocalizations& l10n = currentAppLocalizations();
    const QString message = l10n.errorDataDamaged() + QLatin1Char('\n') +
                            l10n.damagedFileKept(*kept) + QLatin1Char('\n') +
                            l10n.damagedDataStartedEmpty();
    // Told, not asked: the client goes on starting while the message is on screen.
    runUnawaited(discardResult(
        globalState().showMessage(message, {.title = l10n.tip(), .cancelable = false})));
}

namespace {

// The answer of the disclaimer on screen; none while no disclaimer is shown.
std::optional<Completer<>>& disclaimerOnScreen() {
    // Written by DisclaimerShown and read by disclaimerAnswered. At most one disclaimer may be up
    // at a time, since a second emplace would replace a completer that others may already be
    // waiting on.
    static std::optional<Completer<>> answered;
    return answered;
}

// Marks the disclaimer answered however its wait ends (an answer, the exit, a failure).
struct DisclaimerShown {
    DisclaimerShown() { disclaimerOnScreen().emplace(); }
    ~DisclaimerShown() {
        // The slot is emptied before the completer fires, so a waiter that resumes and asks again
        // finds no disclaimer on screen.
        if (std::optional<Completer<>> answered = std::exchange(disclaimerOnScreen(), {})) {
            answered->safeCompleter();
        }
    }
};

} // namespace

QCoro::Task<void> disclaimerAnswered() {
    // Awaits a local copy, because the slot is emptied while this coroutine is suspended and a
    // reference into it would no longer lead to a completer.
    if (std::optional<Completer<>> answered = disclaimerOnScreen()) {
        co_await *answered;
    }
}

QCoro::Task<void> handleDisclaimer(ProviderContainer& container, AttachSteps& steps) {
    if (container.read(appSettingProvider).disclaimerAccepted) {
        co_return;
    }
    // Held in an optional so that it can be ended before the function does; if showing the
    // disclaimer throws, the destructor still releases the waiters.
    std::optional<DisclaimerShown> onScreen(std::in_place);
    auto shown = globalState().showDisclaimer();
    const bool agreed = co_await shown;
    // Left to the end of the scope, this would hold the waiters through the exit step as well.
    onScreen.reset();
    if (!agreed) {
        co_await steps.exit();
        throwExiting();
    }
    container.notifier(appSettingProvider)->update([](AppSettingProps props) {
        props.disclaimerAccepted = true;
        return props;
    });
}

QCoro::Task<void> runInitApp(ProviderContainer& container, AttachSteps& steps) {
    steps.updateTray();
    runUnawaited(steps.autoUpdateProfiles());
    runUnawaited(steps.autoCheckUpdate());
    // A copy, so auto-launch and window visibility come from the same settings even if they change
    // meanwhile.
    const AppSettingProps settings = container.read(appSettingProvider);
    steps.updateAutoLaunch(settings.autoLaunch);
    steps.setWindowVisible(!settings.silentLaunch);
    // Must come before the core start: it returns only when the preferences are available and
    // throws otherwise, so the notice and the disclaimer below are not reached with a damaged
    // store.
    co_await handleFailedPreference(steps);
    tellDamagedDataKept();
    if (steps.legalPromptsEnabled()) {
        co_await handleDisclaimer(container, steps);
    }
    // The closures keep a plain pointer, so steps must outlive the core start. Each lambda passes
    // on the step's task instead of being a coroutine itself, so no suspended frame depends on its
    // captures.
    AttachSteps* s = &steps;
    std::function<QCoro::Task<bool>()> connect = [s] { return s->connectCore(); };
    std::function<QCoro::Task<void>()> init = [s] { return s->initCore(); };
    std::function<QCoro::Task<void>()> status = [s] { return s->initStatus(); };
    auto starting = initializeCoreRuntime(std::move(connect), std::move(init), std::move(status));
    co_await std::move(starting);
    // Reached only when neither a prompt nor the core start has thrown.
    container.notifier(initProvider)->setState(true);
    steps.checkPermissions();
}

} // namespace app
