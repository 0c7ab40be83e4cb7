/*
 * Runs one web view for a hosted page: makes it on the first preparation, keeps it on allowed
 * addresses and suspends it while no active surface shows it. prepare lets one run at a time go
 * through doPrepare, which checks the address, sets up the view if needed and loads. From then on
 * the view's events drive the state, and listeners learn of it through changed. A failed
 * preparation ends in m_error rather than in an exception. After a wait, m_alive tells whether the
 * members still exist and m_closed whether the session may still act.
 */
#include "support/web_view_session.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "core/user_error_message.h"

namespace app {

namespace {

const QString kOnlyHttps = QStringLiteral("Only secure HTTPS pages are supported.");
const QString kUnsupported =
    QStringLiteral("Embedded web pages are not supported on this platform.");
const QString kRuntimeMissing = QStringLiteral("The web engine is not installed.");

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A failure of the view itself, typed so that the screens need not read its text.
struct ViewFailure : std::runtime_error {
    ViewFailure(const QString& message, WebViewErrorKind kind)
        : std::runtime_error(message.toStdString())
        , kind(kind) {}
    WebViewErrorKind kind;
};

} // namespace

bool isAllowedHostedWebUri(const QUrl& uri) {
    // Text before an "@" can make an address look as if it led to another host, so user info is
    // refused. QUrl keeps the scheme in lower case, so "HTTPS" passes too.
    return uri.isValid() && uri.scheme() == QLatin1String("https") && !uri.host().isEmpty() &&
           uri.userInfo().isEmpty();
}

HostedWindowsWebViewSession::HostedWindowsWebViewSession(ViewFactory makeView,
                                                         std::function<bool()> supportsPlatform,
                                                         QObject* parent)
    : QObject(parent)
    , m_makeView(std::move(makeView))
    , m_supportsPlatform(std::move(supportsPlatform)) {}

HostedWindowsWebViewSession::~HostedWindowsWebViewSession() {
    if (m_view) {
        // The event callbacks hold this, so they are removed before dispose, which might otherwise
        // call into a session being destroyed.
        m_view->setEvents({});
        m_view->dispose();
    }
}

bool HostedWindowsWebViewSession::allows(const QUrl& uri) const {
    // No rule means that nothing is allowed: the rule arrives with doPrepare, so before the first
    // preparation every address is refused.
    if (!isAllowedHostedWebUri(uri) || !m_isAllowedUri) {
        return false;
    }
    try {
        return m_isAllowedUri(uri);
    } catch (...) {
        return false;
    }
}

bool HostedWindowsWebViewSession::isReady() const {
    // The current address is checked again at each call, so the session stops being ready as soon
    // as the page has moved to a refused address, even before enforceNavigationPolicy has acted.
    return m_initialized && !m_loading && !m_error && m_currentUri && allows(*m_currentUri);
}

bool HostedWindowsWebViewSession::showsPagesInWindow() const {
    return m_view && m_view->showsPagesInWindow();
}

QCoro::Task<void> HostedWindowsWebViewSession::prepare(QUrl uri, Rule isAllowedUri) {
    if (m_closed) {
        throw StateError("HostedWindowsWebViewSession is already closed.");
    }
    if (!m_pendingPrepare) {
        Completer<> outcome;
        m_pendingPrepare = outcome;
        runUnawaited(runPrepare(uri, std::move(isAllowedUri), ++m_prepareRuns, outcome));
        co_await outcome;
        co_return;
    }
    const Completer<> running = *m_pendingPrepare;
    // A second call for the address being prepared joins that run, and its own rule is not used.
    if (m_requestedUri == uri) {
        co_await running;
        co_return;
    }
    // Another address: after the running one, in the order asked.
    co_await running;
    // Another waiter may have started its run first; this call then finds a pending run again and
    // waits once more. If the session was closed in the meantime, it throws StateError.
    auto again = prepare(std::move(uri), std::move(isAllowedUri));
    co_await again;
}

QCoro::Task<void> HostedWindowsWebViewSession::runPrepare(QUrl uri, Rule rule, uint64_t run,
                                                          Completer<> outcome) {
    const std::weak_ptr<bool> alive = m_alive;
    co_await doPrepare(std::move(uri), std::move(rule));
    if (!alive.expired() && m_prepareRuns == run) {
        // Freed before the outcome completes, so that a waiter going on to another address finds
        // no pending run; it would otherwise wait on the finished one again and again.
        m_pendingPrepare.reset();
    }
    outcome.complete();
}

QCoro::Task<void> HostedWindowsWebViewSession::doPrepare(QUrl uri, Rule rule) {
    const std::weak_ptr<bool> alive = m_alive;
    // Read before it is overwritten: only the old value shows whether the same address is asked
    // for again.
    const std::optional<QUrl> previous = m_requestedUri;
    m_requestedUri = uri;
    m_currentUri = uri;
    m_isAllowedUri = std::move(rule);
    try {
        if (!allows(uri)) {
            throw FormatError(kOnlyHttps);
        }
        if (m_supportsPlatform && !m_supportsPlatform()) {
            throw ViewFailure(kUnsupported, WebViewErrorKind::unsupported);
        }
        if (m_initialized && previous == uri) {
            // The page shown stays as it is (the chat keeps its place).
            notify();
            co_return;
        }
        setStatus(true, true);
        if (!m_initialized) {
            co_await initializeView();
            // The session may have been destroyed or closed while the engine started; in the first
            // case not even m_view may be touched.
            if (alive.expired() || m_closed) {
                co_return;
            }
        }
        m_view->load(uri);
        notify();
    } catch (const ViewFailure& e) {
        if (!alive.expired()) {
            fail(QString::fromStdString(e.what()), e.kind);
        }
    } catch (const std::exception& e) {
        if (!alive.expired()) {
            fail(userFacingErrorMessage(e), WebViewErrorKind::other);
        }
    }
}

QCoro::Task<void> HostedWindowsWebViewSession::initializeView() {
    const std::weak_ptr<bool> alive = m_alive;
    if (!m_view) {
        m_view = m_makeView ? m_makeView() : nullptr;
    }
    if (!m_view || !m_view->runtimeVersion()) {
        throw ViewFailure(kRuntimeMissing, WebViewErrorKind::runtimeMissing);
    }
    Completer<std::optional<QString>> initialized;
    // The callback holds the completer and not the session, so an answer that comes after the
    // session is gone touches none of its members.
    m_view->initialize([initialized](std::optional<QString> error) mutable {
        initialized.complete(std::move(error));
    });
    const std::optional<QString> error = co_await initialized;
    if (alive.expired() || m_closed) {
        co_return;
    }
    if (error) {
        // The engine is there but will not start: this system cannot show the page.
        logWarning(QStringLiteral("The web view could not be set up: ") + *error);
        throw ViewFailure(kUnsupported, WebViewErrorKind::unsupported);
    }
    // The events are connected before doPrepare loads the address, so that the first page's states
    // are seen.
    listenToView();
    m_view->setNewWindowsInSameView();
    m_view->setContextMenusEnabled(false);
    m_initialized = true;
    synchronizeSurface();
}

void HostedWindowsWebViewSession::listenToView() {
    if (m_listening) {
        return;
    }
    m_listening = true;
    platform::WebViewEvents events;
    events.loadingState = [this](platform::WebViewLoadingState state) {
        m_loading = state == platform::WebViewLoadingState::loading;
        // A completed navigation clears a load error but not a surface fault, which reload has to
        // lift.
        if (state == platform::WebViewLoadingState::navigationCompleted && !m_surfaceFaulted) {
            m_error.reset();
            m_errorKind = WebViewErrorKind::none;
        }
        notify();
        synchronizeSurface();
    };
    events.historyChanged = [this](bool canGoBack) {
        if (canGoBack != m_canGoBack) {
            m_canGoBack = canGoBack;
            notify();
        }
    };
    events.loadError = [this](const QString& status) {
        fail(userFacingErrorMessage(status), WebViewErrorKind::other);
    };
    events.urlChanged = [this](const QString& url) {
        const QUrl parsed(url, QUrl::StrictMode);
        m_currentUri = parsed.isValid() ? std::optional<QUrl>(parsed) : std::nullopt;
        notify();
        enforceNavigationPolicy(url);
    };
    events.focusChanged = [](bool focused) {
        logInfo(QStringLiteral("Hosted web view native focus changed: ") +
                (focused ? QStringLiteral("focused") : QStringLiteral("unfocused")));
    };
    events.renderProcessEnded = [this](const QString& reason) { reportSurfaceError(reason); };
    events.filesRequested = [this](const QStringList&,
                                   platform::WebViewEvents::FilesAnswer answer) {
        if (m_closed || !m_pickUpload) {
            // The page waits for an answer, so this path gives one too; none means no file.
            answer(std::nullopt);
            return;
        }
        runUnawaited(answerUpload(std::move(answer)));
    };
    // Refused before it loads where the view asks; after it loads (enforceNavigationPolicy)
    // where it does not. Either way one count and one notice.
    events.navigationRequested = [this](const QUrl& url) {
        if (m_closed) {
            return false;
        }
        if (allows(url)) {
            return true;
        }
        logInfo(
            QStringLiteral("Hosted web view refused a navigation to ") +
            url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
        ++m_blockedNavigationCount;
        notify();
        return false;
    };
    m_view->setEvents(std::move(events));
}

QCoro::Task<void>
HostedWindowsWebViewSession::answerUpload(platform::WebViewEvents::FilesAnswer answer) {
    // The picker may outlive the session's interest; the answer alone is used afterwards.
    const UploadPicker pick = m_pickUpload;
    std::optional<QString> path;
    try {
        auto picking = pick();
        path = co_await picking;
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Picking a file for the page failed: ") + errorTextAndType(e));
    }
    // Reached after a cancelled pick and after a caught failure too, with path empty, so the
    // page's request is still answered.
    answer(path ? std::optional<QStringList>(QStringList{*path}) : std::nullopt);
}

void HostedWindowsWebViewSession::enforceNavigationPolicy(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && allows(parsed)) {
        return;
    }
    // stop, goBack and load may report a new address while they run; the flag keeps such a report
    // from starting the correction again inside itself.
    if (m_enforcingNavigation || m_closed) {
        return;
    }
    m_enforcingNavigation = true;
    try {
        m_view->stop();
        if (m_canGoBack) {
            m_view->goBack();
        } else if (m_requestedUri) {
            m_view->load(*m_requestedUri);
        }
        ++m_blockedNavigationCount;
        notify();
    } catch (const std::exception& e) {
        fail(userFacingErrorMessage(e), WebViewErrorKind::other);
    }
    m_enforcingNavigation = false;
}

void HostedWindowsWebViewSession::fail(const QString& message, WebViewErrorKind kind) {
    if (m_closed) {
        return;
    }
    m_loading = false;
    m_error = message;
    m_errorKind = kind;
    notify();
    // With m_error set the surface no longer counts as active, so this suspends a view that is
    // still running.
    synchronizeSurface();
}

void HostedWindowsWebViewSession::setStatus(bool loading, bool clearError) {
    if (m_closed) {
        return;
    }
    m_loading = loading;
    if (clearError) {
        m_error.reset();
        m_errorKind = WebViewErrorKind::none;
    }
    // The surface is left as it is: a caller that clears an error relies on a later
    // synchronizeSurface, which reload calls itself and the view's next loading event brings after
    // doPrepare.
    notify();
}

void HostedWindowsWebViewSession::notify() {
    if (!m_closed) {
        emit changed();
    }
}

void HostedWindowsWebViewSession::synchronizeSurface() {
    if (m_closed || !m_initialized) {
        return;
    }
    const bool active =
        m_attachments > 0 && m_lifecycleActive && !m_surfaceFaulted && !m_error.has_value();
    try {
        if (active && m_surfaceSuspended) {
            logInfo(QStringLiteral("Hosted web view surface resumed (attachments=%1, "
                                   "lifecycleActive=%2)")
                        .arg(m_attachments)
                        .arg(flag(m_lifecycleActive)));
            m_view->resume();
            m_surfaceSuspended = false;
        } else if (!active && !m_surfaceSuspended) {
            logInfo(QStringLiteral("Hosted web view surface suspended (attachments=%1, "
                                   "lifecycleActive=%2, faulted=%3)")
                        .arg(m_attachments)
                        .arg(flag(m_lifecycleActive), flag(m_surfaceFaulted)));
            m_view->suspend();
            m_surfaceSuspended = true;
        }
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Unable to update the web view surface lifecycle: ") +
                   errorTextAndType(e));
        if (m_attachments > 0 && m_lifecycleActive && !m_closed) {
            // Set directly and not through fail, which would call synchronizeSurface again and,
            // with a suspend that keeps throwing, never end. A failure while no active surface is
            // attached is only logged.
            m_surfaceFaulted = true;
            m_loading = false;
            m_error = userFacingErrorMessage(e);
            m_errorKind = WebViewErrorKind::other;
            notify();
        }
    }
}

