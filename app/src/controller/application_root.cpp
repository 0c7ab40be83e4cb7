/*
 * Runs the application from its first frame to shutdown: it picks the gate's screen, attaches the
 * core, starts the hosted session, keeps its profile and offline lease current and takes
 * everything down. After start-up, session changes, network changes, timers and resumes drive the
 * work. Profile sync, service activation and network recovery share m_hostedMutex, so they run one
 * at a time. Two marks guard work that resumes after a wait: a weak copy of m_alive expires with
 * the object, while m_mounted turns false as soon as dispose begins.
 */
#include "controller/application_root.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/fatal_error.h"
#include "common/log/log.h"
#include "config/config_manager.h"
#include "controller/attach_steps.h"
#include "controller/core_runtime.h"
#include "controller/global_state.h"
#include "controller/hosted_session_inputs.h"
#include "controller/hosted_update_dialog.h"
#include "core/core_controller.h"
#include "core/core_events.h"
#include "core/runtime_config/landing_proxy.h"
#include "desktop/link_confirmations.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/session/hosted_client_update.h"
#include "hosted/site/hosted_preferences.h"
#include "hosted/transport/builtin_fallback.h"
#include "hosted/transport/transport_errors.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

#include <QDateTime>

namespace app {

using std::chrono::milliseconds;

// --- gate ---

GateScreen hostedGateScreen(const GateInputs& inputs) {
    // The identifier is checked before the session because this edition may have no session until
    // a service has been chosen. With the order reversed, the null check below would throw where
    // the identifier screen belongs.
    if (inputs.orlestEdition) {
        if (!inputs.identifierInitialized) {
            return GateScreen::loading;
        }
        if (!inputs.identifierReady) {
            return GateScreen::identifier;
        }
    }
    if (!inputs.session) {
        throw StateError("Hosted session has not been initialized.");
    }
    if (!inputs.session->initialized()) {
        return GateScreen::loading;
    }
    // A sealed credential is enough for the home screen, although the session is not authenticated
    // yet.
    if (inputs.session->isAuthenticated() || inputs.session->hasSealedCredential()) {
        return GateScreen::home;
    }
    return GateScreen::signIn;
}

QString hostedDiscoveryFailureText(HostedDiscoveryFailureKind kind) {
    switch (kind) {
    case HostedDiscoveryFailureKind::ossEndpointsUnavailable:
        return currentAppLocalizations().hostedErrOssPollingFailed();
    case HostedDiscoveryFailureKind::gatewayEndpointsUnavailable:
        return currentAppLocalizations().hostedErrGatewaysFailed();
    case HostedDiscoveryFailureKind::apiAndBuiltinUnavailable:
        return currentAppLocalizations().hostedErrAllRoutesDown();
    }
    // Reached only by a value outside the listed kinds. The switch has no default, so a compiler
    // that checks enum switches can point out a kind added later.
    return {};
}

namespace {

// The log words of a failure: its type, and for hosted work its transport category.
QString failureType(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorTypeName(e);
    } catch (...) {
        return QStringLiteral("Object");
    }
}

// Gives a text such as "TimeoutError, category=..." and leaves out the error's own message.
QString failureWithCategory(std::exception_ptr error) {
    return failureType(error) + QStringLiteral(", category=") + hostedTransportErrorCategory(error);
}

} // namespace

// --- life ---

ApplicationRoot::ApplicationRoot(ProviderContainer& container, RootServices services)
    : m_container(container)
    , m_services(std::move(services))
    , m_sessions(m_services.sessions)
    , m_orlest(m_services.orlest)
    , m_actions(m_services.actions)
    , m_screens(m_services.screens)
    , m_timers(m_services.timers ? m_services.timers : &systemTimerSource()) {
    if (!m_services.nowMillis) {
        m_services.nowMillis = [] { return QDateTime::currentMSecsSinceEpoch(); };
    }
    // The coordinator calls back later, so the lambda carries a weak copy of m_alive and checks it
    // before using this. The generation it receives is the one passed to update() in
    // onConnectivityChanged.
    m_connectivityRecovery = std::make_unique<HostedConnectivityRecoveryCoordinator>(
        [this, alive = std::weak_ptr<bool>(m_alive)](int64_t generation) -> QCoro::Task<void> {
            if (alive.expired()) {
                co_return;
            }
            co_await recoverHostedProfileAfterNetworkChange(generation);
        },
        timers());
}

// Works with or without an earlier dispose(). Timers cancelled there are already empty here, but
// the recovery coordinator is disposed a second time and has to tolerate that.
ApplicationRoot::~ApplicationRoot() {
    m_mounted = false;
    cancelTimer(m_autoUpdateTimer);
    cancelTimer(m_visibilityPublishTimer);
    cancelTimer(m_leaseExpiryTimer);
    cancelTimer(m_leaseRenewalTimer);
    if (m_boundSession) {
        m_boundSession->removeListener(m_sessionListener);
    }
    if (m_connectivityRecovery) {
        m_connectivityRecovery->dispose();
    }
}

