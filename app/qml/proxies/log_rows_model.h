#pragma once

// The rows of the logs page, newest first, keyed so that equal lines stay apart.

#include "common/log/log_entry.h"
#include "models/runtime.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace app::proxies {

// Log lines, with a key that tells equal lines apart (their order among equal lines).
struct LogRow {
    Log log;
    QString key;
    bool operator==(const LogRow&) const = default;
};
// The lines newest first, keyed.
std::vector<LogRow> logRowsNewestFirst(const std::vector<Log>& logs);

class LogRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the logs page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LevelRole = Qt::UserRole + 1, PayloadRole, DateTimeRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setRows(const std::vector<LogRow>& rows);

signals:
    void countChanged();

private:
    std::vector<LogRow> m_rows;
};

} // namespace app::proxies
