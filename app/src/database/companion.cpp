/*
 * Holds a partial row as one optional value per column and checks it before a write. set() keeps
 * two bit masks in step with the values, so passesIntegrity() can judge a row with two mask tests.
 * validateIntegrity() asks that quick test first and walks the columns for readable failures only
 * when it fails, so both checks must apply the same rules.
 */
#include "database/companion.h"

#include <array>

namespace app {

namespace {
const QString kNotNullable =
    QStringLiteral("This column is not nullable and doesn't have a default "
                   "value. Null fields thus can't be inserted.");
const QString kRequiredMessage = QStringLiteral("This value was required, but isn't present");
} // namespace

Companion::Companion(TableId table)
    : m_table(&tableDef(table))
    , m_values(size_t(m_table->columnCount())) {}

Companion& Companion::set(int column, SqlValue value) {
    // Each column owns one bit, column 3 being 0b1000, so a table can't have more than 64 columns:
    // a larger shift is undefined.
    const uint64_t bit = uint64_t(1) << column;
    if (value.isNull()) {
        m_nullMask |= bit;
    } else {
        // Needed when a column set to NULL earlier now gets a real value; a stale bit would make
        // the row fail the check.
        m_nullMask &= ~bit;
    }
    m_values[size_t(column)] = std::move(value);
    m_mask |= bit;
    return *this;
}

bool Companion::passesIntegrity(bool isInsert) const {
    // Per table: the checked columns that refuse NULL, and those an insert must name.
    struct Masks {
        uint64_t notNull = 0;
        uint64_t required = 0;
    };
    static const auto masks = [] {
        // Indexed by table id, so ids must stay below 6; a further table needs a larger array.
        // Filled once, on the first call.
        std::array<Masks, 6> out{};
        for (const TableDef* t : schemaTables()) {
            for (int i = 0; i < t->columnCount(); ++i) {
                const ColumnDef& c = t->columns[size_t(i)];
                if (c.converted) {
                    continue;
                }
                if (!c.nullable) {
                    out[size_t(t->id)].notNull |= uint64_t(1) << i;
                }
                if (c.requiredOnInsert) {
                    out[size_t(t->id)].required |= uint64_t(1) << i;
                }
            }
        }
        return out;
    }();
    const Masks& m = masks[size_t(m_table->id)];
    // With notNull 0b011 and required 0b001, a row holding only column 1 as NULL has both of its
    // masks at 0b010. The first test gives 0b010 and refuses it; on an insert the second would
    // refuse it too, since column 0 is missing (0b001). An update may omit required columns.
    return (m_nullMask & m.notNull) == 0 && (!isInsert || (m.required & ~m_mask) == 0);
}

std::vector<std::pair<const char*, SqlValue>> Companion::toColumns() const {
    std::vector<std::pair<const char*, SqlValue>> columns;
    for (int i = 0; i < m_table->columnCount(); ++i) {
        // A present NULL is a filled optional holding a null value, so it is kept; only absent
        // columns drop out.
        if (const auto& v = m_values[size_t(i)]) {
            columns.emplace_back(m_table->columns[size_t(i)].name, *v);
        }
    }
    return columns;
}

QString Companion::toString() const {
    QString out = QString::fromUtf8(m_table->companionName) + QLatin1Char('(');
    for (int i = 0; i < m_table->columnCount(); ++i) {
        if (i > 0) {
            out += QStringLiteral(", ");
        }
        out += QString::fromUtf8(m_table->columns[size_t(i)].field) + QStringLiteral(": ");
        const auto& v = m_values[size_t(i)];
        out += v ? v->display() : QStringLiteral("absent");
    }
    // Tables keyed by text also have SQLite's row id, which this client never sets.
    if (std::string_view(m_table->columns[size_t(m_table->keyColumn)].type) == "TEXT") {
        out += QStringLiteral(", rowid: absent");
    }
    return out + QLatin1Char(')');
}

QList<std::pair<QString, QString>> Companion::integrityFailures(bool isInsert) const {
    QList<std::pair<QString, QString>> failures;
    for (int i = 0; i < m_table->columnCount(); ++i) {
        const ColumnDef& c = m_table->columns[size_t(i)];
        if (c.converted) {
            continue;
        }
        const auto& v = m_values[size_t(i)];
        if (v) {
            if (v->isNull() && !c.nullable) {
                failures.append({QString::fromUtf8(c.field), kNotNullable});
            }
        } else if (isInsert && c.requiredOnInsert) {
            failures.append({QString::fromUtf8(c.field), kRequiredMessage});
        }
    }
    return failures;
}

void Companion::validateIntegrity(bool isInsert) const {
    if (passesIntegrity(isInsert)) {
        return;
    }
    const auto failures = integrityFailures(isInsert);
    if (failures.isEmpty()) {
        return;
    }
    QString message = QStringLiteral("Sorry, ") + toString() +
                      QStringLiteral(" cannot be used for that because: \n");
    for (const auto& [field, failure] : failures) {
        message += QChar(0x2022) + QLatin1Char(' ') + field + QStringLiteral(": ") + failure +
                   QLatin1Char('\n');
    }
    throw InvalidDataError(message);
}

} // namespace app