bool ApplicationRoot::hosted() const {
    return m_sessions.hostedMode();
}

// Throws instead of returning null, so callers can use the result unchecked. Code that may run
// before a session exists asks m_sessions directly, as gateScreen does.
std::shared_ptr<HostedSessionController> ApplicationRoot::session() const {
    std::shared_ptr<HostedSessionController> s = m_sessions.session();
    if (!s) {
        throw StateError("Hosted session has not been initialized.");
    }
    return s;
}

// Emptying the optional matters as much as cancelling: the scheduling code takes a filled optional
// for a pending timer. For the same reason the timer callbacks clear theirs before doing anything
// else.
void ApplicationRoot::cancelTimer(std::optional<TimerSource::TimerId>& timer) {
    if (timer) {
        timers().cancel(*timer);
        timer.reset();
    }
}

void ApplicationRoot::notify(const QString& text) {
    m_screens.notify(text);
}

void ApplicationRoot::setPage(PageLabel page) {
    m_container.notifier(currentPageLabelProvider)->setState(page);
}

void ApplicationRoot::initState() {
    if (m_sessions.orlestEdition()) {
        // The gate follows the identifier as it follows the session.
        connect(&orlestIdentifierController(), &OrlestIdentifierController::changed, this,
                &ApplicationRoot::gateChanged);
    }
    if (!hosted()) {
        return;
    }
    // In hosted mode the session must exist by now, or session() throws. A session that a later
    // service activation brings in is bound by activateOrlestService instead.
    bindHostedSessionListeners(session());
    m_nodeVisibilitySubscription = hostedConfig().nodeVisibilityChanges().listen(
        [this](const HostedNodeVisibility&) { onNodeVisibilityChanged(); });
}

GateScreen ApplicationRoot::gateScreen() const {
    GateInputs inputs;
    inputs.orlestEdition = m_sessions.orlestEdition();
    if (inputs.orlestEdition) {
        const OrlestIdentifierController& identifier = orlestIdentifierController();
        inputs.identifierInitialized = identifier.isInitialized();
        inputs.identifierReady =
            identifier.status() == OrlestIdentifierStatus::ready && identifier.profile();
    }
    const std::shared_ptr<HostedSessionController> s = m_sessions.session();
    inputs.session = s.get();
    return hostedGateScreen(inputs);
}

// --- first frame ---

QCoro::Task<bool> ApplicationRoot::waitForNavigatorContext() {
    const auto ready = [this] { return m_screens.navigatorReady(); };
    const std::weak_ptr<bool> alive = m_alive;
    // Polls once per round. The weak pointer is tested before m_mounted because after a sleep the
    // object, and with it m_mounted, may be gone.
    for (int round = 0; round < kNavigatorRounds && !alive.expired() && m_mounted; ++round) {
        if (ready()) {
            co_return true;
        }
        co_await sleepFor(kNavigatorRound, timers());
    }
    // Looks once more, so a navigator that became ready during the last sleep still counts.
    co_return !alive.expired() && ready();
}

