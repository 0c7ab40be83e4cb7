/*
 * Answers a view's questions about rows whose storage belongs to a subclass, reached through size,
 * keyAt, itemAt and fieldAt. The base keeps only the field names and the selected keys. When the
 * list changes, the subclass runs a diff that reports through the callbacks of rowSignals, which
 * turn each step into the model's begin, end or change signal.
 */
#include "kit/item_rows_model.h"

namespace app::kit {

ItemRowsModel::ItemRowsModel(QObject* parent, QList<QByteArray> fieldNames)
    : QAbstractListModel(parent)
    , m_fieldNames(std::move(fieldNames)) {}

int ItemRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant ItemRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size()) {
        return {};
    }
    switch (role) {
    case ItemRole:
        return itemAt(index.row());
    case KeyRole:
        return keyAt(index.row());
    case SelectedRole:
        return m_selected.contains(keyAt(index.row()));
    default:
        // Field roles follow FirstFieldRole without gaps: with two fields, FirstFieldRole + 1
        // reads field 1 and FirstFieldRole + 2 gives nothing. roleNames must number them the same
        // way.
        return role >= FirstFieldRole && role < FirstFieldRole + m_fieldNames.size()
                   ? fieldAt(index.row(), role - FirstFieldRole)
                   : QVariant();
    }
}

QHash<int, QByteArray> ItemRowsModel::roleNames() const {
    QHash<int, QByteArray> names{
        {ItemRole, "item"}, {KeyRole, "key"}, {SelectedRole, "isSelected"}};
    for (int field = 0; field < m_fieldNames.size(); ++field) {
        names.insert(FirstFieldRole + field, m_fieldNames[field]);
    }
    return names;
}

QVariant ItemRowsModel::get(int row) const {
    return row >= 0 && row < size() ? itemAt(row) : QVariant();
}

int ItemRowsModel::indexOf(const QString& key) const {
    // A linear search that builds a key for each row it passes, so its cost grows with the list.
    for (int row = 0; row < size(); ++row) {
        if (keyAt(row) == key) {
            return row;
        }
    }
    return -1;
}

void ItemRowsModel::setSelected(const QSet<QString>& keys) {
    if (keys == m_selected) {
        return;
    }
    // The new set is in place before the signal, because views answer dataChanged by calling
    // data(), which reads it.
    const QSet<QString> before = std::exchange(m_selected, keys);
    // One signal over the rows between the first and the last whose mark changed: views update
    // only the delegates they hold.
    const QSet<QString> changed = (before - keys) + (keys - before);
    int first = -1;
    int last = -1;
    for (int row = 0; row < size(); ++row) {
        // With rows a, b, c, d, going from {a, b} to {b, d} changes a and d, so rows 0 to 3 are
        // reported, b and c included. Changed keys that are not in the list send nothing.
        if (changed.contains(keyAt(row))) {
            first = first < 0 ? row : first;
            last = row;
        }
    }
    if (first >= 0) {
        emit dataChanged(index(first), index(last), {SelectedRole});
    }
}

RowSignals ItemRowsModel::rowSignals() {
    // The item and every field: what a changed row gives its delegate anew.
    QList<int> values{ItemRole};
    for (int field = 0; field < m_fieldNames.size(); ++field) {
        values.append(FirstFieldRole + field);
    }
    // The callbacks hold this, so they must not outlive the model. Qt counts the target of
    // beginMoveRows in the list before the move: taking row 1 to just after row 3 needs to = 4.
    return RowSignals{
        .beginRemove = [this](int first, int last) { beginRemoveRows({}, first, last); },
        .endRemove = [this] { endRemoveRows(); },
        .beginInsert = [this](int first, int last) { beginInsertRows({}, first, last); },
        .endInsert = [this] { endInsertRows(); },
        .beginReset = [this] { beginResetModel(); },
        .endReset = [this] { endResetModel(); },
        .changed = [this, values](int row) { emit dataChanged(index(row), index(row), values); },
        .beginMove = [this](int from, int to) { beginMoveRows({}, from, from, {}, to); },
        .endMove = [this] { endMoveRows(); },
    };
}

// The map itself is the item. A map without "id" gets an empty key, and keys must be unique, so at
// most one such row fits in a list.
ItemRows<QVariantMap>* variantRows(QObject* parent) {
    return new ItemRows<QVariantMap>(
        [](const QVariantMap& item) { return item.value(QStringLiteral("id")).toString(); },
        [](const QVariantMap& item) { return QVariant(item); }, parent);
}

std::vector<QVariantMap> mapsOf(const QVariantList& list) {
    std::vector<QVariantMap> out;
    out.reserve(size_t(list.size()));
    for (const QVariant& item : list) {
        // An element that is no map becomes an empty one rather than being skipped, so positions
        // match the source list.
        out.push_back(item.toMap());
    }
    return out;
}

} // namespace app::kit
