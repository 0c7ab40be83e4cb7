#pragma once

// What the profiles page reads and does: the profiles as cards (id as decimal text, since a
// JavaScript number cannot hold every 64-bit id), the current one, which are updating, and the
// page's commands: choose, update one or all, delete, export, copy the link, sort; the add
// sheet's rows run their commands through Actions.

#include "models/profile.h"
#include "providers/container.h"

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>
#include <memory>
#include <vector>

namespace app::profiles {

class ProfilesPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // {id, label, url, isUrl, lastUpdate (date or null), hasInfo, upload, download, total,
    // expire, updating, problem (why the profile's file cannot be read, else empty)}, in stored
    // order.
    Q_PROPERTY(QVariantList profiles READ profiles NOTIFY profilesChanged)
    Q_PROPERTY(int count READ count NOTIFY profilesChanged)
    // Counts the changes of the cards, for what reads a card by its place (card()).
    Q_PROPERTY(int revision READ revision NOTIFY profilesChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY currentIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool updatingAll READ updatingAll NOTIFY updatingAllChanged)

public:
    explicit ProfilesPageState(QObject* parent = nullptr);
    ProfilesPageState(ProviderContainer& container, QObject* parent = nullptr);
    ~ProfilesPageState() override;

    // Made when read (the sort sheet): a card is made from its profile only when a card in view
    // asks for it.
    QVariantList profiles() const;
    int count() const;
    int revision() const { return m_revision; }
    // The card at row, undefined outside the list: the page's cards each read only their own.
    Q_INVOKABLE QVariant card(int row) const;
    QString currentId() const;
    bool loading() const;
    bool updatingAll() const { return m_updatingAll; }

    Q_INVOKABLE void setCurrent(const QString& id);
    // The add sheet's three ways to a new profile; a failure is a status message.
    Q_INVOKABLE void addFromUrl(const QString& url);
    Q_INVOKABLE void addFromFile();
    Q_INVOKABLE void addFromQrCode();
    // One run at a time; one dialog with every failure once all have ended.
    Q_INVOKABLE void updateAll();
    Q_INVOKABLE void updateOne(const QString& id);
    // Asks first; deletes only on Confirm.
    Q_INVOKABLE void deleteProfile(const QString& id);
    Q_INVOKABLE void exportFile(const QString& id);
    Q_INVOKABLE void copyLink(const QString& id);
    // ids: every profile of the sort sheet's copy in its new order.
    Q_INVOKABLE void reorder(const QStringList& ids);
    // The add dialog's verdict on a URL: "" when it may be added, else the message.
    Q_INVOKABLE QString urlError(const QString& text) const;
    // "3 minutes ago" and so on; "" without a date.
    Q_INVOKABLE QString lastUpdateText(const QVariant& date) const;

    // The update-all run, awaitable by tests.
    QCoro::Task<void> runUpdateAll();
    QCoro::Task<bool> runExport(int64_t id);

signals:
    void profilesChanged();
    void currentIdChanged();
    void loadingChanged();
    void updatingAllChanged();
    // A transient message for the page (export done, link copied).
    void notice(const QString& text);

private:
    QVariantMap cardMap(const Profile& profile) const;
    void changed();
    std::optional<Profile> profileOf(const QString& id) const;

    ProviderContainer& m_container;
    int m_revision = 0;
    bool m_updatingAll = false;
    std::vector<ProviderSubscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::profiles
