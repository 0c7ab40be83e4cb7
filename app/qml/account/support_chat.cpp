/*
 * Opens the support chat as a page, in a floating launcher or in the default browser, and shares
 * one native web page among the elements that display it. Preparing for the page or the launcher
 * passes the controller's open guard; the launcher then keeps its session for reuse until the
 * configured site changes. The web view elements register in one list ordered by who was shown
 * last, and the last visible one with a host item gets the session's page. Changes of visibility,
 * host or session must go through the setters, which also place the page anew.
 */
#include "account/support_chat.h"

#include "account/account_services.h"
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/global_state.h"
#include "hosted/site/hosted_config_runtime.h"
#include "l10n/intl.h"
#include "l10n/l10n.h"

#include <QJSEngine>
#include <QMetaMethod>
#include <algorithm>

namespace app::account {

namespace {

// Returns the pointer by reference so that instance() can fill it on first use.
SupportChat*& supportChatInstance() {
    static SupportChat* chat = nullptr;
    return chat;
}

bool hostedEnabled() {
    const auto& hook = supportChatTestSeams().hostedEnabled;
    return hook ? hook() : hostedConfig().site().enabled;
}

// The website id is read only after the discovery refresh has ended, so the caller gets the id
// from the renewed configuration.
QCoro::Task<std::optional<QString>> refreshedWebsiteId() {
    if (const auto& hook = supportChatTestSeams().refreshedWebsiteId) {
        auto refreshing = hook();
        co_return co_await refreshing;
    }
    auto refreshing = accountServices().refreshDiscovery();
    co_await refreshing;
    co_return hostedConfig().crispWebsiteId();
}

bool openExternal(const QUrl& url) {
    const auto& hook = supportChatTestSeams().openExternal;
    return hook ? hook(url) : globalState().openExternal(url);
}

// The open guard is held only while the preparation starts: an opening of the page meanwhile
// goes ahead and shares it.
QCoro::Task<std::optional<CrispPreparedSession>> prepareEmbeddedCrispSupport() {
    CrispSupportController& controller = supportChatController();
    // Another opening already holds the guard: the caller gets no session, just as when the chat
    // cannot be prepared.
    if (!controller.tryBeginOpen()) {
        co_return std::nullopt;
    }
    // The task is kept here so that it can be created under the guard but awaited after the guard
    // is released.
    std::optional<QCoro::Task<std::optional<CrispPreparedSession>>> preparing;
    try {
        preparing.emplace(controller.prepareEmbeddedForOpen(intl::currentLocaleName()));
    } catch (...) {
        // A throw while starting must release the guard too, or later openings would be refused.
        controller.endOpen();
        throw;
    }
    controller.endOpen();
    co_return co_await std::move(*preparing);
}

// The elements over the chat's session, the one shown last at the end.
QList<QPointer<HostedWebViewState>>& pageElements() {
    static QList<QPointer<HostedWebViewState>> elements;
    return elements;
}

// Null when there is no session, no view yet, or a page that is not a Qt Quick item; callers treat
// all three as nothing to place.
QQuickItem* sessionPage(HostedWindowsWebViewSession* session) {
    platform::WebView* view = session ? session->view() : nullptr;
    return view ? qobject_cast<QQuickItem*>(view->pageItem()) : nullptr;
}

// Whether an element over session is shown to the user.
bool anyShown(const HostedWindowsWebViewSession* session) {
    return std::any_of(pageElements().cbegin(), pageElements().cend(), [session](const auto& e) {
        return e && e->session() == session && e->visibleToUser();
    });
}

} // namespace

// Leaves a margin of 32 across and 108 down, capped at 420 by 610 and never negative. A 400 by 700
// window gives 368 by 592, a 1000 by 1000 one gives 420 by 610, and a width of 20 gives 0.
QSizeF crispPanelSize(double width, double height) {
    return {std::clamp(width - 32, 0.0, 420.0), std::clamp(height - 108, 0.0, 610.0)};
}

SupportChatTestSeams& supportChatTestSeams() {
    static SupportChatTestSeams hooks;
    return hooks;
}

void resetSupportChatTestSeams() {
    supportChatTestSeams() = {};
}

CrispSupportController& supportChatController() {
    CrispSupportController* controller = supportChatTestSeams().controller;
    return controller ? *controller : crispSupportController();
}

// Without an address from the caller, the controller's last prepared session supplies one. The
// result is true only when the user agreed and the browser was opened; a refusal by the user is
// silent, while a bad address or a failed opening shows a notice.
QCoro::Task<bool> confirmOpenCrispInDefaultBrowser(std::optional<QUrl> uri) {
    if (!uri) {
        const auto& prepared = supportChatController().prepared();
        if (prepared) {
            uri = prepared->uri;
        }
    }
    const QString websiteId = uri ? crispWebsiteIdOf(*uri) : QString();
    const AppLocalizations& l10n = currentAppLocalizations();
    // The address must carry a website id and pass the navigation rule for that same id before the
    // user is even asked.
    if (!uri || websiteId.isEmpty() || !isAllowedCrispNavigationUri(*uri, websiteId)) {
        notify(l10n.networkException());
        co_return false;
    }
    bool confirmed = false;
    if (const auto& confirm = supportChatTestSeams().confirmBrowser) {
        auto asking = confirm();
        confirmed = co_await asking;
    } else {
        auto asking = globalState().showMessage(l10n.hostedChatLoadFailedOpenBrowser(),
                                                {.title = l10n.hostedCustomerService(),
                                                 .confirmText = l10n.hostedOpenBrowser(),
                                                 .cancelText = l10n.cancel()});
        // Anything but an explicit true from the dialog counts as a no.
        confirmed = (co_await asking) == true;
    }
    if (!confirmed) {
        co_return false;
    }
    if (!openExternal(*uri)) {
        logWarning(QStringLiteral("Unable to open Crisp in the default browser"));
        notify(currentAppLocalizations().networkException());
        co_return false;
    }
    co_return true;
}

SupportChat::SupportChat(QObject* parent)
    : QObject(parent) {}

QObject* SupportChat::windowsSession() const {
    return &supportChatController().windowsSession();
}

QObject* SupportChat::webSession() const {
    return &supportChatController().webSession();
}

bool SupportChat::allowsNavigation(const QUrl& uri, const QUrl& chatUri) {
    return isAllowedCrispNavigationUri(uri, crispWebsiteIdOf(chatUri));
}

SupportChat* SupportChat::create(QQmlEngine*, QJSEngine*) {
    SupportChat* chat = instance();
    // The static pointer keeps this object for later calls, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(chat, QJSEngine::CppOwnership);
    return chat;
}

SupportChat* SupportChat::instance() {
    SupportChat*& chat = supportChatInstance();
    if (!chat) {
        chat = new SupportChat();
    }
    return chat;
}

void SupportChat::open(bool useExtendedRoute) {
    // The flag is passed as a parameter, not captured: a coroutine copies its parameters into its
    // frame, whereas captures would die with the temporary lambda at the first suspension.
    runUnawaited([](bool extended) -> QCoro::Task<void> {
        try {
            auto opening = SupportChat::instance()->openFlow(extended);
            co_await opening;
        } catch (const std::exception& e) {
            logWarning(
                QStringLiteral("Opening the support chat failed (%1)").arg(errorTypeName(e)));
        }
    }(useExtendedRoute));
}

// Returns true once the page has been shown, and false when another opening holds the guard, this
// object has gone or no session could be prepared. Errors are passed on to the caller after the
// guard is released.
QCoro::Task<bool> SupportChat::openFlow(bool useExtendedRoute) {
    CrispSupportController& controller = supportChatController();
    const QString locale = intl::currentLocaleName();
    if (!controller.tryBeginOpen()) {
        co_return false;
    }
    // This object may be destroyed during the awaits below, so it is tested through this pointer
    // before anything is shown.
    QPointer<SupportChat> self(this);
    std::exception_ptr failure;
    bool shown = false;
    try {
        if (hostedEnabled()) {
            auto refreshing = refreshedWebsiteId();
            co_await refreshing;
        }
        const std::optional<CrispPreparedSession> session =
            co_await controller.prepareForOpen(locale);
        if (!self) {
            // The screen that asked has gone.
        } else if (!session) {
            // A brand without a chat is not a platform without web pages.
            const AppLocalizations& l = currentAppLocalizations();
            notify(controller.configured() ? l.hostedEmbeddedUnsupported()
                                           : l.hostedChatNotConfigured());
        } else if (const auto& show = supportChatTestSeams().showPage) {
            auto showing = show(*session, useExtendedRoute);
            co_await showing;
            shown = true;
        } else {
            auto showing = globalState().showPage(
                {.key = QStringLiteral("supportChat"),
                 .properties = {{QStringLiteral("initialUri"), session->uri}},
                 .extended = useExtendedRoute});
            co_await showing;
            shown = true;
        }
    } catch (...) {
        // The exception is stored rather than thrown on, so that the single endOpen below serves
        // success and failure alike.
        failure = std::current_exception();
    }
    controller.endOpen();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return shown;
}

CrispLauncherState::CrispLauncherState(QObject* parent)
    : QObject(parent) {}

void CrispLauncherState::toggle() {
    runUnawaited(toggleFlow());
}

// An open launcher closes, one still preparing ignores the click, and one with a kept session
// reopens at once. Otherwise a session is prepared and the launcher opens with it, or the browser
// is offered instead.
QCoro::Task<void> CrispLauncherState::toggleFlow() {
    if (m_open) {
        close();
        co_return;
    }
    if (m_preparing) {
        co_return;
    }
    if (m_prepared) {
        m_open = true;
        m_notify.update();
        co_return;
    }
    m_preparing = true;
    m_notify.update();
    QPointer<CrispLauncherState> self(this);
    std::optional<CrispPreparedSession> session;
    try {
        session = co_await prepareEmbeddedCrispSupport();
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Floating Crisp support preparation failed: ") +
                   errorTextAndType(e));
    }
    // The launcher may have been destroyed during the preparation; its fields must not be touched
    // before this test.
    if (!self) {
        co_return;
    }
    m_preparing = false;
    m_notify.update();
    // A caught error, a held open guard and a controller without a session all end here, as an
    // offer to use the browser.
    if (!session) {
        std::optional<QUrl> uri;
        if (m_prepared) {
            uri = m_prepared->uri;
        }
        auto offering = confirmOpenCrispInDefaultBrowser(uri);
        co_await offering;
        co_return;
    }
    m_prepared = session;
    m_open = true;
    m_notify.update();
    // The site check runs after the launcher has opened, so a slow refresh does not delay the
    // chat.
    runUnawaited(refreshRemoteConfiguration(*session));
}

