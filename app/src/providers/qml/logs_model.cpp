#include "providers/qml/logs_model.h"

#include "common/data/json.h"
#include "providers/app/runtime.h"

namespace app {

LogsModel::LogsModel(ProviderContainer& container, QObject* parent)
    : QAbstractListModel(parent)
    , m_items(container.read(logsProvider)) {
    m_subscription = container.listen(
        logsProvider, [this](const FixedList<Log>&, const FixedList<Log>& next) { apply(next); });
}

int LogsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant LogsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size()) {
        return {};
    }
    const Log& log = m_items[index.row()];
    switch (role) {
    case LogLevelRole:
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

QHash<int, QByteArray> LogsModel::roleNames() const {
    return {{LogLevelRole, "logLevel"}, {PayloadRole, "payload"}, {DateTimeRole, "dateTime"}};
}

namespace {
// How many of the old rows went from the front when next is old[dropped..] + new rows; -1 when
// next is not of that shape.
qsizetype droppedFront(const FixedList<Log>& old, const FixedList<Log>& next) {
    for (qsizetype dropped = 0; dropped <= old.size(); ++dropped) {
        const qsizetype kept = old.size() - dropped;
        if (kept > next.size()) {
            continue;
        }
        if (kept > 0 && !(old[dropped] == next[0])) {
            continue;
        }
        if (std::equal(old.begin() + dropped, old.end(), next.begin())) {
            return dropped;
        }
    }
    return -1;
}
} // namespace

void LogsModel::apply(const FixedList<Log>& next) {
    const qsizetype before = m_items.size();
    // A list made from this one by appends and drops from the front says so itself; any other
    // is compared row by row.
    const auto changes = next.changesSince(m_items);
    const qsizetype dropped = changes ? changes->first : droppedFront(m_items, next);
    if (dropped < 0) {
        beginResetModel();
        m_items = next;
        endResetModel();
    } else {
        if (dropped > 0) {
            beginRemoveRows({}, 0, int(dropped - 1));
            m_items = m_items.withoutFirst(dropped);
            endRemoveRows();
        }
        const qsizetype added = next.size() - m_items.size();
        if (added > 0) {
            beginInsertRows({}, int(m_items.size()), int(next.size() - 1));
            m_items = next;
            endInsertRows();
        } else {
            m_items = next;
        }
    }
    if (m_items.size() != before) {
        emit countChanged();
    }
}

} // namespace app
