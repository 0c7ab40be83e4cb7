/*
 * Reads the first document of a YAML text into a Json tree, driven by libyaml's events. Scalars
 * and aliases become map keys or values; a start event opens a frame on a stack, and an end event
 * turns the top frame into a value that put() hands to the frame below or makes the root. Untagged
 * plain scalars get their type from yaml_scalar::resolvePlain. Anchored maps and lists wait in
 * slots while placeholders stand in the tree, and resolve() swaps the values in once the document
 * has ended. Malformed text and exceeded limits end in YamlFormatError.
 */
#include "common/data/yaml_reader.h"

#include "common/data/yaml_scalar.h"

#include <yaml.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace app {

YamlFormatError::YamlFormatError(const std::string& problem, size_t line, size_t column)
    : FormatError("Invalid YAML at line " + std::to_string(line) + ", column " +
                  std::to_string(column) + ": " + problem)
    , m_line(line)
    , m_column(column) {}

namespace yaml_scalar {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only these three spellings count, so "nULL" or "tRUE" stays text.
bool oneOf3(std::string_view s, const char* lower, const char* title, const char* upper) {
    return s == lower || s == title || s == upper;
}

// Expects a text that already passed the number grammar and has no leading '+', which from_chars
// does not accept. The strtod fallback turns "1e999" into infinity and "1e-999" into zero.
double toDouble(std::string_view s) {
    double d = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) {
        return d;
    }
    // Out of range: strtod gives the infinity or the zero the text stands for.
    const std::string copy(s);
    return std::strtod(copy.c_str(), nullptr);
}

// Integer in the given base without sign; too large for 64 bits gives a real.
Json unsignedInt(std::string_view digits, int base) {
    // The caller has checked the digits, so the only error left here is a value beyond 64 bits.
    uint64_t u = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), u, base);
    if (r.ec == std::errc()) {
        return u;
    }
    // Rebuilds the value digit by digit as a real: 18446744073709551616, one more than the largest
    // uint64_t, becomes about 1.8e19. Setting bit 0x20 lowers a hex letter, so 'F' and 'f' both
    // give 15.
    double d = 0;
    for (char c : digits) {
        d = d * base + (isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return d;
}

bool isSpecialReal(std::string_view s, Json& out) {
    // s starts with '.'; the sign, if any, has been taken off.
    const auto rest = s.substr(1);
    if (oneOf3(rest, "inf", "Inf", "INF")) {
        out = std::numeric_limits<double>::infinity();
        return true;
    }
    return false;
}

} // namespace