void CrispLauncherState::close() {
    if (!m_open) {
        return;
    }
    m_open = false;
    // A session found outdated while it was on screen is dropped only now, so the next toggle
    // prepares a new one.
    if (m_staleSession) {
        m_prepared.reset();
        m_staleSession = false;
    }
    m_notify.update();
}

// Compares the refreshed website id with the one in the opened address. A failed check or a
// missing id leaves the kept session alone. The session is taken by value because the caller does
// not wait for this task.
QCoro::Task<void> CrispLauncherState::refreshRemoteConfiguration(CrispPreparedSession session) {
    if (!hostedEnabled()) {
        co_return;
    }
    QPointer<CrispLauncherState> self(this);
    std::optional<QString> websiteId;
    try {
        websiteId = co_await refreshedWebsiteId();
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Checking the chat site after opening failed (%1)")
                       .arg(errorTypeName(e)));
    }
    if (!self || !websiteId) {
        co_return;
    }
    if (websiteId->trimmed() != crispWebsiteIdOf(session.uri).trimmed()) {
        // An open chat is not pulled away from the user: it is only marked, and close() drops it.
        // A closed one can be dropped at once.
        if (m_open) {
            m_staleSession = true;
        } else {
            m_prepared.reset();
        }
        m_notify.update();
    }
}

