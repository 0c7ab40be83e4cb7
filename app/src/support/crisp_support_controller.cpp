/*
 * Prepares the support chat for opening and keeps its page supplied with the user's data. Both
 * prepareForOpen and preload go through prepareForUse, which answers from the kept session, joins
 * a running preparation for the same website id or starts a new one; the generation number stops
 * an overtaken run from overwriting newer state. User data is stored by syncUserData and sent by
 * pushLatestUserData, which is tried again when the data, the prepared session or the page's
 * readiness changes and sends nothing until all three fit together. Code that uses members after a
 * wait checks m_alive first.
 */
#include "support/crisp_support_controller.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"

namespace app {

CrispSupportController::CrispSupportController(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs)) {
    if (!m_in.identity) {
        m_in.identity =
            std::make_shared<CrispSessionIdentity>(std::make_shared<FileCrispSessionTokenStore>());
    }
    if (!m_in.websiteId) {
        m_in.websiteId = [] { return hostedConfig().crispWebsiteId(); };
    }
    m_webSession = std::make_unique<HostedWebViewSession>(true);
    m_windowsSession =
        std::make_unique<HostedWindowsWebViewSession>(m_in.makeView, m_in.supportsPlatform);
    // The chat takes pictures: its uploads pick one image file.
    m_windowsSession->setUploadPicker(&pickHostedImagePath);
    connect(m_windowsSession.get(), &HostedWindowsWebViewSession::changed, this,
            &CrispSupportController::onWindowsSessionChanged);
}

CrispSupportController::~CrispSupportController() = default;

HostedWindowsWebViewSession::Rule CrispSupportController::ruleFor(const QString& websiteId) const {
    // The id is captured by value: the rule is handed to the view session and must go on matching
    // the address it came with, even if the current website id changes.
    return [websiteId](const QUrl& uri) { return isAllowedCrispNavigationUri(uri, websiteId); };
}

bool CrispSupportController::tryBeginOpen() {
    // Whoever gets true must call endOpen on every way out, failures included; until then each
    // further call gets false.
    if (m_opening) {
        return false;
    }
    m_opening = true;
    return true;
}

void CrispSupportController::endOpen() {
    m_opening = false;
}

QCoro::Task<std::optional<CrispPreparedSession>>
CrispSupportController::prepareForOpen(QString locale) {
    return prepareForUse(false, std::move(locale));
}

QCoro::Task<std::optional<CrispPreparedSession>> CrispSupportController::preload(QString locale) {
    if (!m_in.preloadOnThisPlatform) {
        co_return std::nullopt;
    }
    co_return co_await prepareForUse(true, std::move(locale));
}

QCoro::Task<std::optional<CrispPreparedSession>>
CrispSupportController::prepareEmbeddedForOpen(QString locale) {
    const std::weak_ptr<bool> alive = m_alive;
    const std::optional<CrispPreparedSession> session = co_await prepareForOpen(std::move(locale));
    if (!session || alive.expired() || m_closed) {
        co_return std::nullopt;
    }
    // The rule is built from the address itself, not from the current website id, which may have
    // changed during the wait.
    const QString websiteId = crispWebsiteIdOf(session->uri);
    if (websiteId.isEmpty()) {
        co_return std::nullopt;
    }
    auto loading = m_windowsSession->prepare(session->uri, ruleFor(websiteId));
    co_await loading;
    // A failed preparation shows in the session's state and is not thrown, so the state decides
    // here. The wait ends once the view has been told to load, which may be before the page is
    // complete.
    if (alive.expired() || !m_windowsSession->initialized() || m_windowsSession->error()) {
        co_return std::nullopt;
    }
    co_return session;
}

bool CrispSupportController::configured() const {
    return isValidCrispWebsiteId(m_in.websiteId().trimmed());
}

