#pragma once

// One record per table, mirroring a row field for field with its values decoded, as reads return
// them; the mapping of each to its model record; and its row to write (toColumns: every field
// that is not optional, an optional one only when it holds a value, encoded as stored).

#include "database/companion.h"
#include "database/schema.h"
#include "database/session.h"
#include "models/clash_config.h"
#include "models/profile.h"
#include "models/rule.h"
#include "models/script.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace app {

// Records compare collections by content (the ordered map and set compare their items), so a
// row read twice equals itself and a change is seen only when a value differs.
//
// The JSON form of the records gives date-times as milliseconds since the epoch.
struct MillisCodec {
    static Json write(const QDateTime& v) { return v.toMSecsSinceEpoch(); }
    static void read(const Json& j, QDateTime& out) {
        out = QDateTime::fromMSecsSinceEpoch(fromJsonValue<int64_t>(j));
    }
};
struct OptionalMillisCodec {
    static Json write(const std::optional<QDateTime>& v) {
        return v ? MillisCodec::write(*v) : Json(nullptr);
    }
    static void read(const Json& j, std::optional<QDateTime>& out) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        MillisCodec::read(j, out.emplace());
    }
};

// The JSON form of a row field: date-times as milliseconds since the epoch, the rest as usual.
template <class T>
struct RowJsonCodec {
    using type = JsonCodec<T>;
};
template <>
struct RowJsonCodec<QDateTime> {
    using type = MillisCodec;
};
template <>
struct RowJsonCodec<std::optional<QDateTime>> {
    using type = OptionalMillisCodec;
};

// clang-format off
#define APP_ROW_FIELD(Type, member, sql, position, ...)                                          \
    , std::make_tuple(::app::makeFieldWith<typename ::app::RowJsonCodec<Type>::type>(            \
          #member, #member, &Self::member))
// The field list of a row record, in column order.
#define APP_ROW_RECORD(Record, COLUMNS)                                                          \
    template <>                                                                                  \
    struct RecordInfo<Record> {                                                                  \
        using Self = Record;                                                                     \
        static constexpr const char* name = #Record;                                             \
        static auto fields() { return std::tuple_cat(std::tuple<>() COLUMNS(APP_ROW_FIELD)); }   \
    };
// clang-format on

struct RawProfile {
    APP_PROFILE_COLUMNS(APP_ROW_MEMBER)

    Companion toColumns() const;
    Profile toProfile() const;
    bool operator==(const RawProfile&) const = default;
};

APP_ROW_RECORD(RawProfile, APP_PROFILE_COLUMNS)

struct RawScript {
    APP_SCRIPT_COLUMNS(APP_ROW_MEMBER)

    Companion toColumns() const;
    Script toScript() const;
    bool operator==(const RawScript&) const = default;
};

APP_ROW_RECORD(RawScript, APP_SCRIPT_COLUMNS)

struct RawRule {
    APP_RULE_COLUMNS(APP_ROW_MEMBER)

    Companion toColumns() const;
    // The rule placed by a link carries that link's order key; none without one.
    Rule toRule(std::optional<QString> order = std::nullopt) const&;
    Rule toRule(std::optional<QString> order = std::nullopt) &&;
    bool operator==(const RawRule&) const = default;
};

APP_ROW_RECORD(RawRule, APP_RULE_COLUMNS)

struct RawProfileRuleLink {
    APP_LINK_COLUMNS(APP_ROW_MEMBER)

    Companion toColumns() const;
    // The stored id is not carried: the model computes its key from the parts.
    ProfileRuleLink toLink() const;
    bool operator==(const RawProfileRuleLink&) const = default;
};

APP_ROW_RECORD(RawProfileRuleLink, APP_LINK_COLUMNS)

struct RawProxyGroup {
    APP_PROXY_GROUP_COLUMNS(APP_ROW_MEMBER)

    Companion toColumns() const;
    // Fails with the group-type parser's error on a type it does not know.
    ProxyGroup toProxyGroup() const;
    bool operator==(const RawProxyGroup&) const = default;
};

APP_ROW_RECORD(RawProxyGroup, APP_PROXY_GROUP_COLUMNS)

struct IconRecord {
    APP_ICON_RECORD_COLUMNS(APP_ROW_MEMBER)

    Companion toColumns() const;
    bool operator==(const IconRecord&) const = default;
};

APP_ROW_RECORD(IconRecord, APP_ICON_RECORD_COLUMNS)

// Reading a result row: the table's columns stand in table order from column `first` on (a
// joined select lists each table's columns in turn). A NULL in a column whose field is not
// optional, or a converter column that cannot be decoded, fails the read.
RawProfile readRawProfile(const Statement& row, int first = 0);
RawScript readRawScript(const Statement& row, int first = 0);
RawRule readRawRule(const Statement& row, int first = 0);
RawProfileRuleLink readRawLink(const Statement& row, int first = 0);
RawProxyGroup readRawProxyGroup(const Statement& row, int first = 0);
IconRecord readIconRecord(const Statement& row, int first = 0);

// The table's columns for a select, in table order: alias."col", …
std::string selectColumns(TableId table, const char* alias = nullptr);

} // namespace app