HostedWebViewState::HostedWebViewState(QObject* parent)
    : QObject(parent) {
    pageElements().append(this);
}

HostedWebViewState::~HostedWebViewState() {
    // The element leaves the list before detach(), or it would count itself among the elements
    // still shown and could keep the session active after it has gone.
    pageElements().removeAll(this);
    pageElements().removeAll(nullptr);
    detach();
    closeOwnSession();
}

void HostedWebViewState::classBegin() {
    // While QML is still setting properties, the setters skip prepare(); componentComplete() then
    // calls it once with the address and rule both in place.
    m_building = true;
}

void HostedWebViewState::componentComplete() {
    m_building = false;
    if (!m_session) {
        // None given: a session of the element's own, made once.
        m_own = makeHostedWindowsWebViewSession();
        attach(m_own.get());
        emit sessionChanged();
    }
    prepare();
}

// Ownership moves into the coroutine's parameter, so the session outlives this element if need be
// and m_own is empty straight away. A second call does nothing.
void HostedWebViewState::closeOwnSession() {
    if (!m_own) {
        return;
    }
    // The session lives until its close has ended.
    runUnawaited([](std::unique_ptr<HostedWindowsWebViewSession> session) -> QCoro::Task<void> {
        auto closing = session->close();
        co_await std::move(closing);
    }(std::move(m_own)));
}

void HostedWebViewState::attach(HostedWindowsWebViewSession* session) {
    m_session = session;
    if (!m_session) {
        return;
    }
    connect(m_session, &HostedWindowsWebViewSession::changed, this,
            &HostedWebViewState::onSessionChanged);
    // Refusals from before the attachment count as handled. Joining a session whose count is 3
    // stays quiet until it reaches 4.
    m_handledBlockedNavigationCount = m_session->blockedNavigationCount();
    m_session->attachSurface();
    placePage();
}

