/*
 * Checks the written form of host names, IP addresses and UUIDs, without any name lookup. The
 * letters argument decides whether capitals pass; IP literals ignore it.
 */
#include "common/base/host_name.h"

#include <QHostAddress>

namespace app {

namespace {

bool isLetterOrDigit(char16_t c, LetterCase letters) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (letters == LetterCase::any && c >= 'A' && c <= 'Z');
}

bool isHexDigit(char16_t c, LetterCase letters) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
           (letters == LetterCase::any && c >= 'A' && c <= 'F');
}

} // namespace

bool isDnsLabel(QStringView label, LetterCase letters) {
    // The empty test comes first because front and back need a character. Hyphens pass only
    // inside: "a-b" is accepted, "-a" is not.
    if (label.isEmpty() || label.size() > 63 ||
        !isLetterOrDigit(label.front().unicode(), letters) ||
        !isLetterOrDigit(label.back().unicode(), letters)) {
        return false;
    }
    for (const QChar c : label) {
        if (!isLetterOrDigit(c.unicode(), letters) && c != QLatin1Char('-')) {
            return false;
        }
    }
    return true;
}

bool isIpLiteral(QStringView host) {
    QHostAddress address;
    // A "%" introduces an IPv6 scope, as in "fe80::1%eth0", which is refused here.
    return !host.contains(QLatin1Char('%')) && address.setAddress(host.toString());
}

bool isHostOrAddress(QStringView host, LetterCase letters) {
    if (host.isEmpty() || host.size() > 253) {
        return false;
    }
    // Tried before the labels, since the colons of an IPv6 address would fail there.
    if (isIpLiteral(host)) {
        return true;
    }
    // The split keeps empty parts, so "a..b" and a trailing dot are rejected.
    for (const auto label : host.split(QLatin1Char('.'))) {
        if (!isDnsLabel(label, letters)) {
            return false;
        }
    }
    return true;
}

bool isUuid(QStringView text, LetterCase letters) {
    static constexpr int kGroups[] = {8, 4, 4, 4, 12};
    qsizetype at = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) {
            if (at >= text.size() || text[at] != QLatin1Char('-')) {
                return false;
            }
            ++at;
        }
        for (int i = 0; i < kGroups[g]; ++i, ++at) {
            if (at >= text.size() || !isHexDigit(text[at].unicode(), letters)) {
                return false;
            }
        }
    }
    // Nothing may follow the 32 digits and 4 hyphens, so only a length of 36 passes.
    return at == text.size();
}

} // namespace app