QCoro::Task<std::optional<CrispPreparedSession>>
CrispSupportController::prepareForUse(bool warm, QString locale) {
    const QString websiteId = m_in.websiteId().trimmed();
    if (!isValidCrispWebsiteId(websiteId)) {
        co_return std::nullopt;
    }
    if (m_currentWebsiteId != websiteId) {
        m_currentWebsiteId = websiteId;
        // The remembered script went to the other site's page; once forgotten, it cannot suppress
        // the first push to this one.
        m_lastWindowsScript.reset();
    }
    // locale and warm count only when a new preparation starts: a kept or joined one is returned
    // with the address it was made with.
    if (m_prepared && crispWebsiteIdOf(m_prepared->uri) == websiteId) {
        // A copy: GCC 12 moves from a member named in co_return.
        const std::optional<CrispPreparedSession> kept = m_prepared;
        co_return kept;
    }
    if (m_pendingPreparation && m_pendingWebsiteId == websiteId) {
        const Completer<std::optional<CrispPreparedSession>> pending = *m_pendingPreparation;
        co_return co_await pending;
    }
    m_pendingWebsiteId = websiteId;
    // If site A starts as generation 1 and the id changes to B before it ends, B starts as 2. A's
    // callers still get A's session, but only run 2 may fill m_prepared and clear the pending
    // members.
    const int generation = ++m_generation;
    Completer<std::optional<CrispPreparedSession>> outcome;
    m_pendingPreparation = outcome;
    // May finish before it returns (and clear the member): the local completer is awaited.
    runUnawaited(runPreparation(generation, warm, std::move(locale), websiteId, outcome));
    co_return co_await outcome;
}

QCoro::Task<void>
CrispSupportController::runPreparation(int generation, bool warm, QString locale, QString websiteId,
                                       Completer<std::optional<CrispPreparedSession>> outcome) {
    const std::weak_ptr<bool> alive = m_alive;
    auto preparing = prepare(generation, warm, std::move(locale), std::move(websiteId));
    std::optional<CrispPreparedSession> session = co_await preparing;
    if (!alive.expired() && m_generation == generation) {
        m_pendingPreparation.reset();
        m_pendingWebsiteId.reset();
    }
    // Completed even when the controller is gone or the run was overtaken, since callers wait on
    // it. prepare turns a std::exception into an empty result, so such a failure reaches this line
    // too.
    outcome.complete(std::move(session));
}

QCoro::Task<std::optional<CrispPreparedSession>>
CrispSupportController::prepare(int generation, bool warm, QString locale, QString websiteId) {
    const std::weak_ptr<bool> alive = m_alive;
    try {
        const QString token = co_await m_in.identity->getOrCreate();
        if (alive.expired()) {
            co_return std::nullopt;
        }
        const QUrl uri = buildCrispChatUri(locale, token, websiteId);
        if (warm) {
            auto loading = m_windowsSession->prepare(uri, ruleFor(websiteId));
            co_await loading;
            if (alive.expired()) {
                co_return std::nullopt;
            }
        }
        const CrispPreparedSession session{uri, m_webSession.get(), m_windowsSession.get()};
        if (generation == m_generation) {
            // m_prepared must be set first, as pushLatestUserData returns without it. If the page
            // became ready during the warm load, that push stopped for this reason, and the data
            // is sent here.
            m_prepared = session;
            co_await pushLatestUserData();
        }
        co_return session;
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Crisp support preparation failed: ") + errorTextAndType(e));
        co_return std::nullopt;
    }
}

QCoro::Task<void> CrispSupportController::syncHostedUser(const HostedSessionController& session) {
    auto syncing = syncUserData(buildCrispUserData(session));
    co_await syncing;
}

QCoro::Task<void> CrispSupportController::syncUserData(std::optional<CrispUserData> data) {
    if (m_closed || !data) {
        co_return;
    }
    m_latestUserData = std::move(data);
    ++m_userDataVersion;
    co_await pushLatestUserData();
}

