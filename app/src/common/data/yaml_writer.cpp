/*
 * Turns a Json tree into block-style YAML text by one recursive walk that appends to a single
 * string. encodeUtf8 hands that string to a Writer, whose entries and items call each other for
 * nested maps and lists and pass the indentation down, while scalar writes leaves and empty
 * containers. Keys stay plain unless keyNeedsQuotes objects; text values are quoted, except for
 * the switch words and the multi-line texts that blockKeepsText accepts for a literal block. The
 * quoted form is the fallback that can carry any valid UTF-8, and it is where invalid bytes raise
 * FormatError.
 */
#include "common/data/yaml_writer.h"

#include "common/data/yaml_scalar.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace app {

namespace {

// Keys longer than this are written as explicit keys; readers refuse implicit keys past 1024
// characters.
constexpr size_t kImplicitKeyLimit = 1000;

// Bytes that a double-quoted text carries as they are.
constexpr std::array<bool, 256> kQuotedAsIs = [] {
    // Bytes from 0x80 up stay false although many are copied unchanged, because quoted must first
    // decode them as UTF-8.
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x7F; ++c) {
        t[c] = c != '"' && c != '\\';
    }
    return t;
}();

// Decodes one UTF-8 sequence at p (n bytes available). Returns the code point and its length, or
// a length of 0 for an invalid sequence (overlong forms, surrogates, beyond U+10FFFF).
struct CodePoint {
    uint32_t value = 0;
    size_t length = 0;
};

// Needs n of at least 1. The lead byte gives the length, and the limits on the second byte shut
// out overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4). E2 82 AC gives 2<<12
// | 2<<6 | 0x2C, which is U+20AC with length 3. An ASCII byte also yields length 0, so callers
// handle those before calling.
CodePoint decodeUtf8(const unsigned char* p, size_t n) {
    const unsigned c = p[0];
    // The bound is tested before the byte is read, so a sequence cut off at the end of the text
    // counts as invalid instead of being read past.
    auto cont = [&](size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) {
        if (cont(1)) {
            return {((c & 0x1F) << 6) | (p[1] & 0x3F), 2};
        }
    } else if (c >= 0xE0 && c <= 0xEF) {
        if (cont(1) && cont(2) && !(c == 0xE0 && p[1] < 0xA0) && !(c == 0xED && p[1] >= 0xA0)) {
            return {((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F), 3};
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        if (cont(1) && cont(2) && cont(3) && !(c == 0xF0 && p[1] < 0x90) &&
            !(c == 0xF4 && p[1] >= 0x90)) {
            return {((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) |
                        (p[3] & 0x3F),
                    4};
        }
    }
    return {};
}

[[noreturn]] void invalidUtf8() {
    throw FormatError("text is not valid UTF-8");
}

// Code points at or above U+0080 that must be escaped: C1 controls (with NEL, a line break to
// YAML 1.1 readers), the line and paragraph separators, the byte-order mark and non-characters.
bool mustEscape(uint32_t cp) {
    // The first test covers C1 only because callers pass code points decoded from bytes of 0x80
    // and up. Nothing above U+FFFF is ever reported, and escape relies on that.
    return cp < 0xA0 || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || cp == 0xFFFE ||
           cp == 0xFFFF;
}

bool isUnicodeSpace(uint32_t cp) {
    return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
           cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 ||
           cp == 0xFEFF;
}

// Only the first argument is folded, so the second must already be lower case.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] | 0x20) : a[i];
        if (c != b[i]) {
            return false;
        }
    }
    return true;
}

// True when some YAML 1.1 or 1.2 reader would take the plain text for a null, boolean or number.
bool looksLikeNonText(std::string_view k) {
    // The longest word in the list has five letters, so longer keys skip the comparison. The key
    // must not be empty, since its first character is read further down.
    if (k.size() <= 5) {
        for (const char* word :
             {"y", "n", "yes", "no", "on", "off", "true", "false", "null", "~"}) {
            if (equalsIgnoringCase(k, word)) {
                return true;
            }
        }
    }
    Json resolved;
    if (yaml_scalar::resolvePlain(k, resolved)) {
        return true;
    }
    // One leading sign is dropped so that "-12" and "-.5" are judged like "12" and ".5"; a lone
    // "+" leaves nothing and counts as text.
    const std::string_view rest = k.substr(k[0] == '+' || k[0] == '-' ? 1 : 0);
    if (rest.empty()) {
        return false;
    }
    const bool digit = rest[0] >= '0' && rest[0] <= '9';
    const bool dotDigit = rest.size() > 1 && rest[0] == '.' && rest[1] >= '0' && rest[1] <= '9';
    if (digit || dotDigit) {
        // Every YAML 1.1 integer and real form (binary, octal, hex, underscores, sexagesimal,
        // exponents) uses only these characters.
        return rest.find_first_not_of("0123456789abcdefABCDEFxXoObB_.:+-") == std::string::npos;
    }
    return rest[0] == '.' &&
           (equalsIgnoringCase(rest.substr(1), "inf") || equalsIgnoringCase(rest.substr(1), "nan"));
}

// The YAML 1.1 switch words, in the spellings that schema knows.
bool isSwitchWord(std::string_view s) {
    for (const char* word :
         {"on", "On", "ON", "off", "Off", "OFF", "yes", "Yes", "YES", "no", "No", "NO"}) {
        if (s == word) {
            return true;
        }
    }
    return false;
}

// Needs a non-empty key, which the caller checks first. Answering true too often only adds quotes,
// but a wrong false would change the key or break the document when read back.
bool keyNeedsQuotes(std::string_view k) {
    const auto* p = reinterpret_cast<const unsigned char*>(k.data());
    const size_t n = k.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
        if (c < 0x80) {
            ++i;
            continue;
        }
        const CodePoint cp = decodeUtf8(p + i, n - i);
        // Invalid UTF-8 is sent to the quoted form as well, because quoted is what raises the
        // error for it. Unicode spaces matter only at either end of the key.
        if (cp.length == 0 || mustEscape(cp.value) ||
            ((i == 0 || i + cp.length == n) && isUnicodeSpace(cp.value))) {
            return true;
        }
        i += cp.length;
    }
    const char first = k.front();
    if (std::strchr("{}[]>,&*#|@%!'\"` ", first) || k.back() == ' ') {
        return true;
    }
    // These characters are indicators only when alone or followed by a space, so "-a" and "::1"
    // may stay plain.
    if ((first == '-' || first == '?' || first == ':') && (n == 1 || k[1] == ' ')) {
        return true;
    }
    // A colon ends a plain key only before a space or at the end: "host:443" stays plain, while
    // "a: b" and "a:" are quoted.
    for (size_t at = k.find(':'); at != std::string_view::npos; at = k.find(':', at + 1)) {
        if (at + 1 == n || k[at + 1] == ' ') {
            return true;
        }
    }
    if (k.find(" #") != std::string_view::npos) {
        return true;
    }
    // At indent 0 a key can stand at the start of a line, where "---" and "..." are document
    // markers. A plain "<<" would be read as a merge key.
    if (k.starts_with("---") || k.starts_with("...") || k == "<<" || k == "=") {
        return true;
    }
    return looksLikeNonText(k);
}

