/*
 * Holds the about page's state: a tap counter that turns on developer mode, brand data for
 * display, and an update check with its banner. checkUpdate starts the coroutine runCheck, which
 * keeps m_checking true until it ends and reports through the banner, a message or the update
 * dialog. The tap counter and the banner each keep an optional timer id that is set while their
 * timer is pending. Timer callbacks capture the object, so both destructors cancel what is still
 * pending.
 */
#include "settings/about_state.h"

#include "common/async/future.h"
#include "common/base/brand.h"
#include "common/base/constant.h"
#include "common/log/log.h"
#include "config/config_manager.h"
#include "controller/global_state.h"
#include "controller/hosted_update_dialog.h"
#include "hosted/session/hosted_client_update.h"
#include "hosted/site/hosted_config_runtime.h"
#include "l10n/l10n.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "settings/settings_actions.h"
#include "settings/settings_commands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace app::settings {

DeveloperModeTaps::DeveloperModeTaps(TimerSource& timers, std::function<void()> onSeries)
    : m_timers(timers)
    , m_onSeries(std::move(onSeries)) {}

DeveloperModeTaps::~DeveloperModeTaps() {
    cancel();
}

void DeveloperModeTaps::cancel() {
    // The id has a value just while a reset is pending, so cancelling twice is harmless.
    if (m_reset) {
        m_timers.cancel(*m_reset);
        m_reset.reset();
    }
}

// The pause is measured from tap to tap, not over the series: taps at 0, 0.9, 1.8, 2.7 and 3.6 s
// complete it. A longer gap lets the timer fire, and the next tap counts as the first.
void DeveloperModeTaps::tap() {
    ++m_count;
    cancel();
    if (m_count < kTaps) {
        m_reset = m_timers.start(kPause, [this] {
            // The timer has fired, so its id is dropped before a later cancel() could use it.
            m_reset.reset();
            m_count = 0;
        });
        return;
    }
    // Cleared before the callback runs, so the callback already sees a new series.
    m_count = 0;
    if (m_onSeries) {
        m_onSeries();
    }
}

AboutState::AboutState(QObject* parent)
    : AboutState(qmlContainer(), systemTimerSource(), parent) {}

AboutState::AboutState(ProviderContainer& container, TimerSource& timers, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_timers(timers)
    , m_taps(timers, [this] {
        // Runs on a completed series, not during construction. A further series sets the flag to
        // true again and repeats the tip; it does not switch the mode off.
        m_container.notifier(appSettingProvider)->update([](AppSettingProps props) {
            props.developerMode = true;
            return props;
        });
        globalState().showNotifier(currentAppLocalizations().developerModeEnableTip());
    }) {}

AboutState::~AboutState() {
    if (m_bannerTimer) {
        m_timers.cancel(*m_bannerTimer);
    }
}

QString AboutState::version() const {
    try {
        // The package information may throw while it is not there yet; the fallback keeps the
        // property readable. runCheck passes this same text to the hosted check.
        return effectiveClientVersion(globalState().packageInfo().version);
    } catch (const std::exception&) {
        // No package information yet.
        return effectiveClientVersion();
    }
}

QString AboutState::displayName() const {
    return brandValues().displayName;
}

QUrl AboutState::logo() const {
    // The configuration is read only once loaded; until then the logo is an empty URL.
    if (!configManager().isLoaded()) {
        return {};
    }
    return QUrl(QStringLiteral("qrc:/") + configManager().logoAssetPath());
}

QVariantList AboutState::links() const {
    QVariantList out;
    if (!configManager().isLoaded()) {
        return out;
    }
    const BrandLinks& links = configManager().config().links;
    const AppLocalizations& l = currentAppLocalizations();
    for (const auto& [title, url] :
         {std::pair{QStringLiteral("Telegram"), links.telegram},
          std::pair{l.project(), links.project}, std::pair{l.core(), links.coreProject}}) {
        // An unset link leaves no gap: with only the project link set, the list has one entry.
        if (!url.isEmpty()) {
            out.push_back(
                QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("url"), url}});
        }
    }
    return out;
}

void AboutState::openLink(const QString& url) {
    // Returns at once; the page does not learn how the opening went.
    runUnawaited(globalState().openUrl(url));
}

