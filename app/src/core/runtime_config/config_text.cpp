/*
 * Reads and normalises text directly on UTF-8 bytes. trimmedText decodes code points from both
 * ends until one is not white space, lowerText handles ASCII itself and leaves other text to Qt,
 * and configItemType chains the two on an item's type.
 */
#include "core/runtime_config/config_text.h"

#include <QString>

namespace app {

namespace {

// The code point that starts at text[at] (valid UTF-8, as the readers guarantee) and its length.
std::pair<char32_t, size_t> codePointAt(std::string_view text, size_t at) {
    const auto b = [&](size_t i) { return char32_t(static_cast<unsigned char>(text[at + i])); };
    const char32_t c = b(0);
    const size_t left = text.size() - at;
    if (c < 0x80) {
        return {c, 1};
    }
    // Longest form first, since a four-byte lead also passes the smaller comparisons. The length
    // left is checked so that a cut-off sequence is not read past its end. Bytes C2 A0 take the
    // two-byte branch: 0x02 << 6 | 0x20 = 0xA0, a no-break space.
    if (c >= 0xF0 && left >= 4) {
        return {((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F),
                4};
    }
    if (c >= 0xE0 && left >= 3) {
        return {((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F), 3};
    }
    if (c >= 0xC0 && left >= 2) {
        return {((c & 0x1F) << 6) | (b(1) & 0x3F), 2};
    }
    // The replacement character is not white space, so trimming stops at a broken byte.
    return {0xFFFD, 1};
}

// QChar::isSpace: the separators (Zs, Zl, Zp) and the controls \t, \n, \v, \f, \r and NEL.
bool isSpace(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The start of the code point that ends at text[end - 1].
size_t lastCodePointStart(std::string_view text, size_t end) {
    size_t at = end - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80 && end - at < 4) {
        --at;
    }
    return at;
}

} // namespace

std::string configText(const Json& value) {
    if (value.is_string()) {
        return value.get_ref<const std::string&>();
    }
    if (value.is_null()) {
        return "null";
    }
    return value.dump();
}

// The result points into the caller's bytes and is valid only as long as they are. Text made up of
// white space gives an empty view.
std::string_view trimmedText(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        const auto [c, length] = codePointAt(text, begin);
        if (!isSpace(c)) {
            break;
        }
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        const size_t start = lastCodePointStart(text, end);
        if (!isSpace(codePointAt(text, start).first)) {
            break;
        }
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string lowerText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Beyond ASCII the case tables decide.
            return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
        }
        if (c >= 'A' && c <= 'Z') {
            // In ASCII the two cases differ in this one bit: 'A' 0x41 becomes 'a' 0x61.
            c = char(c | 0x20);
        }
    }
    return out;
}

std::string configItemType(const Json& item) {
    if (!item.is_object()) {
        return {};
    }
    const auto it = item.find("type");
    if (it == item.end() || it->is_null()) {
        return {};
    }
    if (it->is_string()) {
        return lowerText(trimmedText(it->get_ref<const std::string&>()));
    }
    // The temporary text lives until the end of this statement, long enough for lowerText to copy
    // from the view into it.
    return lowerText(trimmedText(configText(*it)));
}

} // namespace app