void HostedWebViewState::detach() {
    // The page is released only if it sits in this element's host; one shown by another element
    // stays where it is.
    if (QQuickItem* page = sessionPage(m_session);
        page && m_pageHost && page->parentItem() == m_pageHost) {
        page->setParentItem(nullptr);
    }
    if (m_session) {
        disconnect(m_session, nullptr, this, nullptr);
        m_session->detachSurface();
        // With no attachment left there is nobody to decide for, so the active state is set only
        // while other elements remain.
        if (m_session->attachments() > 0) {
            m_session->setSurfaceLifecycleActive(anyShown(m_session));
        }
    }
    HostedWindowsWebViewSession* previous = m_session;
    m_session = nullptr;
    // Another element still shown on that session takes the page.
    for (auto it = pageElements().crbegin(); it != pageElements().crend(); ++it) {
        // One call is enough, since placePage() itself searches the list for the right element
        // over that session.
        if (*it && (*it)->m_session == previous) {
            (*it)->placePage();
            break;
        }
    }
}

void HostedWebViewState::setWindowsSessionObject(QObject* session) {
    setWindowsSession(qobject_cast<HostedWindowsWebViewSession*>(session));
}

void HostedWebViewState::setWindowsSession(HostedWindowsWebViewSession* session) {
    // The same session again changes nothing. Null is let through, so that it always detaches and
    // closes an own session.
    if (session == m_session && session) {
        return;
    }
    // Detaching comes first because it still works with the old session, which closeOwnSession()
    // may then give away to be closed.
    detach();
    closeOwnSession();
    attach(session);
    emit sessionChanged();
    if (!m_building) {
        prepare();
    }
    m_notify.update();
}

void HostedWebViewState::setWebSession(QObject* session) {
    if (session != m_webSession) {
        m_webSession = session;
        emit sessionChanged();
    }
}

void HostedWebViewState::setIsAllowedUri(const QJSValue& rule) {
    m_jsRule = rule;
    emit ruleChanged();
}

void HostedWebViewState::setRule(HostedWindowsWebViewSession::Rule rule) {
    m_rule = std::move(rule);
    emit ruleChanged();
}

