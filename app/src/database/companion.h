#pragma once

// The write side of a row: one optional value per column of a table. A present value (possibly
// SQL NULL) is written; an absent one keeps the stored value on update and takes the column's
// default on insert.

#include "common/base/errors.h"
#include "database/schema.h"
#include "database/sql_value.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace app {

// A row refused by the integrity check before it reached the engine.
APP_DECLARE_ERROR(InvalidDataError, Error)

class Companion {
public:
    explicit Companion(TableId table);

    const TableDef& table() const { return *m_table; }
    Companion& set(int column, SqlValue value);
    bool has(int column) const { return m_values[size_t(column)].has_value(); }
    const std::optional<SqlValue>& value(int column) const { return m_values[size_t(column)]; }
    // Bit i set when column i is present.
    uint64_t presentMask() const { return m_mask; }
    // True when the integrity check finds nothing (the quick test of every row of a batch).
    bool passesIntegrity(bool isInsert) const;

    // The present columns as (SQL column name, value) pairs in column order, what a write binds.
    std::vector<std::pair<const char*, SqlValue>> toColumns() const;

    // "ProfilesCompanion(id: 1, label: Work, ..., order: absent)".
    QString toString() const;

    // The failures of the row as "field: failure" pairs in column order; empty when it may be
    // written. Converter columns are not looked at.
    QList<std::pair<QString, QString>> integrityFailures(bool isInsert) const;
    // Throws InvalidDataError naming every failure.
    void validateIntegrity(bool isInsert) const;

    bool operator==(const Companion& o) const {
        return m_table == o.m_table && m_values == o.m_values;
    }

private:
    const TableDef* m_table;
    std::vector<std::optional<SqlValue>> m_values;
    uint64_t m_mask = 0;
    uint64_t m_nullMask = 0; // present columns holding SQL NULL
};

} // namespace app
