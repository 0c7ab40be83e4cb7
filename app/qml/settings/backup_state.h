#pragma once

// The backup and restore page's state: the WebDAV client of the bound account (a new one for
// every account, so no earlier password is ever sent), the reachability marker, and the five
// roads of the page (backup and restore, each locally or over WebDAV, and the strategy) run under
// the page's loading indicator. The password is handed only to the form and the client.

#include "models/enum/enums.h"
#include "providers/container.h"
#include "settings/dav_client.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace app::settings {

// The page's places and limits that tests replace; the running client leaves both empty. Its
// file dialogs are the kit's FileDialogs.
struct BackupTestSeams {
    // The WebDAV client's limits and places (tests shorten them).
    std::function<DAVClientOptions()> davOptions;
    // Where a restore reads the archive; the data directory's "backup.zip" when empty.
    std::function<QCoro::Task<QString>()> backupFilePath;
};
BackupTestSeams& backupTestSeams();

class BackupState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool bound READ bound NOTIFY accountChanged)
    Q_PROPERTY(QString user READ user NOTIFY accountChanged)
    // Bound without a password (a restored account other than the one here): the page asks for
    // it in the account form before anything is sent.
    Q_PROPERTY(bool passwordMissing READ passwordMissing NOTIFY accountChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY accountChanged)
    // undefined while unknown, else whether the server answered the last ping.
    Q_PROPERTY(QVariant reachable READ reachable NOTIFY reachableChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit BackupState(QObject* parent = nullptr);
    explicit BackupState(ProviderContainer& container, QObject* parent = nullptr);
    ~BackupState() override;

    bool bound() const;
    QString user() const;
    bool passwordMissing() const;
    QString fileName() const;
    QVariant reachable() const;
    bool loading() const;

    // The account form's fields to edit: "uri", "user", "password"; empty without an account.
    Q_INVOKABLE QVariantMap accountForEdit() const;
    // The form's message for a field ("address", "account", "password"), "" when valid.
    Q_INVOKABLE QString formError(const QString& field, const QString& text) const;
    // Binds the account as typed (not trimmed) with the file name "backup.zip".
    Q_INVOKABLE void saveAccount(const QString& uri, const QString& user, const QString& password);
    Q_INVOKABLE void deleteAccount();
    Q_INVOKABLE void setFileName(const QString& fileName);

    // option: "all" or "onlyProfiles". Each ends with finished(road, ok).
    Q_INVOKABLE void backupOnLocal();
    Q_INVOKABLE void restoreOnLocal(const QString& option);
    Q_INVOKABLE void backupOnWebDAV();
    Q_INVOKABLE void restoreOnWebDAV(const QString& option);

    // The client of the bound account; null without one.
    std::shared_ptr<DAVClient> client() const { return m_client; }

signals:
    void accountChanged();
    void reachableChanged();
    void loadingChanged();
    // road: "backupOnLocal", "restoreOnLocal", "backupOnWebDAV" or "restoreOnWebDAV".
    void finished(const QString& road, bool ok);

private:
    void refreshClient(const std::optional<DAVProps>& account);
    static QCoro::Task<void> pingFor(QPointer<BackupState> self, std::shared_ptr<DAVClient> client,
                                     uint64_t generation);
    static QCoro::Task<void> runRoad(QPointer<BackupState> self, QString road,
                                     std::optional<RestoreOption> option);

    ProviderContainer& m_container;
    std::shared_ptr<DAVClient> m_client;
    std::optional<DAVProps> m_lastSeen;
    std::optional<bool> m_reachable;
    uint64_t m_pingGeneration = 0;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app::settings