// The general address check comes first and no rule can override it. Then the C++ rule decides, or
// failing that the script rule; a script error or an exception refuses. With neither rule, the
// general check alone decides.
bool HostedWebViewState::allows(const QUrl& uri) const {
    if (!isAllowedHostedWebUri(uri)) {
        return false;
    }
    try {
        if (m_rule) {
            return m_rule(uri);
        }
        if (m_jsRule.isCallable()) {
            const QJSValue answer = m_jsRule.call({QJSValue(uri.toString())});
            return !answer.isError() && answer.toBool();
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void HostedWebViewState::setPageHost(QQuickItem* host) {
    if (host == m_pageHost) {
        return;
    }
    // The old host's size signals must be cut, or both hosts would go on calling fitPage().
    if (m_pageHost) {
        disconnect(m_pageHost, nullptr, this, nullptr);
    }
    m_pageHost = host;
    if (host) {
        connect(host, &QQuickItem::widthChanged, this, &HostedWebViewState::fitPage);
        connect(host, &QQuickItem::heightChanged, this, &HostedWebViewState::fitPage);
    }
    emit pageHostChanged();
    placePage();
}

bool HostedWebViewState::holdsPage() const {
    QQuickItem* page = sessionPage(m_session);
    return page && m_pageHost && page->parentItem() == m_pageHost;
}

void HostedWebViewState::placePage() {
    QQuickItem* page = sessionPage(m_session);
    if (!page) {
        return;
    }
    // Searches from the end, so the element shown last wins, provided it is visible and has a
    // host. With no such element the page stays under its present parent.
    for (auto it = pageElements().crbegin(); it != pageElements().crend(); ++it) {
        HostedWebViewState* element = *it;
        if (element && element->m_session == m_session && element->m_visible &&
            element->m_pageHost) {
            if (page->parentItem() != element->m_pageHost) {
                page->setParentItem(element->m_pageHost);
            }
            element->fitPage();
            return;
        }
    }
}

void HostedWebViewState::fitPage() {
    QQuickItem* page = sessionPage(m_session);
    // Only the element that holds the page may size it; a resize of another element's host must
    // not disturb it.
    if (page && m_pageHost && page->parentItem() == m_pageHost) {
        page->setPosition({0, 0});
        page->setSize(m_pageHost->size());
    }
}

HostedWindowsWebViewSession::Rule HostedWebViewState::rule() const {
    // Asked while the page navigates: an element gone by then allows nothing more.
    return [self = QPointer<const HostedWebViewState>(this)](const QUrl& uri) {
        return self && self->allows(uri);
    };
}

void HostedWebViewState::setInitialUri(const QUrl& uri) {
    if (uri == m_initialUri) {
        return;
    }
    m_initialUri = uri;
    emit initialUriChanged();
    if (!m_building) {
        prepare();
    }
    m_notify.update();
}

// Does nothing until both a session and an address are there. The coroutine gets copies of the
// address and rule and a guarded session pointer, so it does not rely on this element living on.
void HostedWebViewState::prepare() {
    if (!m_session || m_initialUri.isEmpty()) {
        return;
    }
    runUnawaited([](QPointer<HostedWindowsWebViewSession> session, QUrl uri,
                    HostedWindowsWebViewSession::Rule rule) -> QCoro::Task<void> {
        try {
            if (session) {
                auto preparing = session->prepare(uri, std::move(rule));
                co_await preparing;
            }
        } catch (const StateError&) {
            // Closed at shutdown: nothing to show any more.
        }
    }(m_session, m_initialUri, rule()));
}

void HostedWebViewState::setVisibleToUser(bool visible) {
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    if (visible) {
        // Shown last: this element draws the page from now on.
        pageElements().removeAll(this);
        pageElements().append(this);
    }
    // The visibility flag and the list order are already up to date here, and both the active
    // state and the choice of holder below depend on them.
    if (m_session) {
        // The page is frozen only when no element over the session is shown.
        m_session->setSurfaceLifecycleActive(anyShown(m_session));
    }
    placePage();
    m_notify.update();
}

QString HostedWebViewState::shown() const {
    // The order matters: no session or an error wins over the spinner, and only an initialized
    // session tells whether its pages appear here or in a browser.
    if (!m_session || m_session->error()) {
        return QStringLiteral("error");
    }
    if (!m_session->initialized()) {
        return QStringLiteral("spinner");
    }
    return m_session->showsPagesInWindow() ? QStringLiteral("page") : QStringLiteral("browser");
}

bool HostedWebViewState::loading() const {
    return m_session && m_session->loading();
}

bool HostedWebViewState::initialized() const {
    return m_session && m_session->initialized();
}

bool HostedWebViewState::canGoBack() const {
    return m_session && m_session->canGoBack();
}

QString HostedWebViewState::errorDetail() const {
    const AppLocalizations& l10n = currentAppLocalizations();
    if (!m_session) {
        return l10n.networkException();
    }
    // Unsupported platforms and a missing runtime share one text; the other kinds fall through to
    // the general network message.
    switch (m_session->errorKind()) {
    case WebViewErrorKind::unsupported:
    case WebViewErrorKind::runtimeMissing:
        return l10n.hostedEmbeddedUnsupported();
    case WebViewErrorKind::none:
    case WebViewErrorKind::other:
        break;
    }
    return l10n.networkException();
}

void HostedWebViewState::retry() {
    if (m_session) {
        runUnawaited(m_session->reload());
    }
}

void HostedWebViewState::goBack() {
    if (m_session) {
        runUnawaited(m_session->goBack());
    }
}

void HostedWebViewState::openInDefaultBrowser() {
    bool opened = false;
    try {
        // The first address must pass the same rules as navigation in the page. A refusal, a
        // failed opening and an exception all end in the same notice.
        opened = allows(m_initialUri) && openExternal(m_initialUri);
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) {
        notify(currentAppLocalizations().networkException());
    }
}

void HostedWebViewState::onSessionChanged() {
    if (!m_session) {
        return;
    }
    const int count = m_session->blockedNavigationCount();
    const int handled = m_handledBlockedNavigationCount;
    // The count is stored even by elements that stay silent, so none of them reports an old
    // refusal later. A jump from 2 to 5 gives one notice, not three.
    m_handledBlockedNavigationCount = count;
    // The page may have only just come into being, so it is placed before asking who holds it.
    placePage();
    // One notice per refusal, from the element that shows the page (or the one shown last).
    const bool anyHolds =
        std::any_of(pageElements().cbegin(), pageElements().cend(),
                    [](const auto& element) { return element && element->holdsPage(); });
    const bool speaks = anyHolds ? holdsPage() : pageElements().back() == this;
    if (count > handled && speaks) {
        notify(currentAppLocalizations().hostedEmbeddedOnlyHttps());
    }
    m_notify.update();
}

} // namespace app::account
