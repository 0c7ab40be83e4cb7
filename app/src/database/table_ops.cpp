/*
 * Builds and runs the SQL shared by the tables: upsert, delete, count and the listing of file
 * names. Upserts name just the columns present in the row, and their statements are cached under a
 * number made from the table and that set of columns, so the text is built once per combination.
 * The other statements are cached by their text, with the filter's arguments bound separately.
 */
#include "database/table_ops.h"

namespace app::table_ops {

namespace {

// INSERT … ON CONFLICT (key) DO UPDATE SET, for the columns the row names.
Statement prepareUpsert(Session& session, const Companion& row, bool returning) {
    const TableDef& table = row.table();
    const uint64_t mask = row.presentMask();
    // The table id takes the top 8 bits, the column mask starts at bit 1 and bit 0 tells whether
    // the rowid is returned. Mask 0b101 with returning gives 11 in the low bits. The mask must
    // stay within 55 bits or it would run into the table id.
    const uint64_t key = (uint64_t(table.id) << 56) | (mask << 1) | (returning ? 1 : 0);
    return session.prepareKeyed(key, [&] {
        std::string columns;
        std::string values;
        std::string updates;
        for (int i = 0; i < table.columnCount(); ++i) {
            if (!(mask & (uint64_t(1) << i))) {
                continue;
            }
            const std::string name = quoted(table.columns[size_t(i)].name);
            if (!columns.empty()) {
                columns += ", ";
                values += ", ";
                updates += ", ";
            }
            columns += name;
            values += '?';
            // "excluded" is the row that failed to insert. Columns the row leaves out are not
            // listed, so on a conflict they keep their stored values.
            updates += name + " = excluded." + name;
        }
        const std::string target = quoted(table.columns[size_t(table.keyColumn)].name);
        std::string sql = "INSERT INTO " + quoted(table.name);
        // SQL allows no empty column list, so a row without values inserts the table's defaults.
        if (columns.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            sql += " (" + columns + ") VALUES (" + values + ") ON CONFLICT (" + target +
                   ") DO UPDATE SET " + updates;
        }
        if (returning) {
            sql += " RETURNING rowid";
        }
        return sql;
    });
}

// The row outlives the statement's step and reset.
void bindRow(Statement& st, const Companion& row) {
    // The parameter number advances only for present values, matching the placeholders of
    // prepareUpsert: with columns 0 and 2 present, they bind to parameters 1 and 2.
    int index = 1;
    for (int i = 0; i < row.table().columnCount(); ++i) {
        if (const auto& v = row.value(i)) {
            st.bindInPlace(index++, *v);
        }
    }
}

} // namespace

// Returns the next free parameter number, so further values can be bound after the filter's.
int bindFilter(Statement& statement, const Filter& filter, int first) {
    for (const SqlValue& v : filter.args()) {
        statement.bind(first++, v);
    }
    return first;
}

int64_t put(Session& session, const Companion& row) {
    row.validateIntegrity(true);
    Statement st = prepareUpsert(session, row, true);
    bindRow(st, row);
    int64_t rowId = 0;
    // Stepping on to the end after the returned row lets the statement complete.
    while (st.step()) {
        rowId = st.columnInt(0);
    }
    return rowId;
}

void putChecked(Session& session, const std::vector<Companion>& rows) {
    // validateIntegrity is not called here, unlike in put, so that check is left to the caller.
    for (const Companion& row : rows) {
        Statement st = prepareUpsert(session, row, false);
        bindRow(st, row);
        st.run();
    }
}

int64_t remove(Session& session, TableId table, const Filter& filter) {
    Statement st =
        session.prepare("DELETE FROM " + quoted(tableDef(table).name) + " WHERE " + filter.sql());
    bindFilter(st, filter);
    return st.run();
}

int64_t count(Session& session, TableId table, const Filter& filter) {
    Statement st = session.prepare("SELECT COUNT(*) FROM " + quoted(tableDef(table).name) +
                                   " WHERE " + filter.sql());
    bindFilter(st, filter);
    // COUNT(*) without grouping gives one row even when nothing matches, so the result of step
    // needs no test.
    st.step();
    return st.columnInt(0);
}

std::vector<QString> idFileNames(Session& session, TableId table, const char* suffix) {
    auto st = session.prepare("SELECT \"id\" FROM " + quoted(tableDef(table).name));
    // Id 7 with the suffix ".js" gives "7.js".
    return st.collect(
        [&](Statement& row) { return QString::number(row.columnInt(0)) + QLatin1String(suffix); });
}

} // namespace app::table_ops
