/*
 * Makes list order keys that sort correctly as plain text. keyBetween validates the neighbours it
 * gets, splits them into integer part and fraction, and prefers a bare integer part that fits
 * between them; otherwise midpoint builds a fraction. incrementInteger and decrementInteger step
 * the integer part and change its length when its digits run over. The work is done on
 * std::string, with QString only at the public methods.
 */
#include "common/base/indexing.h"

#include "common/base/errors.h"

#include <string>

namespace app {

namespace {

using Key = std::string;

// The digits stand in ascending ASCII order, so comparing two keys byte by byte also compares
// their digit values.
constexpr std::string_view kDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kBase = 62;
// No valid key sorts below this integer part, so validateKey refuses it as a whole key; with a
// fraction behind it, it is accepted.
const Key kSmallestInteger = "A" + std::string(26, '0');

[[noreturn]] void fail(const char* prefix, const Key& text) {
    throw ArgumentError(std::string(prefix) + text);
}

// Only for characters in kDigits: for others find gives npos, which is no digit value.
int digitValue(char c) {
    return int(kDigits.find(c));
}

// The length includes the head: "a" and "Z" give 2, "b" and "Y" give 3, "z" and "A" give 27.
// Longer lower-case integers therefore sort higher and longer upper-case ones lower.
int integerLength(char head) {
    if (head >= 'a' && head <= 'z') {
        return head - 'a' + 2;
    }
    if (head >= 'A' && head <= 'Z') {
        return 'Z' - head + 2;
    }
    fail("Invalid order key head: ", Key(1, head));
}

Key integerPart(const Key& key) {
    if (key.empty()) {
        fail("Invalid order key: ", key);
    }
    const size_t length = size_t(integerLength(key[0]));
    if (length > key.size()) {
        fail("Invalid order key: ", key);
    }
    return key.substr(0, length);
}

// Besides the head, the integer length, the reserved key and the trailing "0", every character
// after the head must be a digit: the arithmetic below is only defined on digits.
void validateKey(const Key& key) {
    if (key == kSmallestInteger) {
        fail("Invalid order key: ", key);
    }
    const Key integer = integerPart(key);
    const Key fraction = key.substr(integer.size());
    if (!fraction.empty() && fraction.back() == '0') {
        fail("Invalid order key: ", key);
    }
    // The search starts at 1 because integerPart has already checked the head.
    if (key.find_first_not_of(kDigits, 1) != Key::npos) {
        fail("Invalid order key: ", key);
    }
}

void validateInteger(const Key& integer) {
    if (integer.empty() || integer.size() != size_t(integerLength(integer[0]))) {
        fail("Invalid integer part of order key: ", integer);
    }
}

// Adds one with carry from the last digit: "a9" gives "aA". When every digit overflows, the head
// moves on and the length follows it: "az" gives "b00", "Yzz" gives "Z0". Past the 26 digits of
// head "z" there is no next integer.
std::optional<Key> incrementInteger(const Key& x) {
    validateInteger(x);
    const char head = x[0];
    Key digits = x.substr(1);
    bool carry = true;
    for (size_t i = digits.size(); carry && i-- > 0;) {
        const int d = digitValue(digits[i]) + 1;
        if (d == kBase) {
            digits[i] = '0';
        } else {
            digits[i] = kDigits[size_t(d)];
            carry = false;
        }
    }
    if (!carry) {
        return head + digits;
    }
    if (head == 'Z') {
        return Key("a0");
    }
    if (head == 'z') {
        return std::nullopt;
    }
    const char next = char(head + 1);
    if (next > 'a') {
        digits.push_back('0');
    } else {
        digits.pop_back();
    }
    return next + digits;
}

// The mirror of incrementInteger: "b00" gives "az", "a0" gives "Zz" and "Z0" gives "Yzz".
std::optional<Key> decrementInteger(const Key& x) {
    validateInteger(x);
    const char head = x[0];
    Key digits = x.substr(1);
    bool borrow = true;
    for (size_t i = digits.size(); borrow && i-- > 0;) {
        const int d = digitValue(digits[i]) - 1;
        if (d == -1) {
            digits[i] = 'z';
        } else {
            digits[i] = kDigits[size_t(d)];
            borrow = false;
        }
    }
    if (!borrow) {
        return head + digits;
    }
    if (head == 'a') {
        return Key("Zz");
    }
    if (head == 'A') {
        return std::nullopt;
    }
    const char previous = char(head - 1);
    if (previous < 'Z') {
        digits.push_back('z');
    } else {
        digits.pop_back();
    }
    return previous + digits;
}

// A fraction strictly between the fractions a and b; no b means no upper bound.
Key midpoint(const Key& a, const std::optional<Key>& b) {
    // This also refuses an empty b, since no fraction lies below the empty one.
    if (b && a >= *b) {
        fail("Second order key must be greater than the first: ", a + ", " + *b);
    }
    if ((!a.empty() && a.back() == '0') || (b && !b->empty() && b->back() == '0')) {
        fail("Trailing zeros are not allowed: ", a + ", " + b.value_or(Key()));
    }
    // Leading digits shared with b are kept and the rest is solved alone, reading a as if padded
    // with "0": for "" and "01" that is "0" plus the midpoint of "" and "1". As b never ends in
    // "0", some of it is always left.
    if (b) {
        size_t n = 0;
        while (n < b->size() && (n < a.size() ? a[n] : '0') == (*b)[n]) {
            ++n;
        }
        if (n > 0) {
            return b->substr(0, n) + midpoint(a.substr(std::min(n, a.size())), b->substr(n));
        }
    }
    // A missing upper bound counts as 62, one above the largest digit, so "" without a bound gives
    // digit 31, "V".
    const int dA = a.empty() ? 0 : digitValue(a[0]);
    const int dB = b && !b->empty() ? digitValue((*b)[0]) : kBase;
    if (dB - dA > 1) {
        return Key(1, kDigits[size_t((dA + dB + 1) / 2)]);
    }
    // The first digits are adjacent here, so b's first digit alone lies between: "4" and "52" give
    // "5".
    if (b && b->size() > 1) {
        return b->substr(0, 1);
    }
    // No digit fits, so a's digit is kept and the next place has no upper bound: "4" and "5" give
    // "4V".
    return kDigits[size_t(dA)] + midpoint(a.empty() ? Key() : a.substr(1), std::nullopt);
}

// The next key after a: the next integer, or a longer fraction when the integer is the largest.
Key keyAfter(const Key& a) {
    const Key integer = integerPart(a);
    if (auto next = incrementInteger(integer)) {
        return *next;
    }
    return integer + midpoint(a.substr(integer.size()), std::nullopt);
}

Key keyBetween(const std::optional<Key>& a, const std::optional<Key>& b) {
    if (a) {
        validateKey(*a);
    }
    if (b) {
        validateKey(*b);
    }
    if (a && b && *a >= *b) {
        fail("Second order key must be greater than the first: ", *a + ", " + *b);
    }
    if (!a && !b) {
        return "a0";
    }
    if (!a) {
        const Key ib = integerPart(*b);
        const Key fb = b->substr(ib.size());
        if (ib == kSmallestInteger) {
            return ib + midpoint(Key(), fb);
        }
        // b has a fraction, so its bare integer part already sorts before it: "a0V" gives "a0".
        if (ib < *b) {
            return ib;
        }
        // Only the reserved integer cannot be decremented, and it was handled above.
        return *decrementInteger(ib);
    }
    if (!b) {
        return keyAfter(*a);
    }
    const Key ia = integerPart(*a);
    const Key fa = a->substr(ia.size());
    const Key ib = integerPart(*b);
    const Key fb = b->substr(ib.size());
    if (ia == ib) {
        return ia + midpoint(fa, fb);
    }
    const auto next = incrementInteger(ia);
    // "a0" and "a2" give "a1", but for "a0" and "a1" the next integer is b itself, so a's fraction
    // grows instead: "a0V".
    if (next && *next < *b) {
        return *next;
    }
    return ia + midpoint(fa, std::nullopt);
}

std::optional<Key> toKey(const std::optional<QString>& text) {
    return text ? std::optional<Key>(text->toStdString()) : std::nullopt;
}

} // namespace

QString Indexing::generateKeyBetween(const std::optional<QString>& a,
                                     const std::optional<QString>& b) const {
    return QString::fromStdString(keyBetween(toKey(a), toKey(b)));
}

QStringList Indexing::generateNKeysBetween(int n) const {
    QStringList keys;
    if (n < 1) {
        return keys;
    }
    keys.reserve(n);
    Key last = "a0";
    keys << QString::fromStdString(last);
    // Each key follows from the one before: "a0" to "az" are the first 62, then comes "b00".
    for (int i = 1; i < n; ++i) {
        validateKey(last);
        last = keyAfter(last);
        keys << QString::fromStdString(last);
    }
    return keys;
}

Indexing& indexing() {
    static Indexing instance;
    return instance;
}

} // namespace app