// Returns true with out set when s reads as null, a boolean or a number, and false when it must
// stay text. The first character picks the possible forms, so ordinary words leave without
// reaching the number grammar below.
bool resolvePlain(std::string_view s, Json& out) {
    if (s.empty()) {
        out = nullptr;
        return true;
    }
    switch (s[0]) {
    case '~':
        if (s.size() == 1) {
            out = nullptr;
            return true;
        }
        return false;
    case 'n':
    case 'N':
        if (oneOf3(s, "null", "Null", "NULL")) {
            out = nullptr;
            return true;
        }
        return false;
    case 't':
    case 'T':
        if (oneOf3(s, "true", "True", "TRUE")) {
            out = true;
            return true;
        }
        return false;
    case 'f':
    case 'F':
        if (oneOf3(s, "false", "False", "FALSE")) {
            out = false;
            return true;
        }
        return false;
    case '.':
        if (oneOf3(s, ".nan", ".NaN", ".NAN")) {
            out = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (isSpecialReal(s, out)) {
            return true;
        }
        break;
    case '+':
    case '-':
        // isSpecialReal sees the text after the sign and stores positive infinity, so "-.inf" has
        // its value replaced here. A text like "-.5" is no special real and goes on to the number
        // grammar.
        if (s.size() > 1 && s[1] == '.' && isSpecialReal(s.substr(1), out)) {
            if (s[0] == '-') {
                out = -std::numeric_limits<double>::infinity();
            }
            return true;
        }
        break;
    case '0':
        // "0x1F" gives 31 and "0o17" gives 15, while "017" has no prefix and is decimal 17. A bare
        // "0x" skips this branch and is rejected by the grammar below, which stops at the x.
        // Signed forms never come here, so "-0x1F" stays text.
        if (s.size() > 2 && (s[1] == 'x' || s[1] == 'o')) {
            const bool hex = s[1] == 'x';
            const auto digits = s.substr(2);
            for (char c : digits) {
                if (hex ? !isHexDigit(c) : (c < '0' || c > '7')) {
                    return false;
                }
            }
            out = unsignedInt(digits, hex ? 16 : 8);
            return true;
        }
        break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        break;
    default:
        return false;
    }

    // [-+]? ( \.[0-9]+ | [0-9]+ ( \.[0-9]* )? ) ( [eE] [-+]? [0-9]+ )?
    size_t i = 0;
    const size_t n = s.size();
    const bool negative = s[0] == '-';
    if (s[0] == '+' || s[0] == '-') {
        ++i;
    }
    // Start of the digits after the sign; the integer path below parses from here because
    // unsignedInt takes no sign.
    const size_t mantissa = i;
    size_t intDigits = 0;
    while (i < n && isDigit(s[i])) {
        ++i;
        ++intDigits;
    }
    bool real = false;
    size_t fracDigits = 0;
    if (i < n && s[i] == '.') {
        real = true;
        ++i;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++fracDigits;
        }
    }
    // A lone sign or dot has no digits and stays text; "1." and ".5" both pass.
    if (intDigits == 0 && fracDigits == 0) {
        return false;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        real = true;
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        size_t expDigits = 0;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++expDigits;
        }
        // An exponent needs at least one digit, so "1e" and "1e+" are text.
        if (expDigits == 0) {
            return false;
        }
    }
    // Anything left over makes the whole scalar text: "1.2.3" stops at the second dot and
    // "2024-01-02" at the first dash.
    if (i != n) {
        return false;
    }
    // A dot or an exponent makes the value a real even when it is whole, so "1.0" and "1e3" are
    // not integers.
    if (real) {
        out = toDouble(s.substr(s[0] == '+' ? 1 : 0));
        return true;
    }
    const auto digits = s.substr(mantissa);
    if (!negative) {
        out = unsignedInt(digits, 10);
        return true;
    }
    // from_chars reads the minus sign itself, which lets the smallest int64_t through. One below
    // it, -9223372036854775809, no longer fits and becomes a real.
    int64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + n, v);
    out = r.ec == std::errc() ? Json(v) : Json(toDouble(s));
    return true;
}

} // namespace yaml_scalar