// Start-up takes one of three paths: the identifier edition, hosted mode or the plain client. What
// is to be shown is collected on the way and shown near the end. After each wait that can outlast
// the root, the weak pointer is tested before a member is touched.
QCoro::Task<void> ApplicationRoot::initializeAfterFirstFrame() {
    const std::weak_ptr<bool> alive = m_alive;
    const bool hostedMode = hosted();
    try {
        if (hostedMode) {
            // Has its own try so that a failed landing proxy costs only a warning; the outer
            // handler would end the whole start-up.
            try {
                co_await m_sessions.initLandingProxy();
            } catch (...) {
                logWarning(QStringLiteral("hosted landing proxy initialization failed (%1)")
                               .arg(failureWithCategory(std::current_exception())));
            }
        }
        const bool navigator = co_await waitForNavigatorContext();
        if (alive.expired()) {
            co_return;
        }
        if (!navigator) {
            logWarning(QStringLiteral("application startup paused because the navigator is "
                                      "unavailable"));
            // Neither the core attach nor the link listener is started on this way out.
            co_return;
        }
        if (m_sessions.orlestEdition()) {
            // A service restored by the identifier is activated at once; otherwise the gate's
            // identifier entry chooses one and activates it.
            std::optional<OrlestServiceProfile> restored = co_await m_orlest.initializeIdentifier();
            if (alive.expired()) {
                co_return;
            }
            // Sent even when nothing was restored, since the gate must then move from loading to
            // the identifier screen.
            emit gateChanged();
            if (restored) {
                co_await activateOrlestService(*restored);
                if (alive.expired()) {
                    co_return;
                }
            }
            // This edition returns here because activateOrlestService has already attached the
            // core, started the session and set the page. Links are listened to even if no service
            // was restored.
            initLink();
            co_return;
        }
        std::optional<HostedDiscoveryFailureKind> discoveryFailure;
        if (hostedMode) {
            auto starting = startHostedSessionAttaching(true);
            discoveryFailure = co_await starting;
            if (alive.expired()) {
                co_return;
            }
        } else {
            co_await m_actions.attach();
        }
        if (alive.expired()) {
            co_return;
        }
        bool offlineNotice = false;
        std::optional<HostedServiceAccessStatus> promptStatus;
        if (hostedMode) {
            co_await checkHostedUpdate();
            if (alive.expired()) {
                co_return;
            }
            // The session is read after the update check because handleHostedRuntimeApplied, which
            // runs inside it, may just have restored a credential.
            const std::shared_ptr<HostedSessionController> s = session();
            if (!s->isAuthenticated() && !s->hasSealedCredential()) {
                setPage(PageLabel::account);
            } else {
                const HostedServiceAccessStatus status = s->serviceAccessStatus();
                if (status == HostedServiceAccessStatus::active) {
                    setPage(PageLabel::dashboard);
                    startSync();
                } else if (status == HostedServiceAccessStatus::unavailable) {
                    // The dashboard opens without a sync here, and the user is told that local
                    // nodes are in use.
                    setPage(PageLabel::dashboard);
                    offlineNotice = true;
                } else {
                    setPage(PageLabel::account);
                    promptStatus = status;
                }
            }
        }
        // At most one of the three is shown. A discovery failure comes first, so with a failed
        // discovery and an access status that needs a prompt, only the failure text appears.
        if (m_screens.navigatorReady()) {
            if (discoveryFailure) {
                notify(hostedDiscoveryFailureText(*discoveryFailure));
            } else if (offlineNotice) {
                notify(currentAppLocalizations().hostedOfflineUsingLocalNodes());
            } else if (promptStatus) {
                co_await m_screens.showAccessPrompt(*promptStatus);
                if (alive.expired()) {
                    co_return;
                }
            }
        }
        autoUpdateProfilesTask();
        initLink();
    } catch (...) {
        // A shutdown that began meanwhile (a refused disclaimer) is no start-up failure.
        if (alive.expired() || !m_mounted) {
            co_return;
        }
        const std::exception_ptr error = std::current_exception();
        if (hostedMode) {
            // Hosted mode logs just the error's type and reports a partial outage; the plain
            // client logs the text and reports a failed initialization.
            logWarning(QStringLiteral("hosted application startup partially unavailable (%1)")
                           .arg(failureType(error)));
            notify(currentAppLocalizations().hostedSomeServicesUnavailable());
        } else {
            logError(QStringLiteral("application startup failed: ") +
                     CaughtError::from(error).text.value_or(failureType(error)));
            notify(currentAppLocalizations().clientInitFailed());
        }
    }
}

void ApplicationRoot::initLink() {
    // Tells dispose() that there is a listener to stop.
    m_linksListening = true;
    // One confirmation at a time, however many links come at once.
    const std::weak_ptr<bool> alive = m_alive;
    // The listener below captures this shared pointer, which keeps the queue of confirmations
    // alive after initLink returns. Both callbacks test the weak pointer because a confirmation
    // can still be open when the root goes away.
    auto confirmations = std::make_shared<LinkConfirmations>(
        [this, alive](QString url) -> QCoro::Task<bool> {
            // In hosted mode links listen while the attach may still show the disclaimer: the
            // question waits until it has been answered, never standing over it.
            co_await disclaimerAnswered();
            if (alive.expired()) {
                co_return false;
            }
            co_return co_await m_screens.confirmInstallConfig(std::move(url));
        },
        [this, alive](QString url) -> QCoro::Task<void> {
            if (!alive.expired()) {
                co_await m_actions.addProfileFromUrl(std::move(url));
            }
        });
    m_screens.listenLinks([alive, confirmations](QString url) {
        if (!alive.expired()) {
            confirmations->push(url);
        }
    });
}

// --- Orlest service activation ---

QCoro::Task<std::optional<HostedDiscoveryFailureKind>>
ApplicationRoot::startHostedSessionAttaching(bool refreshDiscovery) {
    // The core attach and the session start run side by side, so a slow core does not delay the
    // sign-in. A QCoro task starts at once, so the attach has run to its first suspension before
    // the session start begins.
    const std::weak_ptr<bool> alive = m_alive;
    Completer<> attached;
    // The parameters live in this coroutine's own frame. Once the attach has returned, only the
    // completer is used, so the coroutine may finish after the root is gone.
    runUnawaited([](ApplicationRoot* root, Completer<> done) -> QCoro::Task<void> {
        co_await root->attachHostedCoreBestEffort();
        done.complete();
    }(this, attached));
    auto starting = initializeHostedSession(refreshDiscovery);
    const std::optional<HostedDiscoveryFailureKind> failure = co_await starting;
    if (alive.expired()) {
        co_return failure;
    }
    // The limit ends the waiting, not the attach, which carries on in its own coroutine. A failed
    // attach also completes the completer, because attachHostedCoreBestEffort catches its errors;
    // false therefore means only that time ran out.
    auto attachWait = withTimeout<bool>(
        [](Completer<> done) -> QCoro::Task<bool> {
            co_await done;
            co_return true;
        }(attached),
        [] {}, [] { return false; }, kAttachWait, timers());
    if (!co_await attachWait) {
        logWarning(QStringLiteral("hosted startup continued while VPN core attachment is pending"));
    }
    co_return failure;
}

