/*
 * Collects the provider state that the two homes show into one ConnectionFacts value, derives a
 * desktop and a compact view from it, and runs the connect, disconnect and routing commands. While
 * live, provider and session changes call a refresh that ends in setFacts; the fact setters take
 * the same road, so both views are rebuilt before the change is announced. Run time, traffic and
 * routing mode stay outside the facts and have their own signals. The two toggles are coroutines
 * that may outlive the object, so they hold a QPointer or copied values across their waits.
 */
#include "shell/home_connection.h"

#include "common/async/debouncer.h"
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/base/utils.h"
#include "common/log/log.h"
#include "config/config_manager.h"
#include "controller/global_state.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/transport/connection_verification.h"
#include "l10n/l10n.h"
#include "l10n/locale_notifier.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"
#include "shell/shell_commands.h"

#include <QPointer>
#include <chrono>

namespace app::shell {

const Provider<ConnectionFacts> connectionFactsProvider(
    "shellConnectionFactsProvider",
    [](Ref& ref) {
        // The watched value is discarded on purpose: hostedConfig() below is a plain call, so this
        // watch is what rebuilds the facts when the resolved hosted config changes.
        ref.watch(hostedResolvedConfigChangesProvider);
        ConnectionFacts f;
        f.hostedMode = hostedConfig().site().enabled;
        f.title =
            f.hostedMode ? hostedConfig().siteName() : configManager().config().brand.displayName;
        f.hasProfiles = !ref.watch(profilesProvider).empty();
        f.profilesLoading = ref.watch(loadingProvider(LoadingTag::profiles));
        f.nodeSyncPending = ref.watch(hostedNodeSyncPendingProvider);
        const std::vector<Group>& groups = ref.watch(currentGroupsStateProvider).value;
        const std::optional<Profile>& profile = ref.watch(currentProfileProvider);
        // Without a profile, or with one that has no current group, the name is empty and the
        // lookup normally ends at the first group.
        const QString wanted = profile ? profile->currentGroupName.value_or(QString()) : QString();
        const Group* group = nullptr;
        for (const Group& g : groups) {
            if (g.name == wanted) {
                group = &g;
                break;
            }
        }
        // A remembered name may no longer exist. With groups "Auto" and "Manual", a wanted
        // "Manual" picks the second, while a wanted "Old" falls back to "Auto". With no groups at
        // all the group fields keep their defaults.
        if (!group && !groups.empty()) {
            group = &groups.front();
        }
        if (group) {
            f.hasGroup = true;
            f.groupName = group->name;
            f.groupHasProxies = !group->all.empty();
            // The selection is looked up per group, so it can be watched once the group is known.
            // Trimming makes a name of blanks count as no selection.
            f.selectedName =
                ref.watch(selectedProxyNameProvider(group->name)).value_or(QString()).trimmed();
        }
        f.started = ref.watch(isStartProvider);
        f.initialised = ref.watch(initProvider);
        f.coreStatus = ref.watch(coreStatusProvider);
        f.verificationPending = ref.watch(connectionVerificationPendingProvider);
        return f;
    },
    true);

namespace {

const QString kUpdateStatusTag = QStringLiteral("updateStatus");
constexpr std::chrono::milliseconds kToggleDebounce{300};

// Rethrows the stored exception to reach its type; anything not derived from std::exception keeps
// the "unknown error" text. The pointer must not be null, which both callers check first.
void logToggleFailure(const std::exception_ptr& error) {
    QString text = QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = errorText(e);
    } catch (...) {
    }
    // No stack trace is kept for a C++ exception; the line keeps its shape.
    logWarning(QStringLiteral("Hosted connection toggle failed: ") + text + QLatin1Char('\n'));
}

// After a failed start: updateStatus(false, isInit), its own failure ignored.
QCoro::Task<void> stopQuietly() {
    try {
        auto stopped = shellCommands().updateStatus(false, true);
        co_await stopped;
    } catch (...) {
    }
}

} // namespace