// Whether a literal block keeps the text (which has a line break) exactly.
bool blockKeepsText(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    bool seenContent = false;
    bool lineStart = true;
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c == '\n') {
            // A space before a line break sends the whole text to the quoted form, where trailing
            // spaces remain visible.
            if (i > 0 && p[i - 1] == ' ') {
                return false;
            }
            lineStart = true;
            ++i;
            continue;
        }
        // Tabs and carriage returns are refused here too, so a text with CRLF line ends is written
        // quoted with \r\n escapes.
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
        // Leading blank lines do not lift this rule, as seenContent is still false after them.
        // Once some content has been seen, lines may start with spaces: "a\n  b" is accepted.
        if (c == ' ' && lineStart && !seenContent) {
            // The indentation of the first line would be taken for the block's own.
            return false;
        }
        if (c >= 0x80) {
            const CodePoint cp = decodeUtf8(p + i, n - i);
            if (cp.length == 0 || mustEscape(cp.value)) {
                return false;
            }
            i += cp.length;
        } else {
            ++i;
        }
        seenContent = true;
        lineStart = false;
    }
    // A text made only of line breaks has no line to fix the block's indentation, so it is
    // refused. This test also keeps p[n - 1] from being read for an empty text.
    return seenContent && p[n - 1] != ' ';
}

// Line breaks are written before a new line starts, not after one ends. Every method therefore
// leaves the output at the end of its last line, and document adds the final break.
class Writer {
public:
    explicit Writer(std::string& out)
        : m_out(out) {}