namespace {

constexpr std::string_view kTagPrefix = "tag:yaml.org,2002:";

enum class Tag { none, str, intTag, floatTag, boolTag, nullTag, merge, other };

// Maps the tag as libyaml delivers it, with a shorthand such as !!int already expanded to the full
// prefix. A missing tag is kept apart from an unknown one, because only an untagged "<<" is a
// merge key by its text.
Tag tagOf(const yaml_char_t* raw) {
    if (!raw) {
        return Tag::none;
    }
    const std::string_view t(reinterpret_cast<const char*>(raw));
    // The bare "!" asks for no type resolution, so "! 12" is the text "12".
    if (t == "!") {
        return Tag::str;
    }
    if (t.substr(0, kTagPrefix.size()) != kTagPrefix) {
        return Tag::other;
    }
    const auto name = t.substr(kTagPrefix.size());
    if (name == "str") {
        return Tag::str;
    }
    if (name == "int") {
        return Tag::intTag;
    }
    if (name == "float") {
        return Tag::floatTag;
    }
    if (name == "bool") {
        return Tag::boolTag;
    }
    if (name == "null") {
        return Tag::nullTag;
    }
    if (name == "merge") {
        return Tag::merge;
    }
    return Tag::other;
}

// Frees the event at the end of each loop turn and also when a handler throws. The event's strings
// die with it, so handlers must copy whatever they keep.
struct EventGuard {
    yaml_event_t event{};
    ~EventGuard() { yaml_event_delete(&event); }
};

// Rough memory of a node in the read document besides its text: the value, its place in a map
// or a list, and the allocator's share.
constexpr size_t kNodeWeight = 48;

// An anchored map or list stands in the tree being built as a placeholder (a binary value of this
// subtype holding the slot number), so that the value is kept once however deeply anchors nest;
// the finished document gets the value at its first place and copies at the others.
constexpr std::uint64_t kPlaceholderSubtype = 0x59;

// One reader serves one read() call, which moves the root out. Frames hold what is still open,
// m_anchors maps names to their latest definition, and m_slots owns anchored maps and lists until
// the end.
class Reader {
public:
    // The text is viewed, not copied, so the caller's bytes must outlive the reader. The weight
    // limit grows with the input size but stays at or above minExpandedBytes, unless
    // maxExpandedBytes is lower and caps it.
    Reader(std::string_view text, const YamlReadLimits& limits)
        : m_text(text)
        , m_limits(limits)
        , m_maxWeight(std::min(
              limits.maxExpandedBytes,
              std::max(limits.minExpandedBytes, limits.expandedBytesPerInputByte * text.size()))) {
        if (!yaml_parser_initialize(&m_parser)) {
            throw std::bad_alloc();
        }
        yaml_parser_set_input_string(&m_parser, reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size());
    }
    ~Reader() { yaml_parser_delete(&m_parser); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Returns at the first document end, so later documents in the stream are not read. An empty
    // stream has no document and gives the null that m_root starts with.
    Json read() {
        for (;;) {
            EventGuard g;
            if (!yaml_parser_parse(&m_parser, &g.event)) {
                throwParserError();
            }
            yaml_event_t& ev = g.event;
            switch (ev.type) {
            case YAML_SCALAR_EVENT:
                onScalar(ev);
                break;
            case YAML_MAPPING_START_EVENT:
                openFrame(ev, true, ev.data.mapping_start.anchor);
                break;
            case YAML_SEQUENCE_START_EVENT:
                openFrame(ev, false, ev.data.sequence_start.anchor);
                break;
            case YAML_MAPPING_END_EVENT:
            case YAML_SEQUENCE_END_EVENT:
                closeFrame();
                break;
            case YAML_ALIAS_EVENT:
                onAlias(ev);
                break;
            case YAML_DOCUMENT_END_EVENT:
            case YAML_STREAM_END_EVENT:
                // Placeholders exist only if a slot was made, so a document without anchored maps
                // or lists skips this walk.
                if (!m_slots.empty()) {
                    resolve(m_root);
                }
                return std::move(m_root);
            default:
                break;
            }
        }
    }

private:
    // What an alias needs to know about its target. Defining a name again replaces this record,
    // while aliases already read keep the earlier value or slot number.
    struct Anchor {
        // A scalar's value; a map or a list is in m_slots.
        Json value;
        size_t slot = kNoSlot;
        // Nodes in the value including itself and whatever its own aliases stand for: &a [1, 2]
        // counts 3, and &b [*a, *a] then counts 1 + 3 + 3 = 7.
        size_t nodes = 1;
        // Estimated bytes of the value in the read document.
        size_t weight = 0;
        // The scalar as written, so that an alias can stand for a map key.
        std::optional<std::string> keyText;
    };

    // An anchored map or list: the value as read, until the finished document takes it.
    struct Slot {
        Json value;
        // Where the finished document holds it, once it has been put there.
        const Json* placed = nullptr;
    };

    static constexpr size_t kNoSlot = size_t(-1);

    // State of one open map or list. Frames are reused by depth, so openFrame must reset each
    // field that could carry over from an earlier collection.
    struct Frame {
        bool isMap = false;
        // Map being built: entries in document order (movable keys, unlike the final object).
        std::vector<std::pair<std::string, Json>> entries;
        // Open-addressing index of entries by key, built once a map grows beyond a few keys.
        std::vector<uint32_t> index;
        // List being built; its capacity is kept for the next list at this depth, and the final
        // list gets exactly the room it needs.
        std::vector<Json> items;
        std::string key;
        bool haveKey = false;
        bool keyIsMerge = false;
        std::string anchor;
        bool anchored = false;
        // Counter values from before this collection was counted; closeFrame subtracts them to get
        // the totals for its anchor, the collection itself included.
        size_t nodesAtStart = 0;
        size_t weightAtStart = 0;
        yaml_mark_t start{};
    };

    // Up to this many entries, find() compares keys one by one and no index is built.
    static constexpr size_t kLinearLimit = 16;

    // libyaml marks count lines and columns from zero, while the error reports them from one.
    [[noreturn]] void throwAt(const std::string& problem, const yaml_mark_t& mark) {
        throw YamlFormatError(problem, mark.line + 1, mark.column + 1);
    }

    [[noreturn]] void throwParserError() {
        std::string problem = m_parser.problem ? m_parser.problem : "malformed document";
        if (m_parser.context) {
            problem += std::string(" (") + m_parser.context + ")";
        }
        if (m_parser.error == YAML_READER_ERROR) {
            // Encoding problems carry a byte offset instead of a position.
            size_t line = 1;
            size_t column = 1;
            // Walks the text up to the bad byte. UTF-8 continuation bytes (10xxxxxx) do not
            // advance the column, so a two-byte character counts once.
            const size_t end = std::min(m_parser.problem_offset, m_text.size());
            for (size_t i = 0; i < end; ++i) {
                if (m_text[i] == '\n') {
                    ++line;
                    column = 1;
                } else if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) {
                    ++column;
                }
            }
            throw YamlFormatError(problem, line, column);
        }
        throwAt(problem, m_parser.problem_mark);
    }

