/*
 * Holds the entries being edited and tells views about each change. Stored values of several
 * shapes become one vector of entries in load(), and result() turns them back into a list. Every
 * edit builds a new vector and hands it to setEntries, and every selection change goes through
 * setSelection, so the signals are sent in these two places. The selection holds texts, not rows,
 * so it survives a move, and rows with the same text are selected together.
 */
#include "kit/input_list_model.h"

#include "kit/kit_layout.h"
#include "l10n/app_localizations.h"

#include <QJSValue>

namespace app::kit {

namespace {

std::vector<InputEntry> entriesOf(const QVariant& stored, bool keyed) {
    QVariant value = stored;
    // A value from QML script may come wrapped in a QJSValue; the type checks below need the plain
    // variant inside.
    if (value.userType() == qMetaTypeId<QJSValue>()) {
        value = value.value<QJSValue>().toVariant();
    }
    std::vector<InputEntry> entries;
    if (!keyed) {
        for (const QString& text : value.toStringList()) {
            entries.push_back({text, {}});
        }
        return entries;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        // QVariantMap is sorted by key, so the entries come in key order, not in the order they
        // were written.
        for (auto it = map.begin(); it != map.end(); ++it) {
            entries.push_back({it.key(), it.value().toString()});
        }
        return entries;
    }
    for (const QVariant& item : value.toList()) {
        if (item.typeId() == QMetaType::QVariantMap) {
            const QVariantMap pair = item.toMap();
            entries.push_back({pair.value(QStringLiteral("key")).toString(),
                               pair.value(QStringLiteral("value")).toString()});
        } else {
            const QVariantList pair = item.toList();
            // value() gives an empty variant past the end, so a pair that is too short yields
            // empty texts instead of an invalid access.
            entries.push_back({pair.value(0).toString(), pair.value(1).toString()});
        }
    }
    return entries;
}

} // namespace

InputListModel::InputListModel(QObject* parent)
    : QAbstractListModel(parent) {}

InputListModel::~InputListModel() = default;

int InputListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant InputListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const InputEntry& entry = m_entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case KeyRole:
        return entry.key;
    case ValueRole:
        return entry.value;
    case SelectedRole:
        return m_selection.contains(entry.key);
    case PositionRole:
        // The position is worked out from the count as well as the row, so it has to be asked for
        // again when rows come or go; the model reset in setEntries sees to that.
        return int(itemPositionOf(index.row(), count()));
    default:
        return {};
    }
}

QHash<int, QByteArray> InputListModel::roleNames() const {
    return {{KeyRole, "key"},
            {ValueRole, "value"},
            {SelectedRole, "selected"},
            {PositionRole, "position"}};
}

void InputListModel::setKeyed(bool keyed) {
    if (keyed != m_keyed) {
        m_keyed = keyed;
        emit keyedChanged();
    }
}

void InputListModel::load(const QVariant& stored) {
    // The opening copy is set first, so that changed() already answers false when setEntries sends
    // entriesChanged.
    m_origin = entriesOf(stored, m_keyed);
    setEntries(m_origin);
}

QVariantList InputListModel::result() const {
    QVariantList list;
    for (const InputEntry& entry : m_entries) {
        if (m_keyed) {
            // The outer QVariant keeps the pair as one element. Appending the bare list would join
            // its two texts to the result as separate elements.
            list.append(QVariant(QVariantList{entry.key, entry.value}));
        } else {
            list.append(entry.key);
        }
    }
    return list;
}

QVariantList InputListModel::pairsOf(const OrderedMap<QString, QString>& map) {
    QVariantList pairs;
    pairs.reserve(qsizetype(map.size()));
    for (const auto& [key, value] : map) {
        pairs.append(QVariant(QVariantList{key, value}));
    }
    return pairs;
}

OrderedMap<QString, QString> InputListModel::stringMap(const QVariant& pairs) {
    OrderedMap<QString, QString> map;
    for (InputEntry& entry : entriesOf(pairs, true)) {
        map.insert(std::move(entry.key), std::move(entry.value));
    }
    return map;
}