QCoro::Task<void> ApplicationRoot::activateOrlestService(OrlestServiceProfile profile) {
    // A second request during an activation is dropped, not queued.
    if (m_activatingOrlestService) {
        co_return;
    }
    m_activatingOrlestService = true;
    const std::weak_ptr<bool> alive = m_alive;
    bool signedIn = false;
    std::exception_ptr failure;
    // A coroutine lambda reads its captures from the closure, so the closure has to outlive the
    // run; the named function sees to that. Capturing signedIn by reference holds because this
    // coroutine waits for the run before it goes on.
    std::function<QCoro::Task<void>()> activate = [this, alive, profile,
                                                   &signedIn]() -> QCoro::Task<void> {
        const OrlestActivation activation = co_await m_orlest.resolveOrlestService(profile);
        if (alive.expired()) {
            co_return;
        }
        // The service is applied before session() is asked, since applying it may bring in another
        // session. The listeners then move to that session before it starts, so they hear its
        // first changes.
        m_orlest.applyOrlestService(activation);
        bindHostedSessionListeners(session());
        // Discovery is refreshed only when resolving the service did not already report it as
        // discovered.
        auto starting = startHostedSessionAttaching(!activation.discovered);
        co_await starting;
        if (alive.expired()) {
            co_return;
        }
        const std::shared_ptr<HostedSessionController> s = session();
        signedIn = s->isAuthenticated() || s->hasSealedCredential();
        setPage(signedIn ? PageLabel::dashboard : PageLabel::account);
    };
    try {
        auto run = m_hostedMutex.synchronized(activate);
        co_await run;
    } catch (...) {
        // The error is kept for later because C++ allows no co_await inside a catch handler, and
        // the reset of the selection below has to be awaited.
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return;
    }
    if (failure) {
        logWarning(
            QStringLiteral("Orlest service activation failed (%1)").arg(failureType(failure)));
        // The failure may have come after signedIn was set; clearing it keeps the sync below from
        // starting.
        signedIn = false;
        co_await m_orlest.resetIdentifierSelection();
        if (alive.expired()) {
            co_return;
        }
        if (m_mounted) {
            notify(currentAppLocalizations().hostedSiteUnreachable());
        }
    }
    // The sync takes the hosted lock itself, once the activation has let it go.
    if (signedIn) {
        startSync();
    }
    m_activatingOrlestService = false;
    if (m_mounted) {
        emit gateChanged();
    }
}

// --- connectivity and lifecycle ---

void ApplicationRoot::onConnectivityChanged(const std::vector<HostedLinkKind>& links) {
    QStringList names;
    bool vpn = false;
    for (HostedLinkKind kind : links) {
        vpn = vpn || kind == HostedLinkKind::vpn;
        names.append(QString::number(int(kind)));
    }
    logInfo(QStringLiteral("connectivityChanged [") + names.join(QStringLiteral(", ")) + u']');
    m_actions.updateLocalIp();
    const HostedBaseNetworkObservation observed = observeHostedBaseNetwork(links);
    // With only a VPN link in sight nothing is known about the network beneath it, so the recovery
    // coordinator is not told anything.
    if (observed != HostedBaseNetworkObservation::vpnOnly) {
        // The current apply generation goes along so that the recovery can later tell whether a
        // profile was applied after this change.
        m_connectivityRecovery->update(hostedProfileApplyGeneration().generation(),
                                       observed == HostedBaseNetworkObservation::online);
    }
    // Only a flip asks for a new address check: going from no VPN to VPN asks once, and further
    // reports with the VPN still up ask for nothing.
    if (vpn != m_lastVpnActive) {
        m_container.notifier(checkIpNumProvider)->add();
        m_lastVpnActive = vpn;
    }
}

void ApplicationRoot::onResumed() {
    if (!hosted() || !m_mounted) {
        return;
    }
    runUnawaited([](ApplicationRoot* root, std::weak_ptr<bool> alive) -> QCoro::Task<void> {
        const std::shared_ptr<HostedSessionController> s = root->session();
        // Only a session whose credential store could not be read is initialized again; on other
        // resumes this coroutine ends here.
        if (!s->credentialStoreUnavailable()) {
            co_return;
        }
        const bool restored = co_await s->retryInitialize();
        // A service activation may have replaced the session during the wait, so the result counts
        // only if s is still the current one.
        if (restored && !alive.expired() && root->m_mounted && root->session() == s) {
            root->setPage(PageLabel::dashboard);
            root->startSync();
        }
    }(this, m_alive));
    // Does not wait for the retry above; renewHostedOfflineLease makes its own checks and returns
    // early when there is nothing to renew.
    runUnawaited(renewHostedOfflineLease());
}