    // The pointer holds only until openFrame adds a frame, since the vector may then move its
    // elements. Null means that no collection is open.
    Frame* top() { return m_depth ? &m_frames[m_depth - 1] : nullptr; }

    // Alias expansions count toward m_nodes too, so that an anchor around them records its full
    // expanded size. The limit itself applies to the alias share alone.
    void countAliasNodes(size_t n, const yaml_mark_t& mark) {
        m_aliasNodes += n;
        m_nodes += n;
        if (m_aliasNodes > m_limits.maxAliasNodes) {
            throwAt("aliases expand to too many nodes", mark);
        }
    }

    // The weight only grows: a value later replaced by a duplicate key stays counted.
    void addWeight(size_t bytes, const yaml_mark_t& mark) {
        m_weight += bytes;
        if (m_weight > m_maxWeight) {
            throwAt("the document expands to more than " + std::to_string(m_maxWeight >> 20) +
                        " MiB",
                    mark);
        }
    }

    // scalarValue never yields a binary value, so a binary in the tree can only be one of these
    // and cannot be mistaken for document content.
    static Json placeholder(size_t slot) {
        std::vector<std::uint8_t> bytes(sizeof slot);
        std::memcpy(bytes.data(), &slot, sizeof slot);
        return Json::binary(std::move(bytes), kPlaceholderSubtype);
    }

    static bool isPlaceholder(const Json& j) {
        return j.is_binary() && j.get_binary().has_subtype() &&
               j.get_binary().subtype() == kPlaceholderSubtype;
    }

    static size_t slotOf(const Json& j) {
        size_t slot = 0;
        std::memcpy(&slot, j.get_binary().data(), sizeof slot);
        return slot;
    }