HomeConnection::HomeConnection(QObject* parent)
    : QObject(parent) {
    // The views must match the default facts from the beginning, because setFacts returns early
    // for facts equal to the current ones and would not build them.
    recompute();
    m_notify.take();
    // The status and hint are texts of the language in use.
    connect(&LocaleNotifier::instance(), &LocaleNotifier::localeChanged, this, [this] {
        // A new language leaves the facts equal, so setFacts would do nothing; the views are
        // rebuilt directly.
        recompute();
        m_notify.update();
    });
}

HomeConnection::~HomeConnection() = default;

void HomeConnection::setLive(bool live) {
    if (live == m_live) {
        return;
    }
    m_live = live;
    // Between classBegin and componentComplete the QML properties are still being assigned.
    // Waiting until the end means a declaration with live: false does not subscribe first and drop
    // it all again.
    if (!m_declaring) {
        follow();
    }
    emit liveChanged();
}

void HomeConnection::componentComplete() {
    m_declaring = false;
    follow();
}

// Old subscriptions go first, so a repeated call does not listen twice. Turning live off keeps the
// last facts on show; nothing is reset.
void HomeConnection::follow() {
    m_subscriptions.clear();
    m_session.stop();
    if (m_live) {
        ProviderContainer& container = qmlContainer();
        // Builds a full set of facts from three sources: the provider, the session, and this
        // object's own busy and failureText. The last two are unknown to the provider and must be
        // carried over, or a provider change in the middle of a compact toggle would clear busy
        // and let a second tap through.
        auto refresh = [this] {
            ConnectionFacts next = qmlContainer().read(connectionFactsProvider);
            try {
                const auto session = hostedSession();
                next.sessionInitialised = session->initialized();
                next.canUseService = session->canUseService();
            } catch (const StateError&) {
                // A StateError from the session lookup or its queries is read as no usable
                // session; other exceptions leave the refresh.
                next.sessionInitialised = false;
                next.canUseService = false;
            }
            next.busy = m_facts.busy;
            next.failureText = m_facts.failureText;
            setFacts(next);
        };
        m_subscriptions.push_back(container.listen(
            connectionFactsProvider,
            [refresh](const ConnectionFacts&, const ConnectionFacts&) { refresh(); }));
        m_subscriptions.push_back(
            container.listen(runTimeProvider, [this](const std::optional<int64_t>&,
                                                     const std::optional<int64_t>& t) {
                setRunTime(t ? qint64(*t) : -1);
            }));
        m_subscriptions.push_back(container.listen(
            patchClashConfigProvider, [this](const PatchClashConfig&, const PatchClashConfig& c) {
                setGlobal(c.mode == Mode::global);
            }));
        // The listener above handles later changes; the present value is applied by hand so the
        // mode is right at once. Traffic and run time below are treated the same way.
        setGlobal(container.read(patchClashConfigProvider).mode == Mode::global);
        // The newest sample is the last element. An empty list gives a default Traffic instead of
        // an index of -1.
        auto sample = [this](const FixedList<Traffic>& traffics) {
            const Traffic newest = traffics.isEmpty() ? Traffic{} : traffics[traffics.size() - 1];
            setUpload(newest.up);
            setDownload(newest.down);
        };
        m_subscriptions.push_back(container.listen(
            trafficsProvider,
            [sample](const FixedList<Traffic>&, const FixedList<Traffic>& next) { sample(next); }));
        sample(container.read(trafficsProvider));
        // The session's two facts are not part of connectionFactsProvider, so the session listener
        // gets the same refresh.
        m_session.start(refresh);
        const auto& runTime = container.read(runTimeProvider);
        setRunTime(runTime ? qint64(*runTime) : -1);
        refresh();
    }
}

QString HomeConnection::coreStatus() const {
    return enumName(m_facts.coreStatus);
}

// Accepts the names that coreStatus() returns; any other text matches no status and leaves the
// facts as they are.
void HomeConnection::setCoreStatus(const QString& status) {
    for (CoreStatus s : {CoreStatus::connecting, CoreStatus::connected, CoreStatus::disconnected}) {
        if (enumName(s) == status) {
            setFact(&ConnectionFacts::coreStatus, s);
        }
    }
}