// --- hosted session ---

QCoro::Task<std::optional<HostedDiscoveryFailureKind>>
ApplicationRoot::initializeHostedSession(bool refreshDiscovery) {
    // Discovery can fail in two ways: a returned kind is passed on for the user's notice, while an
    // exception is only logged and leaves this empty. The session is started in both cases.
    std::optional<HostedDiscoveryFailureKind> failure;
    if (refreshDiscovery) {
        try {
            failure = co_await m_sessions.refreshDiscovery();
        } catch (...) {
            logWarning(QStringLiteral("hosted API discovery failed (%1)")
                           .arg(failureWithCategory(std::current_exception())));
        }
    }
    const std::shared_ptr<HostedSessionController> s = session();
    // The session is handed to the coroutine by value, so it stays alive if the initialization
    // runs on past the limit. Reaching the limit throws, which makes the caller's start fail.
    auto initialized = withTimeout<void>(
        [](std::shared_ptr<HostedSessionController> s) -> QCoro::Task<void> {
            co_await s->initialize();
        }(s),
        [] {}, [] { throw TimeoutError("Hosted session initialization timed out"); },
        kSessionStartLimit, timers());
    co_await initialized;
    if (failure) {
        s->setExternalErrorMessage(hostedDiscoveryFailureText(*failure));
    }
    co_return failure;
}

// Errors end here as a warning, so the session start and the choice of page go on without a core.
QCoro::Task<void> ApplicationRoot::attachHostedCoreBestEffort() {
    try {
        co_await m_actions.attach();
    } catch (...) {
        logWarning(QStringLiteral("hosted VPN core startup unavailable (%1)")
                       .arg(failureType(std::current_exception())));
    }
}

QCoro::Task<void> ApplicationRoot::checkHostedUpdate() {
    const std::weak_ptr<bool> alive = m_alive;
    const HostedClientUpdateResult result = co_await m_sessions.checkUpdate();
    if (alive.expired()) {
        co_return;
    }
    // Runs before the dialog, so that a restored credential has already set the page when the
    // dialog opens and waits for the user.
    co_await handleHostedRuntimeApplied();
    if (!alive.expired() && m_mounted &&
        result.status == HostedClientUpdateStatus::updateAvailable) {
        co_await m_screens.showUpdateDialog(result);
    }
}