void HostedWindowsWebViewSession::attachSurface() {
    if (m_closed) {
        return;
    }
    ++m_attachments;
    synchronizeSurface();
}

void HostedWindowsWebViewSession::detachSurface() {
    // With two surfaces attached, the first detach leaves 1 and does not suspend the view; the
    // second leaves 0 and does. The test keeps an extra detach from going below 0.
    if (m_attachments > 0) {
        --m_attachments;
    }
    synchronizeSurface();
}

void HostedWindowsWebViewSession::setSurfaceLifecycleActive(bool active) {
    if (m_closed || active == m_lifecycleActive) {
        return;
    }
    m_lifecycleActive = active;
    synchronizeSurface();
}

void HostedWindowsWebViewSession::reportSurfaceError(const QString& error) {
    if (m_closed) {
        return;
    }
    logWarning(QStringLiteral("Web view surface failed: ") + error);
    m_surfaceFaulted = true;
    fail(userFacingErrorMessage(error), WebViewErrorKind::other);
}

QCoro::Task<void> HostedWindowsWebViewSession::goBack() {
    if (m_closed || !m_initialized || !m_canGoBack) {
        co_return;
    }
    try {
        m_view->goBack();
    } catch (const std::exception& e) {
        fail(userFacingErrorMessage(e), WebViewErrorKind::other);
    }
}

