/*
 * Holds the date-time codec, content equality and hashing of JSON values, and the way between text
 * and values. Parsing first bounds the nesting in a flat scan, then feeds the parser's events to
 * OrderedJsonBuilder, and reports bad text as FormatError. That bound matters to jsonEquivalent
 * and jsonHash, which recurse once per level. These two must change together: values that compare
 * equal have to hash equally.
 */
#include "common/data/json.h"

#include "common/base/datetime.h"
#include "common/data/json_builder.h"

#include <unordered_map>

namespace app {

Json JsonCodec<QDateTime>::write(const QDateTime& v) {
    // An invalid moment becomes null, which read() refuses but the std::optional codec takes as
    // empty.
    return v.isValid() ? Json(formatIso(v).toStdString()) : Json(nullptr);
}

void JsonCodec<QDateTime>::read(const Json& j, QDateTime& out) {
    if (!j.is_string()) {
        jsonTypeError("date-time text", j);
    }
    const auto parsed = parseIsoLenient(QString::fromStdString(j.get_ref<const std::string&>()));
    if (!parsed) {
        // The path is left empty here; the array and object readers add their index or key through
        // under() as the error passes out.
        throw JsonReadError({}, "invalid date-time \"" + j.get<std::string>() + "\"");
    }
    out = *parsed;
}

namespace {

bool sameNumber(const Json& a, const Json& b) {
    // As doubles, 9007199254740992 and 9007199254740993 would round to the same value.
    if (a.is_number_integer() && b.is_number_integer()) {
        return a == b; // keeps all 64 bits
    }
    return a.get<double>() == b.get<double>();
}

} // namespace

bool jsonEquivalent(const Json& a, const Json& b) {
    // Numbers go before the type check, since 1 and 1.0 have different JSON types.
    if (a.is_number() && b.is_number()) {
        return sameNumber(a, b);
    }
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (!jsonEquivalent(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    if (!a.is_object()) {
        return a == b;
    }
    // Equal sizes let the loop below advance both iterators while testing only one for its end,
    // and make it enough to find each member of a in b.
    if (a.size() != b.size()) {
        return false;
    }
    // Members usually come in the same order: compare pairwise until the orders part.
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end(); ++ia, ++ib) {
        if (ia.key() != ib.key()) {
            break;
        }
        if (!jsonEquivalent(ia.value(), ib.value())) {
            return false;
        }
    }
    if (ia == a.end()) {
        return true;
    }
    // Indexes only what is left of b, so reordered objects avoid a key scan per member. With x, a,
    // b against x, b, a, x is matched pairwise and b and a land here. The views and pointers refer
    // into b, which stays unchanged meanwhile.
    std::unordered_map<std::string_view, const Json*> rest;
    for (auto it = ib; it != b.end(); ++it) {
        rest.emplace(it.key(), &it.value());
    }
    for (; ia != a.end(); ++ia) {
        const auto found = rest.find(ia.key());
        if (found == rest.end() || !jsonEquivalent(ia.value(), *found->second)) {
            return false;
        }
    }
    return true;
}

size_t jsonHash(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        size_t sum = 0x51ed27; // member order does not count
        for (auto it = value.begin(); it != value.end(); ++it) {
            const size_t h = std::hash<std::string>()(it.key());
            // Mixing the key into its value's hash tells {"a":1,"b":2} from {"a":2,"b":1}; adding
            // the results makes the order irrelevant.
            sum += h ^ (jsonHash(it.value()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
        }
        return sum;
    }
    case Json::value_t::array: {
        size_t seed = 0xa11a7;
        for (const auto& x : value) {
            // Each step depends on the seed so far, so the order of elements counts, as it does in
            // jsonEquivalent.
            seed ^= jsonHash(x) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        }
        return seed;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        // Integers hash as doubles so that 1 and 1.0 agree; large integers that round alike merely
        // share a hash.
        const double d = value.get<double>();
        return d == 0 ? 0 : std::hash<double>()(d);
    }
    case Json::value_t::string:
        return std::hash<std::string>()(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 2;
    default:
        return 3;
    }
}

namespace {

// Refuses text whose arrays and objects nest deeper than the limit; strings are skipped, so
// brackets inside them do not count. Malformed text is left to the parser.
void checkNesting(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // Level 512 passes and level 513 throws.
            if (++depth > kMaxJsonDepth) {
                throw FormatError("JSON nesting deeper than " + std::to_string(kMaxJsonDepth) +
                                  " levels at byte " + std::to_string(i + 1));
            }
            break;
        case ']':
        case '}':
            // depth is unsigned: a stray closing bracket at 0 would wrap it around and upset the
            // count.
            if (depth > 0) {
                --depth;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

Json parseJson(std::string_view text) {
    // Must run before the parser, which would otherwise already have built the deep value.
    checkNesting(text);
    try {
        Json value;
        OrderedJsonBuilder builder(value);
        // The result needs no check because the builder throws on an error instead of returning
        // false. The builder keeps pointers into value, so value must stay in place until parsing
        // ends.
        Json::sax_parse(text.begin(), text.end(), &builder);
        return value;
    } catch (const Json::parse_error& e) {
        throw FormatError(std::string(e.what()));
    } catch (const Json::out_of_range& e) {
        // A number too large for a double (1e99999) is malformed input, not a program fault.
        throw FormatError(std::string(e.what()));
    }
}

Json parseJson(const QByteArray& text) {
    // The explicit size keeps a zero byte from cutting the text short.
    return parseJson(std::string_view(text.constData(), size_t(text.size())));
}

std::optional<Json> tryParseJson(std::string_view text) {
    try {
        return parseJson(text);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

std::string dumpJson(const Json& value) {
    // Invalid UTF-8 in a string becomes the replacement character instead of an exception; valid
    // non-ASCII text stays unescaped.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString jsonText(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    case Json::value_t::string:
        // Without quotes, the string "42" and the number 42 give the same text, so the type cannot
        // be recovered from it.
        return QString::fromStdString(value.get_ref<const std::string&>());
    default:
        return QString::fromStdString(dumpJson(value));
    }
}

} // namespace app
