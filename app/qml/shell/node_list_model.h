#pragma once

// The rows of the node page's shown group.

#include "models/clash_config.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace app::shell {

// One shown row: a node, or in the desktop list's global mode also the section it belongs to.
struct NodeRow {
    Proxy proxy;
    QString section;
    QString flag;
    QString displayName;
    QString delayText;
    int delayKind = 0; // -1 failure, 0 untested or running, 1 measured
    bool selected = false;
    bool operator==(const NodeRow&) const = default;
};

// How a row shows a delay: none yet, running, a failure or a measurement.
void setRowDelay(NodeRow& row, std::optional<int64_t> delay);

// The shown group's rows; a change of delays or of the selection updates rows in place, so a
// ListView keeps its delegates.
class NodeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DisplayNameRole,
        FlagRole,
        DelayTextRole,
        DelayKindRole,
        SelectedRole,
        SectionRole,
        KeyRole,
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<NodeRow> rows, const QString& group);
    // Sets each row's delay as `delayOf` gives it; only the rows whose delay shows otherwise
    // change.
    void setDelays(const std::function<std::optional<int64_t>(const NodeRow&)>& delayOf);
    const std::vector<NodeRow>& rows() const { return m_rows; }

private:
    std::vector<NodeRow> m_rows;
    QString m_group;
};

} // namespace app::shell