    // A copy of the slot's value with every placeholder inside replaced by its value.
    Json materialize(size_t slot) {
        // While events are still being read nothing has been placed, so the copy comes from the
        // slot, which keeps its value for later aliases.
        const Slot& s = m_slots[slot];
        return copyResolved(s.placed ? *s.placed : s.value);
    }

    // The recursion ends because a slot can refer only to slots finished before it: an anchor
    // becomes known when its collection closes.
    Json copyResolved(const Json& source) {
        if (isPlaceholder(source)) {
            return materialize(slotOf(source));
        }
        if (source.is_object()) {
            Json out = Json::object();
            auto& object = out.get_ref<Json::object_t&>();
            const auto& from = source.get_ref<const Json::object_t&>();
            object.reserve(from.size());
            for (const auto& [k, v] : from) {
                object.emplace_back(k, copyResolved(v));
            }
            return out;
        }
        if (source.is_array()) {
            Json out = Json::array();
            auto& array = out.get_ref<Json::array_t&>();
            array.reserve(source.size());
            for (const auto& v : source) {
                array.push_back(copyResolved(v));
            }
            return out;
        }
        return source;
    }

    // Puts the anchored values in place in the finished document: the first place of each takes
    // the value itself, the others get copies of it.
    void resolve(Json& node) {
        if (isPlaceholder(node)) {
            // The slot number has to be read before node is overwritten, as the placeholder holds
            // it.
            const size_t slot = slotOf(node);
            Slot& s = m_slots[slot];
            // A placed value has had its own placeholders resolved already, so this is a plain
            // deep copy.
            if (s.placed) {
                node = copyResolved(*s.placed);
                return;
            }
            // The order matters: the value moves to its final address first, then its children are
            // resolved there, and only then is it marked as placed. The pointer stays good because
            // resolve() replaces elements but never resizes a container.
            node = std::move(s.value);
            resolveChildren(node);
            s.placed = &node;
            return;
        }
        resolveChildren(node);
    }

    void resolveChildren(Json& node) {
        if (node.is_object()) {
            for (auto& [k, v] : node.get_ref<Json::object_t&>()) {
                resolve(v);
            }
        } else if (node.is_array()) {
            for (auto& v : node.get_ref<Json::array_t&>()) {
                resolve(v);
            }
        }
    }

    void openFrame(const yaml_event_t& ev, bool isMap, const yaml_char_t* anchor) {
        Frame* parent = top();
        // With a map on top and no key pending, the next node would be a key, and Json keys are
        // text.
        if (parent && parent->isMap && !parent->haveKey) {
            throwAt("a map or a list cannot be a map key", ev.start_mark);
        }
        if (m_depth >= m_limits.maxDepth) {
            throwAt("nesting too deep", ev.start_mark);
        }
        // A frame is added only when the stack is deeper than ever before; otherwise the old one
        // and its buffers are used again. The parent pointer must not be used after this.
        if (m_depth == m_frames.size()) {
            m_frames.emplace_back();
        }
        Frame& f = m_frames[m_depth++];
        f.isMap = isMap;
        f.haveKey = false;
        f.keyIsMerge = false;
        f.anchored = anchor != nullptr;
        if (anchor) {
            f.anchor.assign(reinterpret_cast<const char*>(anchor));
        }
        // Both starting values are taken before this collection is added to the counters, so its
        // anchor's totals include it.
        f.nodesAtStart = m_nodes++;
        f.weightAtStart = m_weight;
        addWeight(kNodeWeight, ev.start_mark);
        f.start = ev.start_mark;
        if (isMap) {
            // The index must go with the entries: a leftover one would point at positions from an
            // earlier map.
            f.entries.clear();
            f.index.clear();
        } else {
            f.items.clear();
        }
    }

