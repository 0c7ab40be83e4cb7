/*
 * Runs the update check, the diagnostics export and the clearing of logs as coroutines, started
 * unawaited from the invokable methods and reaching the application only through a shared set of
 * callbacks. A run takes its own reference to that set and a QPointer to the object before it
 * first waits, so the callbacks stay alive and members are used afterwards only while the object
 * still exists. The update check also keeps a busy flag and a timed up-to-date mark, whose timer
 * is cancelled by the next check and by the destructor.
 */
#include "shell/desktop_preferences.h"

#include "common/async/future.h"
#include "common/base/constant.h"
#include "controller/global_state.h"
#include "controller/hosted_update_dialog.h"
#include "l10n/l10n.h"
#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"
#include "shell/shell_commands.h"
#include "shell/shell_rules.h"

#include <QPointer>
#include <chrono>

namespace app::shell {

namespace {
constexpr std::chrono::seconds kUpToDateMark{3};
} // namespace

PreferencesActions applicationPreferencesActions() {
    PreferencesActions a;
    a.checkUpdate = [](QString version) {
        return hostedClientUpdateCoordinator().check(std::move(version));
    };
    a.showUpdate = [](QString version, HostedClientUpdateResult result) {
        return showHostedClientUpdateDialog(std::move(version), std::move(result), true);
    };
    a.showMessage = [](QString title, QString text) -> QCoro::Task<void> {
        // A notice: there is nothing to decide, so it has its one button.
        MessageOptions options;
        options.title = std::move(title);
        options.confirmText = currentAppLocalizations().hostedOk();
        options.cancelable = false;
        auto shown = globalState().showMessage(std::move(text), std::move(options));
        co_await std::move(shown);
    };
    a.exportDiagnostics = [] { return shellCommands().exportDiagnostics(); };
    a.clearDiagnostics = [] { return qmlContainer().notifier(logsProvider)->clearLogs(); };
    a.notify = [](const QString& text) { globalState().showNotifier(text); };
    a.safeRun = [](QString title,
                   std::function<QCoro::Task<void>()> operation) -> QCoro::Task<bool> {
        SafeRunOptions options;
        options.title = std::move(title);
        auto run = globalState().safeRun(std::move(operation), std::move(options));
        co_return co_await std::move(run);
    };
    return a;
}

// The timer source is borrowed, not owned: the destructor may still cancel through it, so it has
// to outlive this object.
DesktopPreferences::DesktopPreferences(QObject* parent)
    : QObject(parent)
    , m_actions(std::make_shared<const PreferencesActions>(applicationPreferencesActions()))
    , m_timers(&systemTimerSource())
    , m_version(PackageInfo::current().version) {}

DesktopPreferences::~DesktopPreferences() {
    cancelMark();
}

// Swaps in a new shared set instead of editing the old one, so a run already under way finishes
// with the callbacks it started with.
void DesktopPreferences::setActions(PreferencesActions actions) {
    m_actions = std::make_shared<const PreferencesActions>(std::move(actions));
}

void DesktopPreferences::setCurrentVersion(const QString& version) {
    if (version != m_version) {
        m_version = version;
        m_notify.update();
    }
}

// m_markTimer holds an id only while the mark is pending. The exchange empties it as the id is
// handed to the timer source, so a second call does nothing.
void DesktopPreferences::cancelMark() {
    if (m_markTimer) {
        m_timers->cancel(*std::exchange(m_markTimer, std::nullopt));
    }
}

void DesktopPreferences::checkUpdate() {
    runUnawaited(runCheck());
}

QCoro::Task<void> DesktopPreferences::runCheck() {
    // The flag stays set while the result's dialog is open, not just during the request, so a
    // second click in that time is dropped.
    if (m_checking) {
        co_return;
    }
    QPointer<DesktopPreferences> self(this);
    // Copies taken before the first wait: the dialog then shows the same version that was checked,
    // even if setCurrentVersion ran in between.
    const auto actions = m_actions;
    const QString version = m_version;
    // An earlier mark's timer must not outlive its mark. Left running, a timer started at 0 s
    // would clear the mark of a check that finished at 2 s after one second instead of three.
    cancelMark();
    m_checking = true;
    m_upToDate = false;
    m_notify.update();
    // The exception is kept until the busy flag is reset and only then rethrown. Leaving directly
    // would keep m_checking true and block later checks.
    std::exception_ptr error;
    try {
        auto checking = actions->checkUpdate(version);
        const HostedClientUpdateResult result = co_await std::move(checking);
        if (self) {
            switch (result.status) {
            case HostedClientUpdateStatus::updateAvailable: {
                auto shown = actions->showUpdate(version, result);
                co_await std::move(shown);
                break;
            }
            case HostedClientUpdateStatus::upToDate:
                m_upToDate = true;
                m_markTimer = m_timers->start(kUpToDateMark, [self] {
                    if (self) {
                        // A timer that has fired has nothing left to cancel, so its id is dropped
                        // before the mark is cleared.
                        self->m_markTimer.reset();
                        self->m_upToDate = false;
                        self->m_notify.update();
                    }
                });
                break;
            case HostedClientUpdateStatus::unavailable: {
                const AppLocalizations& l = currentAppLocalizations();
                auto shown =
                    actions->showMessage(l.checkUpdate(), l.hostedUpdateCheckUnavailable());
                co_await std::move(shown);
                break;
            }
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Reached after success and failure alike; the object may have been destroyed during a wait.
    if (self) {
        m_checking = false;
        m_notify.update();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

void DesktopPreferences::exportDiagnostics() {
    runUnawaited(runExport());
}

QCoro::Task<void> DesktopPreferences::runExport() {
    QPointer<DesktopPreferences> self(this);
    const auto actions = m_actions;
    // safeRun only tells whether the operation failed, and a cancelled save dialog is no failure.
    // The flag carries that second answer out, shared so that copies of the lambda write to the
    // same place.
    auto saved = std::make_shared<bool>(false);
    auto operation = [actions, saved]() -> QCoro::Task<void> {
        *saved = co_await actions->exportDiagnostics();
    };
    auto run = actions->safeRun(currentAppLocalizations().exportLogs(), operation);
    const bool ok = co_await std::move(run);
    // No notice after a failure, which safeRun has already told, nor after a cancelled dialog.
    if (ok && *saved && self) {
        actions->notify(currentAppLocalizations().exportSuccess());
    }
}

void DesktopPreferences::clearDiagnostics() {
    runUnawaited(runClear());
}

QCoro::Task<void> DesktopPreferences::runClear() {
    QPointer<DesktopPreferences> self(this);
    const auto actions = m_actions;
    auto operation = [actions]() -> QCoro::Task<void> { co_await actions->clearDiagnostics(); };
    auto run = actions->safeRun(currentAppLocalizations().exportLogs(), operation);
    const bool ok = co_await std::move(run);
    // Clearing has no cancelled outcome, so safeRun's answer alone decides the notice, unlike in
    // runExport.
    if (ok && self) {
        actions->notify(currentAppLocalizations().hostedDebugCleared());
    }
}

// The argument does not choose the language; the texts come from the current localizations. It
// lets a QML binding depend on the locale name, so that the binding is evaluated again when it
// changes.
QVariantMap PreferencesTexts::forLocale(const QString& /*localeName*/) {
    const AppLocalizations& l = currentAppLocalizations();
    return {{QStringLiteral("appearance"), l.hostedDesktopAppearance()},
            {QStringLiteral("maintenance"), l.hostedDesktopMaintenance()},
            {QStringLiteral("upToDate"), l.hostedDesktopUpToDate()},
            {QStringLiteral("exportTitle"), l.hostedDesktopExportTitle()},
            {QStringLiteral("exportSubtitle"), l.hostedDesktopExportSubtitle()},
            {QStringLiteral("clearTitle"), l.hostedDesktopClearTitle()},
            {QStringLiteral("clearSubtitle"), l.hostedDesktopClearSubtitle()}};
}

QString PreferencesTexts::versionLine(const QString& version) {
    return currentVersionLine(version, currentAppLocalizations());
}

} // namespace app::shell
