/*
 * Serves the shown group's nodes to a list view, one NodeRow per row. New rows arrive through
 * setRows, which resets the model only when the list's shape changed; setDelays rewrites the delay
 * fields alone. Both compare before they signal, so unchanged rows cause no repaint.
 */
#include "shell/node_list_model.h"

#include "shell/shell_rules.h"

namespace app::shell {

void setRowDelay(NodeRow& row, std::optional<int64_t> delay) {
    row.delayText = delayLabel(delay);
    // No delay and 0 both give kind 0, -1 gives -1 and 87 gives 1.
    row.delayKind = !delay || *delay == 0 ? 0 : (*delay < 0 ? -1 : 1);
}

int NodeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NodeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) {
        return {};
    }
    const NodeRow& row = m_rows[size_t(index.row())];
    switch (role) {
    case NameRole:
        return row.proxy.name;
    case DisplayNameRole:
        return row.displayName;
    case FlagRole:
        return row.flag;
    case DelayTextRole:
        return row.delayText;
    case DelayKindRole:
        return row.delayKind;
    case SelectedRole:
        return row.selected;
    case SectionRole:
        return row.section;
    case KeyRole:
        // The group is part of the key, so one node listed in two groups has two keys.
        return m_group + QLatin1Char('.') + row.proxy.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> NodeListModel::roleNames() const {
    return {{NameRole, "name"},           {DisplayNameRole, "displayName"},
            {FlagRole, "flag"},           {DelayTextRole, "delayText"},
            {DelayKindRole, "delayKind"}, {SelectedRole, "selected"},
            {SectionRole, "section"},     {KeyRole, "key"}};
}

void NodeListModel::setRows(std::vector<NodeRow> rows, const QString& group) {
    // The shape is the group plus the names and sections in order: two rows that swap places
    // already force a reset, while a new selection or flag does not.
    bool sameShape = group == m_group && rows.size() == m_rows.size();
    for (size_t i = 0; sameShape && i < rows.size(); ++i) {
        sameShape =
            rows[i].proxy.name == m_rows[i].proxy.name && rows[i].section == m_rows[i].section;
    }
    if (!sameShape) {
        beginResetModel();
        m_rows = std::move(rows);
        m_group = group;
        endResetModel();
        return;
    }
    // Row i is still the same node here, so it can be replaced under its old index.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != m_rows[i]) {
            m_rows[i] = std::move(rows[i]);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
}

void NodeListModel::setDelays(
    const std::function<std::optional<int64_t>(const NodeRow&)>& delayOf) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        NodeRow& row = m_rows[i];
        const QString text = row.delayText;
        const int kind = row.delayKind;
        setRowDelay(row, delayOf(row));
        if (row.delayText != text || row.delayKind != kind) {
            emit dataChanged(index(int(i)), index(int(i)), {DelayTextRole, DelayKindRole});
        }
    }
}

} // namespace app::shell