    void document(const Json& v) {
        if (v.is_object() && !v.empty()) {
            entries(v.get_ref<const Json::object_t&>(), 0, true);
        } else if (v.is_array() && !v.empty()) {
            items(v.get_ref<const Json::array_t&>(), 0, true);
        } else {
            // Indent 2 keeps the lines of a top-level text block off column 0, where a line such
            // as "---" would be a document marker.
            scalar(v, 2);
        }
        m_out.push_back('\n');
    }

private:
    void newline(size_t indent) {
        m_out.push_back('\n');
        m_out.append(indent, ' ');
    }

    // A map's entries; the first goes on the current line when firstInline is set, the others
    // at indent.
    void entries(const Json::object_t& map, size_t indent, bool firstInline) {
        bool first = true;
        for (const auto& [key, value] : map) {
            if (!first || !firstInline) {
                newline(indent);
            }
            first = false;
            // The size is in bytes, which is never less than the number of characters in the key.
            if (key.size() > kImplicitKeyLimit) {
                m_out.append("? ");
                quoted(key);
                // After an explicit key the colon must open its own line at the indent of the "?";
                // the branches below write it.
                newline(indent);
            } else {
                // The loop variable hides the method of the same name, hence the explicit this.
                this->key(key);
            }
            // Empty containers go to scalar instead, because a bare "key:" with nothing beneath it
            // would read back as null.
            if (value.is_object() && !value.empty()) {
                m_out.push_back(':');
                entries(value.get_ref<const Json::object_t&>(), indent + 2, false);
            } else if (value.is_array() && !value.empty()) {
                m_out.push_back(':');
                items(value.get_ref<const Json::array_t&>(), indent + 2, false);
            } else {
                m_out.append(": ");
                scalar(value, indent + 2);
            }
        }
    }

    // A nested container starts right after the dash, and indent + 2 lines up its later entries
    // with the first, past the two characters of "- ". So [[1,2],3] becomes "- - 1", then "  - 2",
    // then "- 3".
    void items(const Json::array_t& list, size_t indent, bool firstInline) {
        bool first = true;
        for (const auto& value : list) {
            if (!first || !firstInline) {
                newline(indent);
            }
            first = false;
            m_out.append("- ");
            if (value.is_object() && !value.empty()) {
                entries(value.get_ref<const Json::object_t&>(), indent + 2, true);
            } else if (value.is_array() && !value.empty()) {
                items(value.get_ref<const Json::array_t&>(), indent + 2, true);
            } else {
                scalar(value, indent + 2);
            }
        }
    }

    void key(const std::string& k) {
        if (k.empty() || keyNeedsQuotes(k)) {
            quoted(k);
        } else {
            m_out.append(k);
        }
    }

    // A value that fits on the current line, or a text block whose lines go at indent.
    void scalar(const Json& v, size_t indent) {
        switch (v.type()) {
        case Json::value_t::null:
            m_out.append("null");
            return;
        case Json::value_t::boolean:
            m_out.append(v.get<bool>() ? "true" : "false");
            return;
        case Json::value_t::number_integer:
            integer(v.get<int64_t>());
            return;
        case Json::value_t::number_unsigned:
            integer(v.get<uint64_t>());
            return;
        case Json::value_t::number_float:
            real(v.get<double>());
            return;
        case Json::value_t::string:
            text(v.get_ref<const std::string&>(), indent);
            return;
        // Only empty maps and lists get here, since the callers send the others to entries or
        // items.
        case Json::value_t::object:
            m_out.append("{}");
            return;
        case Json::value_t::array:
            m_out.append("[]");
            return;
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
        }
        throw TypeError("a binary or discarded value has no YAML form");
    }

    template <class T>
    void integer(T value) {
        // The longest 64-bit value, signed or unsigned, takes 20 characters.
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        m_out.append(buf, r.ptr);
    }

    void real(double d) {
        // NaN and the infinities are taken out first, because to_chars writes them as "nan" and
        // "inf", which would then get ".0" appended and read back as texts.
        if (std::isnan(d)) {
            m_out.append(".nan");
            return;
        }
        if (std::isinf(d)) {
            m_out.append(d > 0 ? ".inf" : "-.inf");
            return;
        }
        char buf[40];
        // Without a precision, to_chars gives the shortest form that reads back as the same
        // double, independent of the locale.
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        const std::string_view s(buf, size_t(r.ptr - buf));
        if (s.find('.') != std::string_view::npos) {
            m_out.append(s);
            return;
        }
        // A fractional part keeps it a real for every reader: "2.0", "1.0e+20".
        const size_t e = s.find('e');
        if (e == std::string_view::npos) {
            m_out.append(s).append(".0");
        } else {
            m_out.append(s.substr(0, e)).append(".0").append(s.substr(e));
        }
    }

