#pragma once

// The one way the client shows an outside https page: a web view (platform/web_view.h) with a
// navigation rule, an error state the screens draw, and its drawing surface suspended whenever no
// screen can see it. The support chat keeps one for the life of the process; every change is
// announced through changed() until the session is closed.

#include "common/async/completer.h"
#include "platform/web_view.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace app {

// Why a session failed, for the screens to choose their words without reading the text.
enum class WebViewErrorKind {
    none,
    unsupported,    // this system cannot show pages in the view
    runtimeMissing, // the engine is not installed
    other,          // load errors, refused addresses, surface failures: a retry may cure them
};

// https, a host and no user information.
bool isAllowedHostedWebUri(const QUrl& uri);

class HostedWindowsWebViewSession final : public QObject {
    Q_OBJECT

public:
    using Rule = std::function<bool(const QUrl&)>;
    using ViewFactory = std::function<std::unique_ptr<platform::WebView>()>;

    // The view is made by makeView at the first preparation that passes the checks;
    // supportsPlatform says whether this system can host it at all.
    explicit HostedWindowsWebViewSession(ViewFactory makeView,
                                         std::function<bool()> supportsPlatform,
                                         QObject* parent = nullptr);
    ~HostedWindowsWebViewSession() override;

    // Loads uri under the rule. Calls for the address being prepared share that run; another
    // address waits for it. Fails only when closed; every other failure ends in the error state.
    QCoro::Task<void> prepare(QUrl uri, Rule isAllowedUri);

    bool isReady() const;
    bool initialized() const { return m_initialized; }
    bool loading() const { return m_loading; }
    bool canGoBack() const { return m_canGoBack; }
    bool closed() const { return m_closed; }
    const std::optional<QString>& error() const { return m_error; }
    WebViewErrorKind errorKind() const { return m_errorKind; }
    const std::optional<QUrl>& requestedUri() const { return m_requestedUri; }
    const std::optional<QUrl>& currentUri() const { return m_currentUri; }
    int blockedNavigationCount() const { return m_blockedNavigationCount; }
    bool surfaceSuspended() const { return m_surfaceSuspended; }
    bool surfaceFaulted() const { return m_surfaceFaulted; }
    int attachments() const { return m_attachments; }
    // Whether the page is drawn in the window (false: it opened in the default browser).
    bool showsPagesInWindow() const;
    // The view, once made; for the element that draws it and for the chat's scripts.
    platform::WebView* view() const { return m_view.get(); }

    void attachSurface();
    void detachSurface();
    void setSurfaceLifecycleActive(bool active);
    void reportSurfaceError(const QString& error);
    QCoro::Task<void> goBack();
    QCoro::Task<void> reload();
    // Runs a script in the page; fails with the view's text.
    QCoro::Task<void> runScript(QString script);
    QCoro::Task<void> close();

    bool allows(const QUrl& uri) const;

    // Answers the page's requests for a file to upload: the picked path, none to cancel. Without
    // one every request is refused.
    using UploadPicker = std::function<QCoro::Task<std::optional<QString>>()>;
    void setUploadPicker(UploadPicker picker) { m_pickUpload = std::move(picker); }

signals:
    void changed();

private:
    QCoro::Task<void> runPrepare(QUrl uri, Rule rule, uint64_t run, Completer<> outcome);
    QCoro::Task<void> doPrepare(QUrl uri, Rule rule);
    QCoro::Task<void> initializeView();
    void listenToView();
    void enforceNavigationPolicy(const QString& url);
    void fail(const QString& message, WebViewErrorKind kind);
    void setStatus(bool loading, bool clearError);
    void notify();
    void synchronizeSurface();
    QCoro::Task<void> answerUpload(platform::WebViewEvents::FilesAnswer answer);

    ViewFactory m_makeView;
    std::function<bool()> m_supportsPlatform;
    std::unique_ptr<platform::WebView> m_view;
    bool m_initialized = false;
    bool m_loading = true;
    bool m_canGoBack = false;
    bool m_enforcingNavigation = false;
    bool m_listening = false;
    bool m_closed = false;
    std::optional<QString> m_error;
    WebViewErrorKind m_errorKind = WebViewErrorKind::none;
    std::optional<QUrl> m_requestedUri;
    std::optional<QUrl> m_currentUri;
    Rule m_isAllowedUri;
    UploadPicker m_pickUpload;
    std::optional<Completer<>> m_pendingPrepare;
    uint64_t m_prepareRuns = 0;
    int m_attachments = 0;
    bool m_lifecycleActive = true;
    bool m_surfaceSuspended = false;
    bool m_surfaceFaulted = false;
    int m_blockedNavigationCount = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app