QCoro::Task<void> ApplicationRoot::handleHostedRuntimeApplied() {
    const std::shared_ptr<HostedSessionController> s = session();
    // An authenticated session has nothing to restore, and its page is left as it is.
    if (!m_mounted || s->isAuthenticated()) {
        co_return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    const bool restored = co_await s->retryRestoreTrustedCredential();
    if (!restored || alive.expired() || !m_mounted) {
        co_return;
    }
    const HostedServiceAccessStatus status = s->serviceAccessStatus();
    if (status == HostedServiceAccessStatus::active ||
        status == HostedServiceAccessStatus::unavailable) {
        setPage(PageLabel::dashboard);
        // May turn out to do nothing, since syncHostedProfile checks canUseService itself.
        startSync();
    } else {
        setPage(PageLabel::account);
    }
}

// The steps run strictly in this order. The sync comes last, so the profile is downloaded after
// the routing mode has been set and the update check has finished.
QCoro::Task<void> ApplicationRoot::handleHostedAuthenticated() {
    m_actions.setRuleRouting();
    logInfo(QStringLiteral("Hosted desktop login defaults set to smart split routing"));
    const std::weak_ptr<bool> alive = m_alive;
    co_await m_sessions.clearBrandNetworkPolicyRevision();
    if (alive.expired()) {
        co_return;
    }
    co_await checkHostedUpdate();
    if (alive.expired()) {
        co_return;
    }
    co_await syncHostedProfile();
}

void ApplicationRoot::bindHostedSessionListeners(std::shared_ptr<HostedSessionController> s) {
    // The old listener goes first because m_sessionListener is valid only for the session that
    // issued it and is overwritten below. The new one captures a bare this, which is why dispose
    // and the destructor remove it.
    if (m_boundSession) {
        m_boundSession->removeListener(m_sessionListener);
    }
    m_boundSession = std::move(s);
    m_sessionListener = m_boundSession->addListener([this] {
        if (m_boundSession->account()) {
            m_screens.syncSupportChatUser();
        }
        handleHostedOfflineLeaseExpiry();
        emit gateChanged();
    });
}

void ApplicationRoot::handleHostedOfflineLeaseExpiry() {
    // Timers are brought up to date first, since that step may itself enforce an expired lease and
    // so change what the check below sees.
    scheduleHostedOfflineLeaseTimers();
    if (m_boundSession->initialized() && !m_boundSession->canUseService() &&
        !m_enforcingLeaseExpiry) {
        runUnawaited(enforceHostedOfflineLeaseExpiry());
    }
}

// Runs on each session change and so has to be repeatable: with the same expiry and both timers
// pending, it leaves them alone. A changed expiry restarts both, while a given renewalDelay
// restarts only the renewal.
void ApplicationRoot::scheduleHostedOfflineLeaseTimers(std::optional<milliseconds> renewalDelay) {
    const std::shared_ptr<HostedSessionController> s = m_boundSession;
    const std::optional<int64_t> expiry = s->offlineLeaseExpiresAt();
    if (s->leaseExpired() || !expiry) {
        cancelTimer(m_leaseExpiryTimer);
        cancelTimer(m_leaseRenewalTimer);
        m_expiryDelay.reset();
        m_renewalDelay.reset();
        m_scheduledLeaseExpiry.reset();
        return;
    }
    const bool changed = expiry != m_scheduledLeaseExpiry;
    m_scheduledLeaseExpiry = expiry;
    const milliseconds remaining(*expiry - m_services.nowMillis());
    // An expiry that has already passed gets no timer; the session is made to enforce it at once.
    if (remaining.count() <= 0) {
        s->enforceOfflineLease();
        return;
    }
    if (changed || !m_leaseExpiryTimer) {
        cancelTimer(m_leaseExpiryTimer);
        m_expiryDelay = remaining;
        m_leaseExpiryTimer = timers().start(remaining, [this, s] {
            // Cleared before enforcing, so that a rescheduling during that call would not take the
            // fired timer for a pending one.
            m_leaseExpiryTimer.reset();
            m_expiryDelay.reset();
            s->enforceOfflineLease();
        });
    }
    // Without authentication there is nothing to renew, but the expiry timer set above stays.
    if (!s->isAuthenticated()) {
        cancelTimer(m_leaseRenewalTimer);
        m_renewalDelay.reset();
        return;
    }
    if (changed || renewalDelay || !m_leaseRenewalTimer) {
        milliseconds delay =
            renewalDelay.value_or(s->account() ? kRenewalWithAccount : kRenewalSignedOut);
        // A renewal due at or after the expiry would come too late, so it moves to half the
        // remaining time. With 100000 ms left, a delay of 600000 ms becomes 50000 ms.
        if (delay >= remaining) {
            delay = milliseconds(remaining.count() / 2);
        }
        cancelTimer(m_leaseRenewalTimer);
        m_renewalDelay = delay;
        m_leaseRenewalTimer = timers().start(delay, [this] {
            m_leaseRenewalTimer.reset();
            m_renewalDelay.reset();
            runUnawaited(renewHostedOfflineLease());
        });
    }
}

QCoro::Task<void> ApplicationRoot::renewHostedOfflineLease() {
    if (!m_mounted || m_renewingLease) {
        co_return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    const std::shared_ptr<HostedSessionController> s = session();
    // The lease is checked before the account is asked, so an expired one is enforced here and not
    // renewed.
    const bool valid = s->enforceOfflineLease();
    if (!valid || alive.expired() || !s->isAuthenticated()) {
        co_return;
    }
    // There is no wait between the test of this flag and its setting, so a timer and a resume
    // cannot both start a renewal.
    m_renewingLease = true;
    bool renewed = false;
    try {
        renewed = co_await s->renewLeaseFromAccount();
    } catch (...) {
        if (!alive.expired()) {
            m_renewingLease = false;
        }
        throw;
    }
    if (alive.expired()) {
        co_return;
    }
    m_renewingLease = false;
    // A renewal that brought nothing is tried again after a set delay; after a success, scheduling
    // is left to the session listener. The comparison with m_boundSession matters because the
    // scheduling acts on the bound session, which may have changed meanwhile.
    if (!renewed && m_mounted && s->isAuthenticated() && m_boundSession == s) {
        scheduleHostedOfflineLeaseTimers(kRenewalSignedOut);
    }
}

// The flag keeps further session changes from starting a second run while the proxy is being
// stopped. If stopping fails, the page stays as it is and the flag is still cleared, so a later
// change can try again.
QCoro::Task<void> ApplicationRoot::enforceHostedOfflineLeaseExpiry() {
    m_enforcingLeaseExpiry = true;
    const std::weak_ptr<bool> alive = m_alive;
    try {
        if (m_container.read(isStartProvider)) {
            co_await m_actions.stopProxy();
        }
        if (!alive.expired() && m_mounted) {
            setPage(PageLabel::account);
        }
    } catch (...) {
        logWarning(QStringLiteral("Unable to stop the proxy after the offline lease expired (%1)")
                       .arg(failureType(std::current_exception())));
    }
    if (!alive.expired()) {
        m_enforcingLeaseExpiry = false;
    }
}

// --- upkeep ---

void ApplicationRoot::startSync() {
    runUnawaited(discardResult(syncHostedProfile()));
}

bool ApplicationRoot::hasUsableCachedHostedNodes() const {
    if (!m_container.read(currentProfileProvider)) {
        return false;
    }
    // One group with at least one node is enough; groups that are all empty count as no cache.
    for (const Group& group : m_container.read(currentGroupsStateProvider).value) {
        if (!group.all.empty()) {
            return true;
        }
    }
    return false;
}

// True means the work ran through without an error. False covers a failure, a session that may not
// use the service and a sync that is already running, which is not followed by another.
QCoro::Task<bool> ApplicationRoot::syncHostedProfile() {
    const std::shared_ptr<HostedSessionController> s = session();
    if (!s->canUseService() || m_hostedSyncRunning) {
        co_return false;
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_hostedSyncRunning = true;
    bool result = false;
    ProviderContainer* container = &m_container;
    container->notifier(hostedNodeSyncPendingProvider)->setState(false);
    container->notifier(loadingProvider(LoadingTag::profiles))->start();
    // Lets the loading display end before a slow sync does. The callbacks tell whether cached
    // nodes can be used, stop the loading state and handle the deadline.
    HostedStartupLoadingGuard guard(
        [this] { return hasUsableCachedHostedNodes(); },
        [container]() -> QCoro::Task<void> {
            container->notifier(loadingProvider(LoadingTag::profiles))->stop();
            co_return;
        },
        [container](bool usableCache) -> QCoro::Task<void> {
            logWarning(QStringLiteral("hosted startup profile loading deadline reached (cached "
                                      "nodes: %1)")
                           .arg(usableCache ? u"true" : u"false"));
            // With cached nodes there is something to show meanwhile; only without them is the
            // sync marked as pending.
            if (!usableCache) {
                container->notifier(hostedNodeSyncPendingProvider)->setState(true);
            }
            co_return;
        },
        timers());
    guard.arm();
    try {
        // The hosted mutex is taken outside and the automatic profile work runs within it. Code
        // that already holds the mutex must therefore not wait for this sync, or neither would go
        // on.
        std::function<QCoro::Task<void>()> work = [this, s]() -> QCoro::Task<void> {
            std::function<QCoro::Task<void>()> locked = [this, s]() -> QCoro::Task<void> {
                RootActions* actions = &m_actions;
                auto sync = [actions](QString url) {
                    return actions->syncHostedProfileFromUrl(std::move(url));
                };
                co_await s->useFreshSubscriptionUrl(sync);
            };
            co_await runHostedAutomaticProfileWork(locked);
        };
        auto synced = m_hostedMutex.synchronized(work);
        co_await synced;
        result = true;
    } catch (...) {
        logWarning(QStringLiteral("hosted profile startup sync failed (%1)")
                       .arg(failureWithCategory(std::current_exception())));
    }
    // Reached after success and failure alike, because the handler above does not rethrow; the
    // loading state is therefore closed in both cases.
    co_await guard.finish();
    if (!alive.expired()) {
        container->notifier(hostedNodeSyncPendingProvider)->setState(false);
        m_hostedSyncRunning = false;
    }
    co_return result;
}

void ApplicationRoot::onNodeVisibilityChanged() {
    // Each change gets a new number and replaces the waiting timer, so a burst leads to one
    // publication. With two quick changes numbered 1 and 2, only 2 is published, and a publication
    // for 1 already under way finds itself outdated.
    const int64_t generation = ++m_visibilityGeneration;
    cancelTimer(m_visibilityPublishTimer);
    m_visibilityPublishTimer = timers().start(milliseconds(0), [this, generation] {
        m_visibilityPublishTimer.reset();
        runUnawaited(publishHostedNodeVisibility(generation));
    });
    // Applying to the core is separate from publishing to the screens. It needs a finished
    // initialization and a current profile, and is asked for on each change.
    if (m_container.read(initProvider) && m_container.read(currentProfileProvider)) {
        runUnawaited([](RootActions* actions) -> QCoro::Task<void> {
            try {
                co_await actions->reapplyHostedProfile();
            } catch (...) {
                logWarning(QStringLiteral("Unable to apply hosted node visibility to core: ") +
                           CaughtError::from(std::current_exception()).text.value_or(QString()));
            }
        }(&m_actions));
    }
}

QCoro::Task<void> ApplicationRoot::publishHostedNodeVisibility(int64_t generation) {
    const std::weak_ptr<bool> alive = m_alive;
    std::function<QCoro::Task<void>()> publish = [this, alive, generation]() -> QCoro::Task<void> {
        // Checked again inside the lock, because a newer change may have come while this one
        // waited for it.
        if (alive.expired() || !m_mounted || m_visibilityGeneration != generation) {
            co_return;
        }
        const std::vector<Group> groups = m_container.read(groupsProvider);
        if (groups.empty()) {
            co_return;
        }
        // The answer fits only the groups it was worked out from. Comparing them as well as the
        // generation keeps a late answer from overwriting groups that were replaced during the
        // wait.
        const auto same = [this, alive, generation, groups] {
            return !alive.expired() && m_mounted && m_visibilityGeneration == generation &&
                   m_container.read(groupsProvider) == groups;
        };
        const std::vector<Group> answer =
            co_await m_actions.reconcileHiddenSelections(groups, same);
        if (same()) {
            // Always a new state, so that every listener hears of the publication.
            m_container.notifier(groupsProvider)->setState(answer);
        }
    };
    try {
        auto run = m_visibilityMutex.synchronized(publish);
        co_await run;
    } catch (...) {
        logWarning(QStringLiteral("Unable to publish hosted node visibility (%1)")
                       .arg(failureType(std::current_exception())));
    }
}

QCoro::Task<void> ApplicationRoot::recoverHostedProfileAfterNetworkChange(int64_t generation) {
    if (!m_mounted || !hosted() || !m_container.read(currentProfileProvider)) {
        co_return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    bool done = false;
    // Waits for the hosted lock, so the mounted state and the profile are checked a second time
    // inside.
    std::function<QCoro::Task<void>()> recover = [this, alive, generation,
                                                  &done]() -> QCoro::Task<void> {
        if (alive.expired() || !m_mounted || !m_container.read(currentProfileProvider)) {
            co_return;
        }
        // If the change was seen at generation 7 and it is still 7, the profile is applied again.
        // At 8 a newer apply has already taken place and is relied on. Connections are closed in
        // both cases.
        if (hostedProfileApplyGeneration().generation() == generation) {
            co_await m_actions.reapplyHostedProfile();
        } else {
            logInfo(QStringLiteral("hosted connectivity recovery reused a newer profile apply"));
        }
        co_await m_actions.closeConnections();
        // Set last, so the new address check below is asked for only when the whole recovery has
        // succeeded.
        done = true;
    };
    try {
        auto run = m_hostedMutex.synchronized(recover);
        co_await run;
    } catch (...) {
        logWarning(QStringLiteral("hosted connectivity recovery failed (%1)")
                       .arg(failureWithCategory(std::current_exception())));
    }
    if (done && !alive.expired() && m_mounted) {
        m_container.notifier(checkIpNumProvider)->add();
    }
}

void ApplicationRoot::autoUpdateProfilesTask() {
    if (hosted()) {
        return;
    }
    // Each timer fires once and the next is set only after the update has finished, so a slow
    // update delays the next instead of overlapping it.
    m_autoUpdateTimer = timers().start(kAutoUpdatePeriod, [this] {
        m_autoUpdateTimer.reset();
        runUnawaited([](ApplicationRoot* root, std::weak_ptr<bool> alive) -> QCoro::Task<void> {
            co_await root->m_actions.autoUpdateProfiles();
            if (!alive.expired() && root->m_mounted) {
                root->autoUpdateProfilesTask();
            }
        }(this, m_alive));
    });
}

// --- shutdown ---

QCoro::Task<void> ApplicationRoot::dispose() {
    if (!m_mounted) {
        co_return;
    }
    // Cleared before the first wait, so a second call returns at once and work that resumes during
    // the shutdown sees it and stops.
    m_mounted = false;
    if (m_linksListening) {
        m_screens.stopLinks();
    }
    m_linksListening = false;
    cancelTimer(m_autoUpdateTimer);
    cancelTimer(m_visibilityPublishTimer);
    cancelTimer(m_leaseExpiryTimer);
    cancelTimer(m_leaseRenewalTimer);
    // Makes a publication that is still running drop its answer.
    ++m_visibilityGeneration;
    if (m_nodeVisibilitySubscription) {
        m_nodeVisibilitySubscription->cancel();
        m_nodeVisibilitySubscription.reset();
    }
    m_connectivityRecovery->dispose();
    if (hosted()) {
        if (m_boundSession) {
            m_boundSession->removeListener(m_sessionListener);
            // Emptied so that the destructor does not remove the listener a second time.
            m_boundSession.reset();
        }
        co_await m_screens.closeSupportChat();
    }
    RootShutdown& shutdown = m_services.shutdown;
    using Step = QCoro::Task<void> (RootShutdown::*)();
    // The order matters: the exit comes last, after the fallbacks are closed and the core is
    // destroyed. Each step has its own try, so one that fails does not keep the later ones from
    // running.
    for (const Step step :
         {&RootShutdown::closeFallbacks, &RootShutdown::destroyCore, &RootShutdown::exit}) {
        try {
            co_await (shutdown.*step)();
        } catch (...) {
            logWarning(QStringLiteral("A shutdown step failed (%1)")
                           .arg(failureType(std::current_exception())));
        }
    }
}

} // namespace app
