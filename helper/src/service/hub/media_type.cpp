/*
 * Decides whether a header value names JSON. isJsonMediaType first refuses control characters
 * other than tab and non-ASCII bytes, then moves one Cursor from left to right over type, slash,
 * subtype and parameters. The two names are compared only once the whole value has parsed, so a
 * malformed tail refuses even a JSON type. Cursor holds a view and a position, so the text must
 * outlive it.
 */
#include "service/hub/media_type.h"

#include <string>

namespace helper {

namespace {

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // The separators '/', ';', '=' and '"' are not in this set, which is what makes token() stop
    // at them.
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

class Cursor {
public:
    explicit Cursor(std::string_view text)
        : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }
    // Valid only before the end; the methods here test atEnd() first.
    char peek() const { return m_text[m_at]; }
    void skipBlanks() {
        while (!atEnd() && isBlank(peek())) {
            ++m_at;
        }
    }
    bool take(char c) {
        if (!atEnd() && peek() == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Returns an empty view and does not move when the next character cannot be in a token;
    // callers read that as a missing name.
    std::string_view token() {
        const size_t start = m_at;
        while (!atEnd() && isTokenChar(peek())) {
            ++m_at;
        }
        return m_text.substr(start, m_at - start);
    }
    bool quotedString() {
        if (!take('"')) {
            return false;
        }
        while (!atEnd()) {
            const char c = m_text[m_at++];
            if (c == '"') {
                return true;
            }
            if (c == '\\') {
                if (atEnd()) {
                    return false;
                }
                // The escaped character is passed over unseen, so "a\"b" ends at its last quote,
                // not at the escaped one.
                ++m_at;
            }
        }
        return false;
    }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isJsonMediaType(std::string_view value) {
    for (char c : value) {
        if (c != '\t' && (c < ' ' || c > '~')) {
            return false;
        }
    }
    Cursor cursor(value);
    cursor.skipBlanks();
    const std::string_view type = cursor.token();
    if (type.empty() || !cursor.take('/')) {
        return false;
    }
    const std::string_view subtype = cursor.token();
    if (subtype.empty()) {
        return false;
    }
    cursor.skipBlanks();
    while (cursor.take(';')) {
        cursor.skipBlanks();
        if (cursor.atEnd()) {
            break; // A trailing separator is tolerated.
        }
        // No blank may stand around the equals sign: in "charset = utf-8" the token ends at the
        // blank, take('=') fails and the value is refused.
        if (cursor.token().empty() || !cursor.take('=')) {
            return false;
        }
        // An empty token leaves the cursor in place, so the quoted form is tried from the same
        // character.
        if (cursor.token().empty() && !cursor.quotedString()) {
            return false;
        }
        cursor.skipBlanks();
    }
    if (!cursor.atEnd()) {
        return false;
    }
    return equalsIgnoringCase(type, "application") && equalsIgnoringCase(subtype, "json");
}

} // namespace helper
