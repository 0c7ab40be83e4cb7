#include "proxies/log_rows_model.h"

#include "kit/row_diff.h"

#include <QHash>
#include <algorithm>

namespace app::proxies {

std::vector<LogRow> logRowsNewestFirst(const std::vector<Log>& logs) {
    std::vector<LogRow> rows;
    rows.reserve(logs.size());
    QHash<QString, int> seen;
    // Equal lines are told apart by their order from the oldest, which new lines do not move.
    for (const Log& log : logs) {
        const QString base = enumName(log.logLevel) + QLatin1Char('\x1f') + log.dateTime +
                             QLatin1Char('\x1f') + log.payload;
        const int n = seen[base]++;
        rows.push_back({log, base + QLatin1Char('#') + QString::number(n)});
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

int LogRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LogRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) {
        return {};
    }
    const Log& log = m_rows[size_t(index.row())].log;
    switch (role) {
    case LevelRole:
        return enumName(log.logLevel);
    case PayloadRole:
    case Qt::DisplayRole:
        return log.payload;
    case DateTimeRole:
        return log.dateTime;
    default:
        return {};
    }
}

QHash<int, QByteArray> LogRowsModel::roleNames() const {
    return {{LevelRole, "level"}, {PayloadRole, "payload"}, {DateTimeRole, "dateTime"}};
}

void LogRowsModel::setRows(const std::vector<LogRow>& rows) {
    const int before = count();
    kit::diffRows(
        m_rows, rows, [](const LogRow& row) { return row.key; },
        kit::RowSignals{
            [this](int a, int b) { beginRemoveRows({}, a, b); }, [this] { endRemoveRows(); },
            [this](int a, int b) { beginInsertRows({}, a, b); }, [this] { endInsertRows(); },
            [this] { beginResetModel(); }, [this] { endResetModel(); },
            [this](int row) { emit dataChanged(index(row), index(row)); }});
    if (count() != before) {
        emit countChanged();
    }
}

} // namespace app::proxies
