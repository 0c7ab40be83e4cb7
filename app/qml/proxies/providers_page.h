#pragma once

// The providers sheet: the core's proxy and rule providers as rows (age and entry count,
// subscription, whether it is fetched over HTTP, whether an update runs), a sync of one provider
// with its refusal in a dialog, an upload of a local file into one provider, and a sync of all
// with every refusal gathered in one dialog in the order the updates ended.

#include "models/core.h"
#include "models/runtime.h"
#include "providers/container.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace app::proxies {

// The row's line under the name: "<age>  ·  <n> entries", the age alone for 0 entries; empty when
// the provider was never loaded (its time is the epoch or before).
QString providerDescText(const ExternalProvider& provider, const QDateTime& now);

// The file's text for the core: refused unread over the size limit, refused when it is not UTF-8;
// the bytes read are zeroed before this returns.
QString readProviderFile(const QString& path);

class ProvidersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool canUpload READ canUpload CONSTANT)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        SectionRole, // "Proxy" or "Rule"
        DescRole,
        HasSubscriptionRole,
        UploadRole,
        DownloadRole,
        TotalRole,
        ExpireRole,
        HttpRole,
        UpdatingRole,
        HasPathRole,
    };

    explicit ProvidersModel(QObject* parent = nullptr);
    ProvidersModel(ProviderContainer& container, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    bool canUpload() const;

    // Fetches the provider again from its URL; a refusal is shown in a dialog.
    Q_INVOKABLE void sync(const QString& name);
    // Replaces the provider's content by a file the user picks; a failure is a notice.
    Q_INVOKABLE void upload(const QString& name);
    // Updates every provider at once; the refusals in one dialog.
    Q_INVOKABLE void syncAll();

    // The work of the three actions, for tests: each ends when its updates have ended.
    QCoro::Task<void> syncNow(QString name);
    QCoro::Task<void> uploadFile(QString name, std::optional<QString> path);
    QCoro::Task<std::vector<UpdatingMessage>> syncAllNow();

signals:
    void countChanged();

private:
    void rebuild();
    std::optional<ExternalProvider> providerNamed(const QString& name) const;

    ProviderContainer& m_container;
    std::vector<ExternalProvider> m_rows;
    std::vector<ProviderSubscription> m_subscriptions;
    std::vector<ProviderSubscription> m_updating;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::proxies
