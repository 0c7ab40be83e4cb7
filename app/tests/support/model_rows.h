#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QVariantMap>

namespace app::test {

// A row of a list model as its delegate reads it: each role's value under the role's name.
inline QVariantMap rowOf(const QAbstractItemModel& model, int row) {
    QVariantMap values;
    const QModelIndex index = model.index(row, 0);
    const auto names = model.roleNames();
    for (auto role = names.begin(); role != names.end(); ++role) {
        values.insert(QString::fromUtf8(role.value()), model.data(index, role.key()));
    }
    return values;
}

// Every row, in order.
inline QList<QVariantMap> rowsOf(const QAbstractItemModel& model) {
    QList<QVariantMap> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows.append(rowOf(model, row));
    }
    return rows;
}

} // namespace app::test