    // Builds the finished value and passes it on. libyaml reports an end event only for an open
    // collection, so a top frame exists here.
    void closeFrame() {
        Frame& f = m_frames[m_depth - 1];
        Json value;
        if (f.isMap) {
            value = Json::object();
            auto& object = value.get_ref<Json::object_t&>();
            // insert() has kept the keys unique, so the entries can be appended without a lookup.
            object.reserve(f.entries.size());
            for (auto& [k, v] : f.entries) {
                object.emplace_back(std::move(k), std::move(v));
            }
            f.entries.clear();
        } else {
            value = Json::array();
            value.get_ref<Json::array_t&>().assign(std::make_move_iterator(f.items.begin()),
                                                   std::make_move_iterator(f.items.end()));
            f.items.clear();
        }
        // Popped before put(), so that the value lands in the parent. The reference f stays usable
        // because no frame is added in between.
        --m_depth;
        if (f.anchored) {
            // The value moves into a new slot and only its number goes into the tree. For &a [1,
            // 2] the anchor records 3 nodes and a weight of 48 + 49 + 49 = 146.
            const size_t slot = m_slots.size();
            m_slots.push_back(Slot{std::move(value), nullptr});
            m_anchors[f.anchor] =
                Anchor{Json(), slot, m_nodes - f.nodesAtStart, m_weight - f.weightAtStart, {}};
            value = placeholder(slot);
        }
        put(std::move(value), f.start);
    }

    // Position of key among the map's entries, or npos.
    size_t find(Frame& f, std::string_view key) {
        const size_t n = f.entries.size();
        if (n <= kLinearLimit) {
            for (size_t i = 0; i < n; ++i) {
                if (f.entries[i].first == key) {
                    return i;
                }
            }
            return std::string::npos;
        }
        // Keeps the index at most half full. The 17th entry goes in after a linear scan; the next
        // lookup finds no index and builds one of 128 places (at least 4 * 17, rounded up to a
        // power of two).
        if (f.index.size() < 2 * n) {
            rebuildIndex(f, 4 * n);
        }
        const size_t mask = f.index.size() - 1;
        // The power-of-two size makes the mask work as a modulo. Probing stops at a match or an
        // empty place, and the half-full rule guarantees that an empty one exists.
        for (size_t slot = std::hash<std::string_view>{}(key)&mask;; slot = (slot + 1) & mask) {
            const uint32_t at = f.index[slot];
            if (at == 0) {
                return std::string::npos;
            }
            if (f.entries[at - 1].first == key) {
                return at - 1;
            }
        }
    }

    void rebuildIndex(Frame& f, size_t atLeast) {
        size_t size = 64;
        while (size < atLeast) {
            size *= 2;
        }
        f.index.assign(size, 0);
        for (size_t i = 0; i < f.entries.size(); ++i) {
            addToIndex(f, i);
        }
    }

