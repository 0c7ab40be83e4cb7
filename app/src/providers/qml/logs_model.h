#pragma once

#include "common/base/fixed_list.h"
#include "common/log/log_entry.h"
#include "providers/container.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace app {

// The log list as rows: a new entry is a row insert at the end, an entry that ages out or falls
// off the bounded list a row removal at the start; anything else resets the model. The rows are
// the provider's own list (a copy shares its items), so following an append costs the same
// however many rows there are.
class LogsModel final : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Runtime.logs")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LogLevelRole = Qt::UserRole + 1, PayloadRole, DateTimeRole };

    explicit LogsModel(ProviderContainer& container, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }

signals:
    void countChanged();

private:
    void apply(const FixedList<Log>& next);

    FixedList<Log> m_items;
    ProviderSubscription m_subscription;
};

} // namespace app