void HomeConnection::setRunTime(qint64 milliseconds) {
    if (assignChanged(m_runTime, milliseconds)) {
        emit runTimeChanged();
    }
}

QString HomeConnection::runTimeText() const {
    return Utils::getTimeText(m_runTime < 0 ? std::nullopt : std::optional<int64_t>(m_runTime));
}

// The common gate for every change of the facts. Equal facts stop here, and the views are rebuilt
// before the notification so that readers do not get old texts with new facts.
void HomeConnection::setFacts(const ConnectionFacts& facts) {
    if (facts == m_facts) {
        return;
    }
    m_facts = facts;
    recompute();
    m_notify.update();
}

void HomeConnection::recompute() {
    const AppLocalizations& l = currentAppLocalizations();
    m_desktop = desktopConnectionView(m_facts, l);
    m_compact = compactConnectionView(m_facts, l);
}

// While live, what a flow reads after a wait comes from the providers, not from the last
// notification.
bool HomeConnection::coreInitialisedNow() const {
    return m_live ? qmlContainer().read(initProvider) : m_facts.initialised;
}

bool HomeConnection::startedNow() const {
    return m_live ? qmlContainer().read(isStartProvider) : m_facts.started;
}

bool HomeConnection::coreConnectedNow() const {
    return (m_live ? qmlContainer().read(coreStatusProvider) : m_facts.coreStatus) ==
           CoreStatus::connected;
}

void HomeConnection::toggleDesktop() {
    // The direction is fixed at the tap and not when the wait ends. Two quick taps while stopped
    // both ask for a start, so one start runs, not a start followed by a stop.
    const bool start = !m_facts.started;
    QPointer<HomeConnection> self(this);
    Debouncer& taps = m_debouncer ? *m_debouncer : debouncer();
    taps.call(
        kUpdateStatusTag,
        [self, start] {
            // The object may be gone by the time the delayed call comes; the toggle is then
            // dropped before it begins.
            if (self) {
                runUnawaited(self->runDesktopToggle(start));
            }
        },
        kToggleDebounce);
}