QCoro::Task<void> HostedWindowsWebViewSession::reload() {
    if (m_closed) {
        co_return;
    }
    if (m_initialized) {
        m_surfaceFaulted = false;
        setStatus(true, true);
        synchronizeSurface();
        // If resuming has failed or no active surface is attached, the view is not asked to
        // reload.
        if (m_surfaceFaulted || m_surfaceSuspended) {
            co_return;
        }
        try {
            m_view->reload();
        } catch (const std::exception& e) {
            fail(userFacingErrorMessage(e), WebViewErrorKind::other);
        }
        co_return;
    }
    if (m_requestedUri && m_isAllowedUri) {
        // The first preparation failed before the view was set up: run every check again.
        const QUrl uri = *m_requestedUri;
        // Cleared so that prepare does not take this for the address already being prepared: a
        // call during a running preparation waits for it and then runs a fresh one.
        m_requestedUri.reset();
        auto preparing = prepare(uri, m_isAllowedUri);
        co_await preparing;
    }
}

QCoro::Task<void> HostedWindowsWebViewSession::runScript(QString script) {
    // Only a closed session or a missing view is refused here; whether the page shown may get the
    // script is for the caller to check, as pushLatestUserData does.
    if (m_closed || !m_view) {
        throw StateError("The web view is not ready.");
    }
    Completer<std::optional<QString>> finished;
    m_view->runScript(script, [finished](std::optional<QString> error) mutable {
        finished.complete(std::move(error));
    });
    const std::optional<QString> error = co_await finished;
    if (error) {
        throw Error(*error);
    }
}

QCoro::Task<void> HostedWindowsWebViewSession::close() {
    if (m_closed) {
        co_return;
    }
    // Set before the wait, so that a preparation still starting the engine stops at its next
    // check. The view is disposed only after that run has ended, because the run uses m_view.
    m_closed = true;
    if (m_pendingPrepare) {
        const Completer<> running = *m_pendingPrepare;
        co_await running;
    }
    if (m_view) {
        m_view->setEvents({});
        m_view->dispose();
        m_view.reset();
    }
}

} // namespace app
