/*
 * Finds an icon's codepoint by binary search in the sorted name table, retrying without a style
 * suffix, and gives it to QML as text.
 */
#include "kit/icons.h"

#include <algorithm>
#include <array>

namespace app::kit {

namespace {

char32_t exactCodepoint(std::string_view name) {
    const IconEntry* end = kIconTable + kIconTableSize;
    // The table must stay sorted by name, or the search misses entries. It stops at the first name
    // not less than the one sought, hence the equality check after it.
    const IconEntry* it = std::lower_bound(
        kIconTable, end, name, [](const IconEntry& e, std::string_view n) { return e.name < n; });
    return it != end && it->name == name ? it->codepoint : 0;
}

} // namespace

char32_t iconCodepoint(std::string_view name) {
    if (const char32_t exact = exactCodepoint(name)) {
        return exact;
    }
    static constexpr std::array<std::string_view, 4> kVariants = {"_rounded", "_outlined", "_sharp",
                                                                  "_outline"};
    // Only one suffix is cut: "close_rounded" is looked up as "close". A name that is nothing but
    // a suffix gives 0.
    for (std::string_view suffix : kVariants) {
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            return exactCodepoint(name.substr(0, name.size() - suffix.size()));
        }
    }
    return 0;
}

QString iconGlyph(const QString& name) {
    const QByteArray latin = name.toLatin1();
    const char32_t code = iconCodepoint(std::string_view(latin.constData(), size_t(latin.size())));
    return code ? QString::fromUcs4(&code, 1) : QString();
}

QString Icons::fallback() {
    return iconGlyph(QString::fromLatin1(kFallbackIconName.data(), kFallbackIconName.size()));
}

} // namespace app::kit