QCoro::Task<void> HomeConnection::runDesktopToggle(bool start) {
    ++m_toggleRuns;
    emit toggleRunsChanged();
    // The task belongs to the process, not to the section: it reads the providers (or, without
    // them, the facts of the tap) and runs to its end when the section closes meanwhile.
    const bool live = m_live;
    // Copied before the first wait, because members must not be touched after it: the object may
    // be destroyed while the coroutine is suspended. The lambda below therefore captures values
    // and not this.
    const bool initialisedAtTap = m_facts.initialised;
    const bool runTimeAtTap = m_runTime >= 0;
    auto initialised = [live, initialisedAtTap] {
        return live ? qmlContainer().read(initProvider) : initialisedAtTap;
    };
    // C++ does not allow co_await inside a catch handler, so the exception is kept here and the
    // clean-up that has to wait runs after the try block.
    std::exception_ptr error;
    try {
        if (start) {
            if (!initialised()) {
                auto attached = shellCommands().attach();
                co_await attached;
                // A finished attach() does not by itself prove that the core is ready, so the flag
                // is read again before connecting.
                if (!initialised()) {
                    throw StateError("VPN core did not finish initialization");
                }
            }
            auto connected = shellCommands().connectAndVerify();
            co_await connected;
            globalState().showNotifier(currentAppLocalizations().hostedConnectionVerified());
        } else {
            auto stopped = shellCommands().updateStatus(false, false);
            co_await stopped;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) {
        co_return;
    }
    logToggleFailure(error);
    // A failed stop is logged and nothing more; the rollback and the message below belong to
    // starts.
    if (!start) {
        co_return;
    }
    // A run time shows that the proxy did start, for example when the verification after it
    // failed, and it must be stopped again. With none set, as after a failed attach, there is
    // nothing to roll back and just the message is shown.
    const bool runTimeSet = live ? qmlContainer().read(runTimeProvider).has_value() : runTimeAtTap;
    if (runTimeSet) {
        auto stopped = stopQuietly();
        co_await stopped;
    }
    globalState().showNotifier(connectionFailureMessage(error, currentAppLocalizations()));
}

void HomeConnection::toggleCompact() {
    if (m_facts.busy) {
        return;
    }
    // Busy is set before the coroutine begins, so a second tap returns at the check above. The old
    // failure text goes in the same update.
    ConnectionFacts next = m_facts;
    next.busy = true;
    next.failureText.reset();
    setFacts(next);
    runUnawaited(runCompactToggle(!m_facts.started));
}

QCoro::Task<void> HomeConnection::runCompactToggle(bool start) {
    QPointer<HomeConnection> self(this);
    ++m_toggleRuns;
    emit toggleRunsChanged();
    bool failed = false;
    std::exception_ptr error;
    try {
        if (start && !coreInitialisedNow()) {
            auto attached = shellCommands().attach();
            co_await attached;
            // The order matters: after the wait self must be tested before a member function is
            // called. A section closed during the attach takes the same error path, which ends in
            // a stop.
            if (!self || !coreInitialisedNow()) {
                throw StateError("VPN core did not finish initialization");
            }
        }
        if (start && !coreConnectedNow()) {
            auto restarted = shellCommands().restartCoreAndStart();
            co_await restarted;
            // The restart can return without an exception and still not be up, so both the core
            // connection and the start are checked.
            failed = !self || !(coreConnectedNow() && startedNow());
        } else {
            // For a start this is false, since the check above has passed or thrown; a stop passes
            // true when the core is not initialised.
            const bool isInit = !coreInitialisedNow();
            auto updated = shellCommands().updateStatus(start, isInit);
            co_await updated;
            failed = start && self && !startedNow();
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Unlike the desktop flow, a start that threw is stopped without looking at the run time. A
    // start that merely ended unstarted is reported as failed but not stopped here.
    if (error) {
        logToggleFailure(error);
        if (start) {
            auto stopped = stopQuietly();
            co_await stopped;
            failed = true;
        }
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        showCompactFailure();
    }
    // The facts are copied again because refreshes may have replaced them during the waits, and
    // showCompactFailure may just have added its text. Clearing busy last lets the next tap in.
    ConnectionFacts next = m_facts;
    next.busy = false;
    setFacts(next);
}

void HomeConnection::showCompactFailure() {
    const QString text = currentAppLocalizations().hostedNodeConnectFailed();
    ConnectionFacts next = m_facts;
    next.failureText = text;
    setFacts(next);
    globalState().showNotifier(text);
}

} // namespace app::shell

namespace app::shell {

// Records the mode to show and does not change the routing; setRoutingMode sends the request.
void HomeConnection::setGlobal(bool on) {
    if (assignChanged(m_global, on)) {
        emit modeChanged();
    }
}

void HomeConnection::setUpload(double bytes) {
    if (assignChanged(m_upload, bytes)) {
        emit trafficChanged();
    }
}

void HomeConnection::setDownload(double bytes) {
    if (assignChanged(m_download, bytes)) {
        emit trafficChanged();
    }
}

void HomeConnection::setLandingLock(bool on) {
    if (assignChanged(m_landingLock, on)) {
        emit modeChanged();
    }
}

void HomeConnection::setRoutingMode(bool global) {
    if (global && m_landingLock) {
        return;
    }
    const Mode mode = global ? Mode::global : Mode::rule;
    // The mode is a parameter and not a capture: parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda at the end of this statement.
    runUnawaited([](Mode mode) -> QCoro::Task<void> {
        try {
            auto changed = shellCommands().changeDesktopRoutingMode(mode);
            co_await changed;
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("Routing mode change failed (%1)").arg(errorTypeName(e)));
        }
    }(mode));
    // While live the shown mode waits for the settings listener, so a failed change leaves the old
    // mode on show.
    if (!m_live) {
        setGlobal(global); // the gallery and the tests have no settings to follow
    }
}

} // namespace app::shell
