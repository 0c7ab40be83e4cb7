#pragma once

// A list model whose rows each give their delegate their own item (made when a view asks for
// that row), their key and whether that key is selected: a view creates only the rows in sight
// and a row reads nothing of the others, so a list of 100,000 opens as fast as one of ten. A new
// list arrives as removals, insertions, a move and changes by key, so views keep their delegates
// and their scroll position; a selection change tells only the rows it changed. A list whose
// delegates take typed values (a log line's level, text and time) gives them as named fields
// instead of one item.

#include "kit/row_diff.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringBuilder>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>
#include <vector>

namespace app::kit {

class ItemRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the pages' states")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Delegates name them `item`, `key` and `isSelected`; the fields follow, by their names.
    enum Role { ItemRole = Qt::UserRole + 1, KeyRole, SelectedRole, FirstFieldRole };
    explicit ItemRowsModel(QObject* parent = nullptr, QList<QByteArray> fieldNames = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    // The row's item as its delegate has it; undefined outside the list.
    Q_INVOKABLE QVariant get(int row) const;
    // The row of the key, -1 when none.
    Q_INVOKABLE int indexOf(const QString& key) const;
    const QSet<QString>& selected() const { return m_selected; }
    void setSelected(const QSet<QString>& keys);

signals:
    void countChanged();

protected:
    virtual int size() const { return 0; }
    virtual QString keyAt(int) const { return {}; }
    virtual QVariant itemAt(int) const { return {}; }
    virtual QVariant fieldAt(int, int) const { return {}; }
    // The begin and end calls of a list's diff.
    RowSignals rowSignals();

private:
    QList<QByteArray> m_fieldNames;
    QSet<QString> m_selected;
};

// The rows over values of T, each shown as toItem makes it.
template <class T>
class ItemRows final : public ItemRowsModel {
public:
    using KeyOf = std::function<QString(const T&)>;
    using ToItem = std::function<QVariant(const T&)>;
    struct Field {
        QByteArray name;
        ToItem value;
    };

    ItemRows(KeyOf keyOf, ToItem toItem, QObject* parent = nullptr)
        : ItemRowsModel(parent)
        , m_keyOf(std::move(keyOf))
        , m_toItem(std::move(toItem)) {}
    // Rows whose delegates read the fields, each by its name; `item` is undefined.
    ItemRows(KeyOf keyOf, std::vector<Field> fields, QObject* parent = nullptr)
        : ItemRowsModel(parent, namesOf(fields))
        , m_keyOf(std::move(keyOf))
        , m_fields(std::move(fields)) {}

    // T needs ==; keys are unique within the list.
    void setRows(const std::vector<T>& next) {
        const size_t before = m_rows.size();
        diffRows(m_rows, next, m_keyOf, rowSignals());
        if (m_rows.size() != before) {
            emit countChanged();
        }
    }
    // A first list is taken as it is, without a copy of its items.
    void setRows(std::vector<T>&& next) {
        if (!m_rows.empty() || next.empty()) {
            setRows(std::as_const(next));
            return;
        }
        beginInsertRows({}, 0, int(next.size()) - 1);
        m_rows = std::move(next);
        endInsertRows();
        emit countChanged();
    }
    const std::vector<T>& rows() const { return m_rows; }

protected:
    int size() const override { return int(m_rows.size()); }
    QString keyAt(int row) const override { return m_keyOf(m_rows[size_t(row)]); }
    QVariant itemAt(int row) const override {
        return m_toItem ? m_toItem(m_rows[size_t(row)]) : QVariant();
    }
    QVariant fieldAt(int row, int field) const override {
        return m_fields[size_t(field)].value(m_rows[size_t(row)]);
    }

private:
    static QList<QByteArray> namesOf(const std::vector<Field>& fields) {
        QList<QByteArray> names;
        for (const Field& field : fields) {
            names.append(field.name);
        }
        return names;
    }

    KeyOf m_keyOf;
    ToItem m_toItem;
    std::vector<Field> m_fields;
    std::vector<T> m_rows;
};

// Keys for items whose own keys may repeat (a server's list, equal log lines): the n-th item of a
// key gets "#n", counted from the first, so items added after them leave the earlier keys as they
// were. The text after the last '#' is the count, so two made keys never meet.
class UniqueKeys {
public:
    QString operator()(const QString& key) {
        return key % QLatin1Char('#') % QString::number(m_seen[key]++);
    }

private:
    QHash<QString, int> m_seen;
};

// Rows over maps keyed by their "id" (the pages' states that build their rows as maps).
ItemRows<QVariantMap>* variantRows(QObject* parent);
std::vector<QVariantMap> mapsOf(const QVariantList& list);

} // namespace app::kit
