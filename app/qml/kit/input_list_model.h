#pragma once

// The working copy behind the list and map editor pages: the entries (texts, or key and value
// pairs), the copy taken when the page opened, and the selection, which is the page's own and
// goes with it. Rows are keyed by position, since a stored list may hold a text twice; the
// selection is by text (by key).

#include "models/values.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace app::kit {

struct InputEntry {
    QString key;   // the text of a list entry
    QString value; // empty on the list page

    bool operator==(const InputEntry&) const = default;
};

class InputListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // Key and value pairs (the map page) instead of texts (the list page); set before load().
    Q_PROPERTY(bool keyed READ keyed WRITE setKeyed NOTIFY keyedChanged)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)
    // The entries differ from those the page opened with (a reset is possible).
    Q_PROPERTY(bool changed READ changed NOTIFY entriesChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, ValueRole, SelectedRole, PositionRole };

    explicit InputListModel(QObject* parent = nullptr);
    ~InputListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool keyed() const { return m_keyed; }
    void setKeyed(bool keyed);
    int count() const { return int(m_entries.size()); }
    bool changed() const { return m_entries != m_origin; }
    bool selecting() const { return !m_selection.isEmpty(); }
    int selectedCount() const { return int(m_selection.size()); }

    const std::vector<InputEntry>& entries() const { return m_entries; }
    const QSet<QString>& selection() const { return m_selection; }

    // Takes the stored value as the opening content: a list of texts; for the map page a list
    // of [key, value] pairs or {key, value} objects (pairsOf() makes them from a stored map), or
    // an object for hand-written maps: a script object lists integer-like keys first, in
    // numeric order, so stored maps never come that way.
    Q_INVOKABLE void load(const QVariant& stored);
    // The edited value: the texts, or the [key, value] pairs in the page's order (stringMap()
    // turns them into the stored map).
    Q_INVOKABLE QVariantList result() const;

    // A stored map as the map page takes it, and the map page's result as a stored map, in the
    // page's order; a later pair with an earlier key replaces its value in place.
    static QVariantList pairsOf(const OrderedMap<QString, QString>& map);
    static OrderedMap<QString, QString> stringMap(const QVariant& pairs);

    // The error under the field for a typed text (the value on the list page, the key on the
    // map page), or an empty text: it must not equal another entry's; the row being edited
    // (-1 when adding) may keep its own.
    Q_INVOKABLE QString uniquenessError(const QString& text, int editingRow) const;

    Q_INVOKABLE void add(const QString& key, const QString& value = {});
    Q_INVOKABLE void edit(int row, const QString& key, const QString& value = {});
    Q_INVOKABLE bool isSelected(int row) const;
    Q_INVOKABLE void toggle(int row);
    // Selects every entry, or clears the selection when every entry is selected already.
    Q_INVOKABLE void selectAll();
    // Removes the selected entries and clears the selection; no question asked.
    Q_INVOKABLE void deleteSelected();
    // Moves the entry at `from` to `to`, counted in the list without it.
    Q_INVOKABLE void move(int from, int to);
    // Back to the opening content.
    Q_INVOKABLE void reset();
    // A back request: clears a selection and answers false (stay), else answers true (leave).
    Q_INVOKABLE bool handleBack();

signals:
    void keyedChanged();
    void entriesChanged();
    void selectionChanged();

private:
    void setEntries(std::vector<InputEntry> entries);
    void setSelection(QSet<QString> selection);

    bool m_keyed = false;
    std::vector<InputEntry> m_entries;
    std::vector<InputEntry> m_origin;
    QSet<QString> m_selection;
};

// Checks of the add and edit dialog's fields.
class InputRules final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The field's own error when it has one; else "<label> cannot be empty" for an empty text;
    // else an empty text (valid).
    Q_INVOKABLE static QString fieldError(const QString& text, const QString& label,
                                          const QString& ownError);
};

} // namespace app::kit