QCoro::Task<void> CrispSupportController::pushLatestUserData() {
    if (m_closed || !m_latestUserData) {
        co_return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    // Copies, because syncUserData or a change of website can replace the members while the script
    // runs.
    const CrispUserData data = *m_latestUserData;
    const uint64_t version = m_userDataVersion;
    const std::optional<QString> websiteId = m_currentWebsiteId;
    if (!websiteId || !m_prepared || crispWebsiteIdOf(m_prepared->uri) != *websiteId) {
        co_return;
    }
    const QString script =
        buildCrispUserSyncJavaScript(data.email, m_prepared->uri, data.nickname, data.sessionData);
    // In the test below isReady has to come first: it guarantees that currentUri holds a value to
    // dereference.
    HostedWindowsWebViewSession& view = *m_windowsSession;
    // A page in the default browser takes no scripts: the chat there starts without the data.
    if (!view.isReady() || !view.showsPagesInWindow() ||
        !isAllowedCrispNavigationUri(*view.currentUri(), *websiteId) ||
        script == m_lastWindowsScript) {
        co_return;
    }
    try {
        auto running = view.runScript(script);
        co_await running;
        // Remembered only if still current: when data version 3 is being sent and 4 arrives, the
        // end of 3 must not replace the script recorded for 4. After a failure nothing is
        // recorded, so a later push can send the same script again.
        if (!alive.expired() && version == m_userDataVersion && m_currentWebsiteId == websiteId) {
            m_lastWindowsScript = script;
        }
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Unable to sync Crisp user data: ") + errorTextAndType(e));
    }
}

void CrispSupportController::onWindowsSessionChanged() {
    const bool ready = m_windowsSession->isReady();
    if (!ready && m_windowsSessionReady) {
        // The next time the page is ready it gets the data again.
        m_lastWindowsScript.reset();
    }
    // Only the step from not ready to ready sends data; changes while the page stays ready do not.
    // A reload goes from ready to loading and back to ready, and therefore sends once more.
    const bool becameReady = ready && !m_windowsSessionReady;
    m_windowsSessionReady = ready;
    if (becameReady) {
        runUnawaited(pushLatestUserData());
    }
}

QCoro::Task<void> CrispSupportController::close() {
    if (m_closed) {
        co_return;
    }
    m_closed = true;
    // Disconnected before the sessions shut down, so that nothing they emit can start another
    // push.
    disconnect(m_windowsSession.get(), nullptr, this, nullptr);
    m_webSession->dispose();
    auto closing = m_windowsSession->close();
    co_await closing;
}

namespace {

ServiceSlot<platform::UrlOpener> supportUrlOpenerSlot("support chat URL opener");

const platform::UrlOpener& supportUrlOpener() {
    return supportUrlOpenerSlot.get();
}

ServiceSlot<HostedWindowsWebViewSession::ViewFactory> supportWebViewSlot("support chat web view");

const HostedWindowsWebViewSession::ViewFactory& supportWebViewFactory() {
    return supportWebViewSlot.get();
}

CrispSupportController*& processController() {
    // The null pointer lets crispSupportControllerMade answer without making a controller, which
    // shutdown would then have to close.
    static CrispSupportController* controller = nullptr;
    return controller;
}

} // namespace

void setSupportUrlOpener(platform::UrlOpener opener) {
    supportUrlOpenerSlot.install(std::move(opener));
}

void setSupportWebViewFactory(HostedWindowsWebViewSession::ViewFactory makeView) {
    supportWebViewSlot.install(std::move(makeView));
}

bool crispSupportControllerMade() {
    return processController() != nullptr;
}

// The opener is read when the view is made, after start-up has set it; none set: the desktop's
// own.
std::unique_ptr<platform::WebView> makeHostedView() {
    if (const auto& make = supportWebViewFactory()) {
        return make();
    }
    return platform::makeBrowserWebView(supportUrlOpener());
}

std::unique_ptr<HostedWindowsWebViewSession> makeHostedWindowsWebViewSession() {
    // The empty function means no platform check: the session asks it only when one is given.
    return std::make_unique<HostedWindowsWebViewSession>(&makeHostedView, std::function<bool()>());
}

CrispSupportController& crispSupportController() {
    CrispSupportController*& controller = processController();
    if (!controller) {
        CrispSupportController::Inputs in;
        in.makeView = &makeHostedView;
        // Lives as long as the process; the root closes it at shutdown.
        controller = new CrispSupportController(std::move(in));
    }
    return *controller;
}

} // namespace app
