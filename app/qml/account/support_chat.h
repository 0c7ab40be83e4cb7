#pragma once

// The support chat's screens in C++: SupportChat.open (the chat as a page, shown by the root),
// the floating launcher's state and the web view element's state over the chat's one web
// session. The session's page opens in the user's browser in this build (platform/web_view.h);
// everything the screens decide stays here.

#include "support/crisp_support_controller.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqml.h>
#include <functional>
#include <optional>

namespace app::account {

// The floating panel in an area: width − 32 and height − 108, each within 0 and 420 × 610.
QSizeF crispPanelSize(double width, double height);

// The chat screens' roads out of themselves, each replaced only by tests and the gallery: empty,
// the running client's own (the member's comment names it).
struct SupportChatTestSeams {
    CrispSupportController* controller = nullptr; // crispSupportController() when null
    // Shows the chat page (the page table's "supportChat" on the root's page stack by default)
    // and completes when it has been closed.
    std::function<QCoro::Task<void>(CrispPreparedSession, bool extended)> showPage;
    // Asks whether to open the chat in the browser (the message dialog by default).
    std::function<QCoro::Task<bool>()> confirmBrowser;
    // Opens an address in the default browser (GlobalState::openExternal by default).
    std::function<bool(const QUrl&)> openExternal;
    std::function<bool()> hostedEnabled; // the site configuration's flag by default
    // The remote configuration's chat site id after a refresh; none when none came back (the
    // account services' discovery refresh, then the runtime's id, by default).
    std::function<QCoro::Task<std::optional<QString>>()> refreshedWebsiteId;
};
SupportChatTestSeams& supportChatTestSeams();
void resetSupportChatTestSeams();
CrispSupportController& supportChatController();

// Offers the chat address in the browser; true when the browser was started.
QCoro::Task<bool> confirmOpenCrispInDefaultBrowser(std::optional<QUrl> uri);

class SupportChat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The chat's two web sessions, which its page elements show it on.
    Q_PROPERTY(QObject* windowsSession READ windowsSession CONSTANT)
    Q_PROPERTY(QObject* webSession READ webSession CONSTANT)

public:
    explicit SupportChat(QObject* parent = nullptr);
    static SupportChat* create(QQmlEngine*, QJSEngine*);
    static SupportChat* instance();

    // The chat as a page (a side sheet on wide layouts when extended); started, not awaited.
    Q_INVOKABLE void open(bool useExtendedRoute = false);
    // True when the page was shown (and has been closed again).
    QCoro::Task<bool> openFlow(bool useExtendedRoute);
    Q_INVOKABLE static QSizeF panelSize(double width, double height) {
        return crispPanelSize(width, height);
    }
    QObject* windowsSession() const;
    QObject* webSession() const;
    // The chat page's navigation rule: the chat's own pages of the site the address names.
    Q_INVOKABLE static bool allowsNavigation(const QUrl& uri, const QUrl& chatUri);
};

// The floating launcher: closed, preparing, open with a kept session, closed with one kept.
class CrispLauncherState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(bool preparing READ preparing NOTIFY changed)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(bool staleSession READ staleSession NOTIFY changed)
    Q_PROPERTY(QUrl uri READ uri NOTIFY changed)

public:
    explicit CrispLauncherState(QObject* parent = nullptr);
    bool open() const { return m_open; }
    bool preparing() const { return m_preparing; }
    bool hasSession() const { return m_prepared.has_value(); }
    bool staleSession() const { return m_staleSession; }
    QUrl uri() const { return m_prepared ? m_prepared->uri : QUrl(); }

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void close();
    QCoro::Task<void> toggleFlow();

signals:
    void changed();

private:
    QCoro::Task<void> refreshRemoteConfiguration(CrispPreparedSession session);

    std::optional<CrispPreparedSession> m_prepared;
    bool m_open = false;
    bool m_preparing = false;
    bool m_staleSession = false;
};