    void text(const std::string& s, size_t indent) {
        if (s.empty()) {
            // An empty plain scalar would read back as null, so the quotes are needed.
            m_out.append("\"\"");
            return;
        }
        if (isSwitchWord(s)) {
            // Clash-family cores read these by the type of the field they land in ("ipv6: on"
            // is true there) and may refuse them quoted; YAML 1.2 readers keep them texts.
            m_out.append(s);
            return;
        }
        // Single-line texts are quoted without looking at their content, so the text "123" cannot
        // come back as a number.
        if (std::memchr(s.data(), '\n', s.size()) == nullptr || !blockKeepsText(s)) {
            quoted(s);
            return;
        }
        std::string_view body(s);
        // The header records how the text ends: "a\nb" gives "|-", "a\n" gives "|", and "a\n\n"
        // gives "|+". One final break is removed because whatever is written next supplies it. The
        // body cannot become empty, as blockKeepsText demands some content.
        if (body.back() == '\n') {
            body.remove_suffix(1);
            m_out.append(body.back() == '\n' ? "|+" : "|");
        } else {
            m_out.append("|-");
        }
        for (size_t start = 0;;) {
            const size_t end = body.find('\n', start);
            const auto line =
                body.substr(start, end == std::string_view::npos ? body.npos : end - start);
            m_out.push_back('\n');
            // Blank lines get no indentation, which leaves no trailing spaces in the output and
            // does not change the text read back.
            if (!line.empty()) {
                m_out.append(indent, ' ');
                m_out.append(line);
            }
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
    }

    void quoted(std::string_view s) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const size_t n = s.size();
        m_out.push_back('"');
        // Start of the stretch not yet copied. Unescaped bytes are appended in one piece when an
        // escape or the end is reached: for a"b the "a" is flushed at the quote, run moves to 2,
        // and the tail "b" follows after the loop.
        size_t run = 0;
        for (size_t i = 0; i < n;) {
            const unsigned char c = p[i];
            if (kQuotedAsIs[c]) {
                ++i;
                continue;
            }
            if (c >= 0x80) {
                const CodePoint cp = decodeUtf8(p + i, n - i);
                if (cp.length == 0) {
                    invalidUtf8();
                }
                if (!mustEscape(cp.value)) {
                    i += cp.length;
                    continue;
                }
                m_out.append(s.substr(run, i - run));
                escape(cp.value);
                i += cp.length;
                run = i;
                continue;
            }
            // What remains here is ASCII: control characters, DEL, the quote and the backslash.
            m_out.append(s.substr(run, i - run));
            escape(c);
            ++i;
            run = i;
        }
        m_out.append(s.substr(run));
        m_out.push_back('"');
    }

    void escape(uint32_t cp) {
        static constexpr char hex[] = "0123456789ABCDEF";
        switch (cp) {
        case '"':
            m_out.append("\\\"");
            return;
        case '\\':
            m_out.append("\\\\");
            return;
        case '\t':
            m_out.append("\\t");
            return;
        case '\n':
            m_out.append("\\n");
            return;
        case '\r':
            m_out.append("\\r");
            return;
        default:
            break;
        }
        if (cp < 0x100) {
            // The array has no terminating zero, so its size is passed along. U+0085 becomes \x85.
            const char esc[] = {'\\', 'x', hex[cp >> 4], hex[cp & 0xF]};
            m_out.append(esc, sizeof esc);
        } else {
            const char esc[] = {'\\',
                                'u',
                                hex[(cp >> 12) & 0xF],
                                hex[(cp >> 8) & 0xF],
                                hex[(cp >> 4) & 0xF],
                                hex[cp & 0xF]};
            m_out.append(esc, sizeof esc);
        }
    }

    // Belongs to the caller, must outlive the Writer, and is only appended to.
    std::string& m_out;
};

} // namespace

// If the walk throws, the partly filled string is dropped with the stack frame, so callers never
// receive half a document. A null value gives "null" and a line break.
std::string Yaml::encodeUtf8(const Json& value) const {
    std::string out;
    Writer(out).document(value);
    return out;
}

QString Yaml::encode(const Json& value) const {
    return QString::fromStdString(encodeUtf8(value));
}

// The instance is created on the first call, and later calls return the same one.
Yaml& yaml() {
    static Yaml instance;
    return instance;
}

} // namespace app