    // Does not look for an equal key, so the entry must not be in the index yet.
    void addToIndex(Frame& f, size_t i) {
        const size_t mask = f.index.size() - 1;
        size_t slot = std::hash<std::string_view>{}(f.entries[i].first) & mask;
        while (f.index[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        // Positions are stored plus one, since zero marks an empty place.
        f.index[slot] = uint32_t(i + 1);
    }

    // Explicit entries replace an earlier value of the same key (keeping its place); merged
    // entries only fill keys that are not there.
    void insert(Frame& f, std::string&& key, Json&& value, bool merged) {
        const size_t at = find(f, key);
        if (at != std::string::npos) {
            if (!merged) {
                f.entries[at].second = std::move(value);
            }
            return;
        }
        f.entries.emplace_back(std::move(key), std::move(value));
        // When the new entry would overfill the index it is left out; the next find() sees the
        // same condition and rebuilds from all entries. With 128 places this happens at the 65th
        // entry.
        if (!f.index.empty() && f.index.size() >= 2 * f.entries.size()) {
            addToIndex(f, f.entries.size() - 1);
        }
    }

    void merge(Frame& f, Json&& value, const yaml_mark_t& mark) {
        // The entries are copied into the map now, so anchored values are needed as they are.
        if (isPlaceholder(value)) {
            // A copy, because the anchor may be used again and the entries below are moved out of
            // value.
            value = materialize(slotOf(value));
        } else if (value.is_array()) {
            for (auto& m : value) {
                if (isPlaceholder(m)) {
                    m = materialize(slotOf(m));
                }
            }
        }
        auto mergeOne = [&](Json& m) {
            // Since merged entries never replace, a key already in the map wins, and in a list of
            // maps the earlier map wins. An explicit key that follows the merge still replaces the
            // merged value.
            for (auto& [k, v] : m.get_ref<Json::object_t&>()) {
                insert(f, std::string(k), std::move(v), true);
            }
        };
        if (value.is_object()) {
            mergeOne(value);
            return;
        }
        if (value.is_array()) {
            for (auto& m : value) {
                if (!m.is_object()) {
                    failMerge(mark);
                }
            }
            for (auto& m : value) {
                mergeOne(m);
            }
            return;
        }
        failMerge(mark);
    }

    [[noreturn]] void failMerge(const yaml_mark_t& mark) {
        throwAt("a merge key needs a map or a list of maps", mark);
    }

    // A finished value: the document, a list element or a map value.
    void put(Json&& value, const yaml_mark_t& mark) {
        // Looked up afresh, because closeFrame has just popped the finished collection. No frame
        // means that the value is the document itself.
        Frame* f = top();
        if (!f) {
            m_root = std::move(value);
            return;
        }
        if (!f->isMap) {
            f->items.push_back(std::move(value));
            return;
        }
        // The pair is complete, so the next node in this map is a key again.
        f->haveKey = false;
        if (f->keyIsMerge) {
            merge(*f, std::move(value), mark);
            return;
        }
        insert(*f, std::move(f->key), std::move(value), false);
    }

    void setKey(Frame& f, std::string&& key, bool isMerge) {
        f.key = std::move(key);
        f.haveKey = true;
        f.keyIsMerge = isMerge;
    }

    // Handles a scalar as a key when the top frame is a map waiting for one, and otherwise as a
    // value.
    void onScalar(const yaml_event_t& ev) {
        const auto& s = ev.data.scalar;
        std::string_view text(reinterpret_cast<const char*>(s.value), s.length);
        const Tag tag = tagOf(s.tag);
        const bool plain = s.style == YAML_PLAIN_SCALAR_STYLE;
        ++m_nodes;
        addWeight(kNodeWeight + text.size(), ev.start_mark);
        Frame* f = top();
        if (f && f->isMap && !f->haveKey) {
            // A quoted "<<" is an ordinary key; only the plain untagged form or an explicit merge
            // tag starts a merge.
            const bool isMerge = (plain && tag == Tag::none && text == "<<") || tag == Tag::merge;
            // An anchored key is stored both typed and as written: after "&k 12: x", *k gives the
            // number 12 as a value and "12" as a key.
            if (s.anchor) {
                Json v = scalarValue(text, tag, plain, ev.start_mark);
                m_anchors[std::string(reinterpret_cast<const char*>(s.anchor))] =
                    Anchor{std::move(v), kNoSlot, 1, kNodeWeight + text.size(), std::string(text)};
            }
            // Keys keep their written text and are not resolved, so 1 and "1" name the same entry,
            // as do 0x10 and "0x10".
            setKey(*f, std::string(text), isMerge);
            return;
        }
        Json v = scalarValue(text, tag, plain, ev.start_mark);
        if (s.anchor) {
            m_anchors[std::string(reinterpret_cast<const char*>(s.anchor))] =
                Anchor{v, kNoSlot, 1, kNodeWeight + text.size(), std::string(text)};
        }
        put(std::move(v), ev.start_mark);
    }

    // Without a known tag, style decides: plain 12 is a number, quoted "12" is text. A known type
    // tag applies whatever the style, so !!int "12" is a number too, and text that does not fit
    // the tag fails the read.
    Json scalarValue(std::string_view text, Tag tag, bool plain, const yaml_mark_t& mark) {
        Json out;
        switch (tag) {
        case Tag::str:
            return std::string(text);
        case Tag::none:
        case Tag::other:
            if (plain && yaml_scalar::resolvePlain(text, out)) {
                return out;
            }
            return std::string(text);
        case Tag::merge:
            return std::string(text);
        case Tag::nullTag:
            if (text.empty() || text == "~" || oneOfNull(text)) {
                return nullptr;
            }
            break;
        case Tag::boolTag:
            if (yaml_scalar::resolvePlain(text, out) && out.is_boolean()) {
                return out;
            }
            break;
        case Tag::intTag:
            // Reals are refused even when whole, so !!int 1.0 fails, and so does an integer too
            // large for 64 bits, which resolvePlain returns as a real.
            if (!text.empty() && yaml_scalar::resolvePlain(text, out) && out.is_number_integer()) {
                return out;
            }
            break;
        case Tag::floatTag:
            // Integers are accepted and converted: !!float 1 gives the real 1.0.
            if (!text.empty() && yaml_scalar::resolvePlain(text, out) && out.is_number()) {
                return out.get<double>();
            }
            break;
        }
        std::string problem = "\"";
        // Cut to 80 bytes so that a long scalar does not fill the message.
        problem.append(text.substr(0, 80)).append("\" does not fit its tag");
        throwAt(problem, mark);
    }

    static bool oneOfNull(std::string_view t) { return t == "null" || t == "Null" || t == "NULL"; }

    void onAlias(const yaml_event_t& ev) {
        const std::string name(reinterpret_cast<const char*>(ev.data.alias.anchor));
        const auto it = m_anchors.find(name);
        // An anchor is registered only when its collection closes, so &a [*a] fails here unless an
        // earlier anchor had that name. This keeps cycles out of the tree.
        if (it == m_anchors.end()) {
            throwAt("unknown anchor \"" + name + "\"", ev.start_mark);
        }
        const Anchor& a = it->second;
        Frame* f = top();
        if (f && f->isMap && !f->haveKey) {
            // Only scalar anchors carry keyText; its absence marks a map or a list.
            if (!a.keyText) {
                throwAt("a map or a list cannot be a map key", ev.start_mark);
            }
            ++m_nodes;
            // Never a merge key, even when the anchored scalar was "<<".
            setKey(*f, std::string(*a.keyText), false);
            return;
        }
        // The full expanded size is charged before any copy is made, so a document with heavily
        // nested aliases stops here instead of using up memory.
        countAliasNodes(a.nodes, ev.start_mark);
        addWeight(a.weight, ev.start_mark);
        put(a.slot == kNoSlot ? Json(a.value) : placeholder(a.slot), ev.start_mark);
    }

    std::string_view m_text;
    YamlReadLimits m_limits;
    yaml_parser_t m_parser{};
    // Grows to the deepest nesting met and does not shrink; m_depth tells how many of the frames
    // are open.
    std::vector<Frame> m_frames;
    size_t m_depth = 0;
    Json m_root;
    std::unordered_map<std::string, Anchor> m_anchors;
    std::vector<Slot> m_slots;
    // Nodes so far, alias expansions included. Only differences of this counter are used, to size
    // anchors.
    size_t m_nodes = 0;
    size_t m_aliasNodes = 0;
    size_t m_maxWeight;
    size_t m_weight = 0;
};

} // namespace

Json parseYaml(std::string_view text, const YamlReadLimits& limits) {
    Reader reader(text, limits);
    return reader.read();
}

// Passes the size along, so the text does not end at an embedded zero byte.
Json parseYaml(const QByteArray& text, const YamlReadLimits& limits) {
    return parseYaml(std::string_view(text.constData(), size_t(text.size())), limits);
}

// The temporary UTF-8 bytes live until the call returns, which covers the whole time the reader
// views them.
Json parseYaml(const QString& text, const YamlReadLimits& limits) {
    return parseYaml(text.toUtf8(), limits);
}

} // namespace app