// The web view element of an outside https page: what it shows, its retry and browser buttons,
// and the visibility it reports (attached to its session while it exists; shown while its page
// is the top one and the window is visible and not minimised). It shows the page on the web
// session it is given, or on one of its own when given none (made once its inputs are set), and
// allows an address when it is https with a host and no user information and the caller's rule,
// if any, says so.
class HostedWebViewState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QUrl initialUri READ initialUri WRITE setInitialUri NOTIFY initialUriChanged)
    // The session the page is shown on; none: the element's own.
    Q_PROPERTY(QObject* windowsSession READ windowsSessionObject WRITE setWindowsSessionObject
                   NOTIFY sessionChanged)
    // The cross-platform session of pages on other web views; nothing prepares it here.
    Q_PROPERTY(QObject* webSession READ webSession WRITE setWebSession NOTIFY sessionChanged)
    // The caller's rule, a function of an address text to a boolean; unset: the https rule alone.
    Q_PROPERTY(QJSValue isAllowedUri READ isAllowedUri WRITE setIsAllowedUri NOTIFY ruleChanged)
    Q_PROPERTY(bool ownsSession READ ownsSession NOTIFY sessionChanged)
    Q_PROPERTY(bool visibleToUser READ visibleToUser WRITE setVisibleToUser NOTIFY changed)
    // "spinner", "page" (drawn in the window), "browser" (open in the default browser), "error".
    Q_PROPERTY(QString shown READ shown NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool initialized READ initialized NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY changed)
    Q_PROPERTY(QString host READ host NOTIFY initialUriChanged)
    // Where this element draws the page when the view draws inside the client.
    Q_PROPERTY(QQuickItem* pageHost READ pageHost WRITE setPageHost NOTIFY pageHostChanged)

public:
    explicit HostedWebViewState(QObject* parent = nullptr);
    ~HostedWebViewState() override;

    void classBegin() override;
    void componentComplete() override;

    QUrl initialUri() const { return m_initialUri; }
    void setInitialUri(const QUrl& uri);
    QObject* windowsSessionObject() const { return m_session; }
    void setWindowsSessionObject(QObject* session);
    void setWindowsSession(HostedWindowsWebViewSession* session);
    QObject* webSession() const { return m_webSession; }
    void setWebSession(QObject* session);
    QJSValue isAllowedUri() const { return m_jsRule; }
    void setIsAllowedUri(const QJSValue& rule);
    // The caller's rule from C++; none: the https rule alone.
    void setRule(HostedWindowsWebViewSession::Rule rule);
    bool ownsSession() const { return m_own != nullptr; }
    // The https rule and the caller's; a rule that fails counts as false.
    bool allows(const QUrl& uri) const;
    bool visibleToUser() const { return m_visible; }
    void setVisibleToUser(bool visible);
    QString shown() const;
    bool loading() const;
    bool initialized() const;
    bool canGoBack() const;
    QString errorDetail() const;
    QString host() const { return m_initialUri.host(); }
    QQuickItem* pageHost() const { return m_pageHost; }
    void setPageHost(QQuickItem* host);
    // Whether the session's page is drawn in this element now.
    bool holdsPage() const;
    const HostedWindowsWebViewSession* session() const { return m_session; }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void openInDefaultBrowser();

signals:
    void changed();
    void initialUriChanged();
    void pageHostChanged();
    void sessionChanged();
    void ruleChanged();

private:
    void onSessionChanged();
    void attach(HostedWindowsWebViewSession* session);
    void detach();
    void prepare();
    void closeOwnSession();
    // The page goes to the element last shown that is still shown (one page, many elements).
    void placePage();
    void fitPage();
    HostedWindowsWebViewSession::Rule rule() const;

    QPointer<HostedWindowsWebViewSession> m_session;
    // The session made when none was given, closed with the element.
    std::unique_ptr<HostedWindowsWebViewSession> m_own;
    QPointer<QObject> m_webSession;
    QJSValue m_jsRule;
    HostedWindowsWebViewSession::Rule m_rule;
    // Inside QML creation: the session is chosen once every input is set.
    bool m_building = false;
    QUrl m_initialUri;
    bool m_visible = true;
    int m_handledBlockedNavigationCount = 0;
    QPointer<QQuickItem> m_pageHost;
};

} // namespace app::account
