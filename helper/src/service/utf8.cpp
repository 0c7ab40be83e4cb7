/*
 * Walks UTF-8 text one character at a time to check it, repair it or look for content. The three
 * public functions share one loop: decode at the current offset, act on the result, then advance
 * by the reported length. That length is at least 1 even for bad bytes, so the loops always move
 * forward.
 */
#include "service/utf8.h"

#include <cstdint>

namespace helper {

namespace {

struct Decoded {
    char32_t codePoint = 0;
    size_t length = 1;
    bool valid = false;
};

// Decodes one character at `at`; an invalid sequence reports the length of its longest prefix
// that could still have begun a valid character (at least one byte).
Decoded decodeAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t first = byte(at);
    if (first < 0x80) {
        return {first, 1, true};
    }
    // low and high bound the second byte, the only one whose range depends on the first. E0 and F0
    // raise the minimum to refuse overlong forms, ED stops at 9F to keep out surrogates, and F4
    // stops at 8F to end at U+10FFFF.
    size_t length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    char32_t value = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        value = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        value = first & 0x0F;
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        value = first & 0x07;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    for (size_t i = 1; i < length; ++i) {
        // Text that ends inside a character consumes just the bytes present: E2 82 at the end
        // gives length 2, hence one replacement character.
        if (at + i >= text.size()) {
            return {0, i, false};
        }
        const uint8_t next = byte(at + i);
        const uint8_t min = i == 1 ? low : 0x80;
        const uint8_t max = i == 1 ? high : 0xBF;
        if (next < min || next > max) {
            return {0, i, false};
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length, true};
}

bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const Decoded d = decodeAt(text, at);
        if (!d.valid) {
            return false;
        }
        at += d.length;
    }
    return true;
}

std::string toValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Decoded d = decodeAt(text, at);
        if (d.valid) {
            out.append(text.substr(at, d.length));
        } else {
            out.append("\xEF\xBF\xBD");
        }
        at += d.length;
    }
    return out;
}

bool hasNonWhiteSpace(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const Decoded d = decodeAt(text, at);
        // Invalid bytes count as content, so text made only of them still yields true.
        if (!d.valid || !isWhiteSpace(d.codePoint)) {
            return true;
        }
        at += d.length;
    }
    return false;
}

} // namespace helper
