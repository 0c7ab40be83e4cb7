#pragma once

// A WHERE condition over one table's columns. The text is made only of quoted column names and
// fixed SQL; every value is a bound parameter.

#include "database/sql_value.h"

#include <QList>
#include <string>
#include <vector>

namespace app {

class Filter {
public:
    // Every row.
    static Filter all() { return Filter("1", {}); }
    // column = value; a NULL value tests "IS NULL".
    static Filter eq(const char* column, SqlValue value);
    static Filter isNull(const char* column);
    // The column's value is (not) one of the given integers or texts, bound as one JSON array.
    static Filter in(const char* column, const std::vector<int64_t>& values);
    static Filter notIn(const char* column, const std::vector<int64_t>& values);
    static Filter notIn(const char* column, const QList<QByteArray>& texts);
    // A condition written by the caller with ? placeholders for the values.
    static Filter raw(std::string sql, std::vector<SqlValue> args = {}) {
        return Filter(std::move(sql), std::move(args));
    }

    Filter operator&&(const Filter& other) const;
    // The rows the condition does not match (it must not give NULL).
    Filter operator!() const { return Filter("NOT (" + m_sql + ")", m_args); }

    const std::string& sql() const { return m_sql; }
    const std::vector<SqlValue>& args() const { return m_args; }

private:
    Filter(std::string sql, std::vector<SqlValue> args)
        : m_sql(std::move(sql))
        , m_args(std::move(args)) {}

    std::string m_sql;
    std::vector<SqlValue> m_args;
};

// "\"name\"": a quoted identifier, as every statement writes column names.
std::string quoted(const char* name);

} // namespace app
