/*
 * Conditions are built as SQL text plus a list of arguments, which must stay in the same order as
 * the ? placeholders in the text. Integer and text lists both go through jsonArray and membership,
 * so a list of any length takes a single placeholder.
 */
#include "database/filter.h"

#include "common/data/json.h"

namespace app {

namespace {
template <class Seq>
QByteArray jsonArray(const Seq& values) {
    Json a = Json::array();
    for (const auto& v : values) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QByteArray>) {
            a.push_back(v.toStdString());
        } else {
            a.push_back(v);
        }
    }
    return QByteArray::fromStdString(dumpJson(a));
}

// An empty list binds "[]", so IN matches no row and NOT IN matches every row.
Filter membership(const char* column, bool negated, QByteArray json) {
    return Filter::raw(quoted(column) + (negated ? " NOT IN" : " IN") +
                           " (SELECT value FROM json_each(?))",
                       {SqlValue(std::move(json))});
}
} // namespace

std::string quoted(const char* name) {
    return std::string("\"") + name + "\"";
}

// In SQL "= NULL" is never true, so a null value has to become IS NULL.
Filter Filter::eq(const char* column, SqlValue value) {
    if (value.isNull()) {
        return isNull(column);
    }
    return Filter(quoted(column) + " = ?", {std::move(value)});
}

Filter Filter::isNull(const char* column) {
    return Filter(quoted(column) + " IS NULL", {});
}

Filter Filter::in(const char* column, const std::vector<int64_t>& values) {
    return membership(column, false, jsonArray(values));
}

Filter Filter::notIn(const char* column, const std::vector<int64_t>& values) {
    return membership(column, true, jsonArray(values));
}

Filter Filter::notIn(const char* column, const QList<QByteArray>& texts) {
    return membership(column, true, jsonArray(texts));
}

// The parentheses keep an OR inside either side from binding wrongly; the left arguments come
// first, as their placeholders do.
Filter Filter::operator&&(const Filter& other) const {
    std::vector<SqlValue> args = m_args;
    args.insert(args.end(), other.m_args.begin(), other.m_args.end());
    return Filter("(" + m_sql + ") AND (" + other.m_sql + ")", std::move(args));
}

} // namespace app
