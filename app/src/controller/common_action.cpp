/*
 * Handles everyday user commands by reading providers from the container and writing results back
 * through their notifiers, or by handing the work to the runtime lifecycle. Traffic polling and
 * the release checks are coroutines that can still be waiting when the object is destroyed, so
 * they share an alive flag and test it after resuming, before touching members again. Both release
 * checks fetch the record through the same replaceable function and end in one dialog routine,
 * which behaves differently for a check the user asked for and an automatic one.
 */
#include "controller/common_action.h"

#include "common/async/future.h"
#include "common/base/constant.h"
#include "common/base/utils.h"
#include "common/log/log.h"
#include "controller/action_support.h"
#include "controller/global_state.h"
#include "core/core_controller.h"
#include "hosted/transport/request.h"
#include "l10n/l10n.h"
#include "providers/app/clock.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

namespace app {

const Provider<std::shared_ptr<CommonAction>>
    commonActionProvider("commonActionProvider",
                         [](Ref& ref) { return std::make_shared<CommonAction>(ref.container()); });

// The container is kept by reference and must outlive this object. The default check looks up
// request() when it is called, not at construction.
CommonAction::CommonAction(ProviderContainer& container)
    : m_container(container)
    , m_releaseCheck([] { return request().checkForUpdate(); }) {}

// A suspended coroutine holds only a weak reference to the flag, so it sees either an expired
// pointer or false and leaves without using the destroyed object.
CommonAction::~CommonAction() {
    *m_alive = false;
}

// Returns before the runtime has changed state, because the lifecycle operation is not awaited
// here.
void CommonAction::updateStart() {
    const bool started = m_container.read(isStartProvider);
    runUnawaited(m_container.read(runtimeLifecycleProvider)->updateStatus(!started));
}

void CommonAction::updateMode() {
    const Mode mode = m_container.read(patchClashConfigProvider).mode;
    // In hosted mode the lifecycle carries out the change instead of a direct settings write.
    // Anything other than global goes to global, so a stored direct mode also leads there and is
    // not returned to.
    if (hostedModeEnabled()) {
        m_container.read(runtimeLifecycleProvider)
            ->changeMode(mode == Mode::global ? Mode::rule : Mode::global);
        return;
    }
    // Direct has no test of its own: it falls to the last arm and wraps round to rule.
    const Mode next = mode == Mode::rule     ? Mode::global
                      : mode == Mode::global ? Mode::direct
                                             : Mode::rule;
    m_container.notifier(patchClashConfigProvider)->update([next](PatchClashConfig config) {
        config.mode = next;
        return config;
    });
}

// Publishes the elapsed time in milliseconds, or no value when there is no start time, which
// clears the displayed run time.
void CommonAction::updateRunTime() {
    const std::optional<int64_t> startedAt =
        m_container.read(runtimeLifecycleProvider)->startedAt();
    if (!startedAt) {
        m_container.notifier(runTimeProvider)->setState(std::nullopt);
        return;
    }
    // The clock counts microseconds and the start time milliseconds. With a start at 1000 and a
    // clock of 4500000, now is 4500 and the published run time 3500.
    const int64_t now = m_container.read(clockProvider).nowMicros() / 1000;
    m_container.notifier(runTimeProvider)->setState(now - *startedAt);
}

QCoro::Task<void> CommonAction::updateTraffic() {
    if (m_trafficPolling) {
        co_return;
    }
    // The core's status is checked only once initialisation is done; before that the poll goes
    // ahead whatever the status says.
    if (m_container.read(initProvider) &&
        m_container.read(coreStatusProvider) != CoreStatus::connected) {
        co_return;
    }
    // Set before the first suspension, so a tick arriving while the core is still answering
    // returns at the top.
    m_trafficPolling = true;
    // A poll still waiting on the core when the client quits resumes after this action is gone.
    const std::weak_ptr<bool> alive = m_alive;
    const auto gone = [&alive] {
        const auto live = alive.lock();
        return !live || !*live;
    };
    try {
        const bool onlyProxy = m_container.read(appSettingProvider).onlyStatisticsProxy;
        auto reading = m_container.read(coreControllerProvider)->getTraffic(onlyProxy);
        const Traffic traffic = co_await std::move(reading);
        // Leaves without clearing the polling flag, since that flag is a member of the destroyed
        // object.
        if (gone()) {
            co_return;
        }
        m_container.notifier(trafficsProvider)->addTraffic(traffic);
        auto readingTotal = m_container.read(coreControllerProvider)->getTotalTraffic(onlyProxy);
        const Traffic total = co_await std::move(readingTotal);
        if (gone()) {
            co_return;
        }
        m_container.notifier(totalTrafficProvider)->setState(total);
    } catch (...) {
        // The error may itself arrive after destruction, so the same test comes before anything
        // else here.
        if (gone()) {
            co_return;
        }
        logWarning(QStringLiteral("[NETWORK] traffic update failed: ") +
                   errorLogText(std::current_exception()) + QLatin1Char('\n'));
    }
    // Reached after success and after a logged failure alike; otherwise one failed poll would
    // block the later ones.
    m_trafficPolling = false;
}

QCoro::Task<void> CommonAction::autoCheckUpdate() {
    // Both conditions are tested before the request, so a disabled check causes no network
    // traffic.
    if (hostedModeEnabled() || !m_container.read(appSettingProvider).autoCheckUpdate) {
        co_return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    auto checking = m_releaseCheck();
    std::optional<Json> release = co_await std::move(checking);
    if (const auto live = alive.lock(); !live || !*live) {
        co_return;
    }
    auto showing = checkUpdateResultHandle(std::move(release), false);
    co_await std::move(showing);
}

// Unlike the automatic check, this one ignores hosted mode and the stored preference, and passes
// true so that a missing release is also reported.
QCoro::Task<void> CommonAction::checkUpdate() {
    const std::weak_ptr<bool> alive = m_alive;
    auto checking = m_releaseCheck();
    std::optional<Json> release = co_await std::move(checking);
    if (const auto live = alive.lock(); !live || !*live) {
        co_return;
    }
    auto showing = checkUpdateResultHandle(std::move(release), true);
    co_await std::move(showing);
}

// A missing key, a value that is not a string or a release that is not an object counts as absent
// text instead of throwing. Tag "v2" with the items "a" and "b" gives "v2 \n\n- a \n- b \n".
QString releaseMessage(const Json& release) {
    const auto textOf = [&](const char* key) -> std::optional<QString> {
        if (!release.is_object() || !release.contains(key) || !release[key].is_string()) {
            return std::nullopt;
        }
        return QString::fromStdString(release[key].get<std::string>());
    };
    QString message = textOf("tag_name").value_or(QString()) + QStringLiteral(" \n\n");
    for (const QString& item : Utils::parseReleaseBody(textOf("body"))) {
        message += QStringLiteral("- ") + item + QStringLiteral(" \n");
    }
    return message;
}

// An empty release means there is nothing to offer: an automatic check then ends silently, while a
// user's check gets a message.
QCoro::Task<void> CommonAction::checkUpdateResultHandle(std::optional<Json> release, bool isUser) {
    const AppLocalizations& texts = currentAppLocalizations();
    if (!release) {
        if (isUser) {
            MessageOptions options;
            options.title = texts.checkUpdate();
            options.cancelable = false;
            auto showing = globalState().showMessage(texts.checkUpdateError(), options);
            co_await std::move(showing);
        }
        co_return;
    }
    MessageOptions options;
    options.title = texts.discoverNewVersion();
    options.confirmText = texts.goDownload();
    if (!isUser) {
        options.cancelText = texts.noLongerRemind();
    }
    auto asking = globalState().showMessage(releaseMessage(*release), options);
    const std::optional<bool> answer = co_await std::move(asking);
    // The answer has three states. True opens the download page if a URL is configured, false
    // turns off later automatic checks when this one was automatic, and no answer changes nothing.
    if (answer == true) {
        const QString url = projectLatestReleaseUrl();
        if (!url.isEmpty()) {
            globalState().openExternal(QUrl(url));
        }
    } else if (answer == false && !isUser) {
        m_container.notifier(appSettingProvider)->update([](AppSettingProps settings) {
            settings.autoCheckUpdate = false;
            return settings;
        });
    }
}

} // namespace app
