#pragma once

// The rows of the connections and requests pages, keyed by id, and the texts of a connection's
// row and its detail.

#include "common/base/datetime.h"
#include "models/runtime.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace app {
class AppLocalizations;
}

namespace app::proxies {

// --- texts of a connection row and its detail ---

// The row's second line: age · process · (when there is one) upload ↑ download ↓.
QString trackerSourceText(const TrackerInfo& info, const TimeAgoTexts& texts, const QDateTime& now);

struct DetailEntry {
    QString label;
    QString value;
    bool operator==(const DetailEntry&) const = default;
};
// The detail view's label and value pairs that have a value, in order; the chains are their own
// entry (shown as chips) and not among them.
std::vector<DetailEntry> trackerDetailEntries(const TrackerInfo& info, const AppLocalizations& l);

// The rows of connections or requests, keyed by id.
class TrackerRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the connections and requests pages")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, DescRole, SourceRole, ChainsRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setRows(const std::vector<TrackerInfo>& rows);
    // A first list is taken as it is, without a copy of its entries.
    void setRows(std::vector<TrackerInfo>&& rows);
    // The detail view of a row as it is now: [{label, value}], the chains apart.
    Q_INVOKABLE QVariantList detail(int row) const;
    Q_INVOKABLE QStringList chains(int row) const;

signals:
    void countChanged();

private:
    std::vector<TrackerInfo> m_rows;
};

} // namespace app::proxies
