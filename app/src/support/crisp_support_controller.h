#pragma once

// The one object behind every way of opening the support chat: it prepares the chat address for
// the current chat site and this installation's identity, keeps the prepared session for reuse,
// hands the signed-in user's data to the open page, lets one opening run at a time and releases
// everything at shutdown. The root calls syncHostedUser on every change of the session and close
// when it goes.

#include "support/crisp.h"
#include "support/crisp_session.h"
#include "support/hosted_web_view_session.h"
#include "support/web_view_session.h"

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

namespace app {

class HostedSessionController;

// The chat address with the two sessions that show it.
struct CrispPreparedSession {
    QUrl uri;
    HostedWebViewSession* webSession = nullptr;
    HostedWindowsWebViewSession* windowsSession = nullptr;
    bool operator==(const CrispPreparedSession&) const = default;
};

class CrispSupportController final : public QObject {
    Q_OBJECT

public:
    struct Inputs {
        std::shared_ptr<CrispSessionIdentity> identity; // the data directory's token file if null
        std::function<QString()> websiteId;             // the hosted configuration's if empty
        HostedWindowsWebViewSession::ViewFactory makeView;
        std::function<bool()> supportsPlatform;
        bool preloadOnThisPlatform = false;
    };
    explicit CrispSupportController(Inputs inputs, QObject* parent = nullptr);
    ~CrispSupportController() override;

    QCoro::Task<void> syncHostedUser(const HostedSessionController& session);
    // The user data to hand to the page; none keeps the last one.
    QCoro::Task<void> syncUserData(std::optional<CrispUserData> data);
    QCoro::Task<std::optional<CrispPreparedSession>> preload(QString locale);
    // The address only; the page is not loaded.
    QCoro::Task<std::optional<CrispPreparedSession>> prepareForOpen(QString locale);
    // The address, loaded into the view; none unless the view took it without an error.
    QCoro::Task<std::optional<CrispPreparedSession>> prepareEmbeddedForOpen(QString locale);
    bool tryBeginOpen();
    void endOpen();
    bool opening() const { return m_opening; }
    // Whether the brand names a usable chat site at all.
    bool configured() const;
    QCoro::Task<void> close();
    bool closed() const { return m_closed; }

    const std::optional<CrispPreparedSession>& prepared() const { return m_prepared; }
    const std::optional<CrispUserData>& latestUserData() const { return m_latestUserData; }
    int generation() const { return m_generation; }
    HostedWindowsWebViewSession& windowsSession() { return *m_windowsSession; }
    HostedWebViewSession& webSession() { return *m_webSession; }

private:
    QCoro::Task<std::optional<CrispPreparedSession>> prepareForUse(bool warm, QString locale);
    QCoro::Task<void> runPreparation(int generation, bool warm, QString locale, QString websiteId,
                                     Completer<std::optional<CrispPreparedSession>> outcome);
    QCoro::Task<std::optional<CrispPreparedSession>> prepare(int generation, bool warm,
                                                             QString locale, QString websiteId);
    QCoro::Task<void> pushLatestUserData();
    void onWindowsSessionChanged();
    HostedWindowsWebViewSession::Rule ruleFor(const QString& websiteId) const;

    Inputs m_in;
    std::unique_ptr<HostedWebViewSession> m_webSession;
    std::unique_ptr<HostedWindowsWebViewSession> m_windowsSession;
    std::optional<CrispPreparedSession> m_prepared;
    std::optional<Completer<std::optional<CrispPreparedSession>>> m_pendingPreparation;
    std::optional<QString> m_pendingWebsiteId;
    std::optional<CrispUserData> m_latestUserData;
    uint64_t m_userDataVersion = 0;
    std::optional<QString> m_lastWindowsScript;
    std::optional<QString> m_currentWebsiteId;
    bool m_windowsSessionReady = false;
    bool m_opening = false;
    bool m_closed = false;
    int m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The process's controller, made on first use with the process's defaults.
CrispSupportController& crispSupportController();
// A web session of its own for a page element given none, over the same views as the chat's.
std::unique_ptr<HostedWindowsWebViewSession> makeHostedWindowsWebViewSession();
// Whether it has been made (shutdown closes it only then).
bool crispSupportControllerMade();
// How the desktop's view opens the chat in the default browser; start-up sets the client's URL
// opener. Read when the controller is made.
void setSupportUrlOpener(platform::UrlOpener opener);
// The view the chat is drawn in, where the build has one inside the client; start-up sets it
// before the controller is made. None set: the default browser's view.
void setSupportWebViewFactory(HostedWindowsWebViewSession::ViewFactory makeView);

} // namespace app