void AboutState::feedback(bool hosted) {
    if (hosted) {
        followSettingsCommand("openSupportChat",
                              [](SettingsCommands& commands) { commands.openSupportChat(); });
        return;
    }
    const QString telegram =
        configManager().isLoaded() ? configManager().config().links.telegram : QString();
    if (!telegram.isEmpty()) {
        openLink(telegram);
        return;
    }
    globalState().showNotifier(currentAppLocalizations().hostedFeedbackNotConfigured());
}

void AboutState::share() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(hostedWebsiteFallbackUrl());
    }
    globalState().showNotifier(currentAppLocalizations().hostedLinkCopied());
}

void AboutState::tap() {
    m_taps.tap();
}

void AboutState::setChecking(bool on) {
    if (m_checking != on) {
        m_checking = on;
        emit checkingChanged();
    }
}

void AboutState::setBanner(bool on) {
    if (m_banner != on) {
        m_banner = on;
        emit bannerVisibleChanged();
    }
}

void AboutState::showBanner() {
    // Showing the banner again starts its time anew: shown at 0 s and again at 2 s, it goes at 5
    // s. Without the cancel the first timer would hide it at 3 s.
    if (m_bannerTimer) {
        m_timers.cancel(*m_bannerTimer);
    }
    setBanner(true);
    m_bannerTimer = m_timers.start(kBannerTime, [this] {
        m_bannerTimer.reset();
        setBanner(false);
    });
}

void AboutState::dismissBanner() {
    // A timer left running would hide a banner shown later too early.
    if (m_bannerTimer) {
        m_timers.cancel(*m_bannerTimer);
        m_bannerTimer.reset();
    }
    setBanner(false);
}

void AboutState::checkUpdate(bool hosted) {
    // A QCoro task runs at once up to its first suspension, so runCheck has set the flag before
    // this method returns and a second press ends here.
    if (m_checking) {
        return;
    }
    runUnawaited(runCheck(hosted));
}

QCoro::Task<void> AboutState::runCheck(bool hosted) {
    // The page can be destroyed during any co_await below, so members are touched afterwards only
    // when self is still set.
    QPointer<AboutState> self(this);
    setChecking(true);
    // Takes away the result of an earlier check before the new one is known.
    dismissBanner();
    const AppLocalizations& l = currentAppLocalizations();
    try {
        if (!hosted) {
            // The lambda captures nothing: captures would live in the closure, not in the
            // coroutine's frame, and could be gone when it resumes.
            auto check = []() -> QCoro::Task<void> {
                auto checking = settingsCommands().checkUpdate();
                co_await std::move(checking);
            };
            SafeRunOptions options;
            options.title = l.checkUpdate();
            auto checking = globalState().safeRun(std::move(check), std::move(options));
            co_await std::move(checking);
        } else {
            QString status;
            const QString current = version();
            // A set hostedCheck replaces the coordinator and the dialog together; its
            // "updateAvailable" then leads to nothing more here.
            if (hostedCheck) {
                status = co_await hostedCheck(current);
            } else {
                auto asking = hostedClientUpdateCoordinator().check(current);
                const HostedClientUpdateResult result = co_await std::move(asking);
                // Any status other than the two named ones counts as unavailable.
                status = result.status == HostedClientUpdateStatus::upToDate
                             ? QStringLiteral("upToDate")
                         : result.status == HostedClientUpdateStatus::updateAvailable
                             ? QStringLiteral("updateAvailable")
                             : QStringLiteral("unavailable");
                if (self && result.status == HostedClientUpdateStatus::updateAvailable) {
                    // The dialog is awaited, so the checking flag stays on until its task ends.
                    co_await showHostedClientUpdateDialog(current, result, true);
                }
            }
            if (self && status == QLatin1String("upToDate")) {
                showBanner();
            } else if (self && status == QLatin1String("unavailable")) {
                // Named first: GCC 12 destroys a braced temporary argument of a coroutine twice.
                MessageOptions options;
                options.title = l.checkUpdate();
                options.cancelable = false;
                auto telling =
                    globalState().showMessage(l.hostedUpdateCheckUnavailable(), std::move(options));
                co_await std::move(telling);
            }
        }
    } catch (const std::exception& e) {
        // Failures caught here go to the log, without a message from this method.
        logWarning(QStringLiteral("The update check failed: ") + errorText(e));
    }
    // Placed after the catch so that a failed check clears the flag too; left on, it would block
    // every later check.
    if (self) {
        setChecking(false);
    }
}

} // namespace app::settings