QString InputListModel::uniquenessError(const QString& text, int editingRow) const {
    // The edited row's own text is accepted before the search, so a row whose text was already
    // stored twice can still be confirmed unchanged.
    if (editingRow >= 0 && editingRow < count() && m_entries[size_t(editingRow)].key == text) {
        return {};
    }
    for (const InputEntry& entry : m_entries) {
        if (entry.key == text) {
            const AppLocalizations l10n;
            return l10n.existsTip(m_keyed ? l10n.key() : l10n.value());
        }
    }
    return {};
}

void InputListModel::add(const QString& key, const QString& value) {
    std::vector<InputEntry> next = m_entries;
    next.push_back({key, value});
    setEntries(std::move(next));
}

void InputListModel::edit(int row, const QString& key, const QString& value) {
    if (row < 0 || row >= count()) {
        return;
    }
    std::vector<InputEntry> next = m_entries;
    next[size_t(row)] = {key, value};
    setEntries(std::move(next));
}

bool InputListModel::isSelected(int row) const {
    return row >= 0 && row < count() && m_selection.contains(m_entries[size_t(row)].key);
}

void InputListModel::toggle(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    QSet<QString> next = m_selection;
    const QString& key = m_entries[size_t(row)].key;
    // remove() answers false when the key was not there, which is the case where it must be added.
    // The work is done on a copy because setSelection compares the new set with the current one.
    if (!next.remove(key)) {
        next.insert(key);
    }
    setSelection(std::move(next));
}

void InputListModel::selectAll() {
    QSet<QString> all;
    for (const InputEntry& entry : m_entries) {
        all.insert(entry.key);
    }
    // Comparing sets of texts rather than counts matters with duplicates: the rows "a", "a", "b"
    // are all selected when the set holds two texts. An empty list ends with an empty selection.
    setSelection(m_selection.contains(all) ? QSet<QString>() : all);
}

void InputListModel::deleteSelected() {
    const QSet<QString> selected = m_selection;
    std::vector<InputEntry> next;
    for (const InputEntry& entry : m_entries) {
        // Matching is by text, so a selected text that is stored twice loses both rows.
        if (!selected.contains(entry.key)) {
            next.push_back(entry);
        }
    }
    setEntries(std::move(next));
    setSelection({});
}

void InputListModel::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) {
        return;
    }
    std::vector<InputEntry> next = m_entries;
    // The entry is copied before erase() shifts the others. Moving 0 to 2 in A B C D leaves B C D,
    // then inserts at 2: B C A D. The last row as target appends, since the shortened list ends
    // there.
    const InputEntry moved = next[size_t(from)];
    next.erase(next.begin() + from);
    next.insert(next.begin() + to, moved);
    setEntries(std::move(next));
}

void InputListModel::reset() {
    // The opening copy is passed by value and stays intact, so a reset can be repeated after
    // further edits.
    setEntries(m_origin);
}

bool InputListModel::handleBack() {
    if (selecting()) {
        setSelection({});
        return false;
    }
    return true;
}

void InputListModel::setEntries(std::vector<InputEntry> entries) {
    // The rows are keyed by position, so any change is a new set of rows.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    // Sent after the reset has ended, so that bindings on count and changed read the new rows.
    emit entriesChanged();
}

void InputListModel::setSelection(QSet<QString> selection) {
    if (selection == m_selection) {
        return;
    }
    m_selection = std::move(selection);
    // An empty list has no valid index to report. Otherwise the whole range is named, but only for
    // SelectedRole, so delegates keep their other values.
    if (count() > 0) {
        emit dataChanged(index(0), index(count() - 1), {SelectedRole});
    }
    emit selectionChanged();
}

QString InputRules::fieldError(const QString& text, const QString& label, const QString& ownError) {
    // The field's own error goes first, so it shows even when the text is empty as well.
    if (!ownError.isEmpty()) {
        return ownError;
    }
    return text.isEmpty() ? AppLocalizations().emptyTip(label) : QString();
}

} // namespace app::kit
