#pragma once

// The hosted desktop shell's state: the selected section kept in step with the home's page
// label both ways, the sections the build offers, the account card, sign-out and the website.

#include "providers/container.h"
#include "shell/session_listener.h"
#include "shell/shell_rules.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

namespace app::shell {

// Sign-out steps A (stop the proxy, when there is a stop to run), B and C, each run after an
// earlier one failed; true when all three succeeded.
QCoro::Task<bool> runSignOutSteps(std::function<QCoro::Task<void>()> stop,
                                  std::function<QCoro::Task<void>()> disableCapture,
                                  std::function<QCoro::Task<void>()> logout);

class DesktopShell : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Follows the process's page label and session while set.
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
    // The home's page label (a PageLabel name); without `live` the shell keeps its own.
    Q_PROPERTY(QString pageLabel READ pageLabel WRITE setPageLabel NOTIFY pageLabelChanged)
    // {name, icon, label, title, subtitle, url, embedded} of the sections this build can show, in
    // order; embedded: the screen is another module's, drawn in its embedded form.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    Q_PROPERTY(QString title READ title NOTIFY selectedChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY selectedChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY accountChanged)
    Q_PROPERTY(QString planName READ planName WRITE setPlanName NOTIFY accountChanged)
    Q_PROPERTY(QString siteName READ siteName WRITE setSiteName NOTIFY accountChanged)
    Q_PROPERTY(QString avatar READ avatar NOTIFY accountChanged)
    Q_PROPERTY(QString accountName READ accountName NOTIFY accountChanged)
    Q_PROPERTY(QString planText READ planText NOTIFY accountChanged)
    // The account and plan facts as a map (email, hasAccount, balance, currencySymbol,
    // hasSubscription, planName, upload, download, total, expiredAt, active); set by hand
    // without `live`.
    Q_PROPERTY(QVariantMap account READ accountMap WRITE setAccountMap NOTIFY accountChanged)
    // What the panels show of them (planView): planName, status, used, remaining, progress,
    // totalLine, storeAction, email, balance, accountCaption, active.
    Q_PROPERTY(QVariantMap plan READ plan NOTIFY accountChanged)

public:
    explicit DesktopShell(QObject* parent = nullptr);
    ~DesktopShell() override;

    bool live() const { return m_live; }
    void setLive(bool live);
    // Declared in QML, a state is live unless the declaration says otherwise.
    void classBegin() override {
        m_declaring = true;
        m_live = true;
    }
    void componentComplete() override;
    QString selected() const { return sectionName(m_selected); }
    QString pageLabel() const;
    void setPageLabel(const QString& label);
    QVariantList sections() const;
    QString title() const;
    QString subtitle() const;
    QString email() const { return m_account.email; }
    void setEmail(const QString& email);
    QString planName() const { return m_account.planName; }
    void setPlanName(const QString& name);
    QString siteName() const { return m_siteName; }
    void setSiteName(const QString& name);
    QString avatar() const { return avatarLetter(m_account.email); }
    QString accountName() const;
    QString planText() const;
    QVariantMap accountMap() const;
    void setAccountMap(const QVariantMap& map);
    QVariantMap plan() const;
    void setAccount(const AccountFacts& facts);

    // Selects the section and writes its page label when that differs from the current one.
    Q_INVOKABLE void selectSection(const QString& name);
    // Asks, then signs out with the cleanup steps (the gate then shows the sign-in screen).
    Q_INVOKABLE void signOut();
    // Asks, then opens the official website in the browser.
    Q_INVOKABLE void openWebsite();
    // The support chat, when the root offers one (supportChat).
    Q_INVOKABLE void openSupportChat();
    Q_INVOKABLE bool supportChat() const;
    // The support section's tiles (supportTiles) as {key, title, subtitle, icon}, and a tap on
    // one: the chat, its page, or the website.
    Q_INVOKABLE QVariantList supportTiles() const;
    Q_INVOKABLE void openSupportTile(const QString& key);

    // The section a label change from elsewhere selects (none: the selection stays).
    void pageLabelChangedTo(PageLabel label);
    // Which sections can be selected: by default those whose screen this build has.
    void setOffered(std::function<bool(const QString& section)> offered);

signals:
    void liveChanged();
    void selectedChanged();
    void pageLabelChanged();
    void sectionsChanged();
    void accountChanged();

private:
    // Subscribes to the running client when live, drops every subscription when not.
    void follow();
    void writePageLabel(PageLabel label);
    PageLabel currentLabel() const;
    void readSession();
    QCoro::Task<void> runSignOut();
    QCoro::Task<void> runOpenWebsite();

    bool isOffered(HostedDesktopSection section) const;

    std::function<bool(const QString&)> m_offered;
    // Declared in QML, the state follows the running client from componentComplete unless the
    // declaration says live: false (a gallery's or a test's sample); made in C++ it starts
    // with samples until setLive(true).
    bool m_live = false;
    bool m_declaring = false;
    HostedDesktopSection m_selected = HostedDesktopSection::dashboard;
    bool m_syncing = false;
    PageLabel m_ownLabel = PageLabel::dashboard;
    AccountFacts m_account;
    QString m_siteName;
    std::vector<ProviderSubscription> m_subscriptions;
    SessionListener m_session;
};

} // namespace app::shell
