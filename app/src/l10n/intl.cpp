/*
 * Turns message keys into finished text. One process-wide registry holds the catalogues by locale
 * name and the current locale name. A lookup resolves the current name to a registered catalogue,
 * searches it for the key and fills the argument into the entry found, after picking a plural form
 * where the entry is a plural. message and messageByName fall back to what the caller passed when
 * no catalogue or entry is found, so they also work before anything is registered.
 */
#include "l10n/intl.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace app::intl {
namespace {

// Holds plain pointers and does not own the catalogues, so a registered catalogue must outlive its
// registration.
struct Registry {
    // None until the first registration: every lookup then gives its default.
    std::optional<std::map<QString, const MessageLookup*>> catalogues;
    // Empty until a name is set or first read; the first read stores the default.
    std::optional<QString> currentLocaleName;
};

// The local static is built on first use, so callers do not depend on the order in which globals
// are initialised.
Registry& registry() {
    static Registry instance;
    return instance;
}

// The position of the separator between language and the rest: the third or fourth character.
std::optional<qsizetype> separatorIndex(const QString& name) {
    for (qsizetype i : {2, 3}) {
        if (name.size() > i && (name[i] == QLatin1Char('-') || name[i] == QLatin1Char('_'))) {
            return i;
        }
    }
    return std::nullopt;
}

// Resolves the name afresh on every call, so a new locale name takes effect at the next lookup.
// With "en_US" current and only "en" registered, the short form finds the English catalogue. Null
// means that the caller has to use its fallback.
const MessageLookup* currentCatalogue() {
    auto& catalogues = registry().catalogues;
    if (!catalogues) {
        return nullptr;
    }
    const QString current = currentLocaleName();
    const QString name =
        verifiedLocale(current, [](const QString& n) { return isRegistered(n); }).value_or(current);
    const auto found = catalogues->find(name);
    return found == catalogues->end() ? nullptr : found->second;
}

QString text(const char16_t* units) {
    return QString::fromUtf16(units);
}

// Explicit forms for exactly 0, 1 and 2 win over the language's rule, which decides the rest. In
// Russian 21 falls in the category One and so takes `one`, although it is not 1. A form that the
// entry lacks gives way to `other`.
const char16_t* pluralForm(const MessageEntry& entry, std::int64_t n) {
    if (n == 0 && entry.zero) {
        return entry.zero;
    }
    if (n == 1 && entry.one) {
        return entry.one;
    }
    if (n == 2 && entry.two) {
        return entry.two;
    }
    const auto orOther = [&](const char16_t* form) { return form ? form : entry.other; };
    switch (pluralCategory(n, currentLocaleName())) {
    case PluralCategory::Zero:
        return orOther(entry.zero);
    case PluralCategory::One:
        return orOther(entry.one);
    case PluralCategory::Two:
        // An entry without a form for two tries its form for few before `other`.
        return orOther(entry.two ? entry.two : entry.few);
    case PluralCategory::Few:
        return orOther(entry.few);
    case PluralCategory::Many:
        return orOther(entry.many);
    case PluralCategory::Other:
        break;
    }
    return entry.other;
}

QString argumentText(const MessageArgument& argument) {
    if (const auto* number = std::get_if<std::int64_t>(&argument)) {
        return QString::number(*number);
    }
    if (const auto* value = std::get_if<QString>(&argument)) {
        return *value;
    }
    // Reached when no argument was given, so the placeholder is replaced by nothing.
    return {};
}

} // namespace

QString evaluate(const MessageEntry& entry, const MessageArgument& argument) {
    switch (entry.kind) {
    case MessageKind::Text:
        return text(entry.other);
    case MessageKind::Argument:
        return text(entry.other).replace(QLatin1String("%1"), argumentText(argument));
    case MessageKind::Plural: {
        const auto* number = std::get_if<std::int64_t>(&argument);
        // A plural evaluated without a number counts as 0, as happens when messageByName meets a
        // plural entry.
        const std::int64_t n = number ? *number : 0;
        return text(pluralForm(entry, n)).replace(QLatin1String("%n"), QString::number(n));
    }
    }
    return text(entry.other);
}

const MessageEntry* MessageLookup::find(QStringView key) const {
    // The bytes need to live only as long as the search: the result points into the catalogue's
    // entries, not into this buffer.
    const QByteArray latin = key.toLatin1();
    return find(std::string_view(latin.constData(), size_t(latin.size())));
}

const MessageEntry* MessageLookup::find(std::string_view wanted) const {
    // The binary search relies on the entries being sorted by key. It stops at the first key not
    // less than the wanted one, which may be a different key, hence the equality test below.
    const auto it = std::lower_bound(
        m_entries.begin(), m_entries.end(), wanted,
        [](const MessageEntry& entry, std::string_view k) { return entry.key < k; });
    if (it == m_entries.end() || it->key != wanted) {
        return nullptr;
    }
    return &*it;
}

// For "zh-cn" the separator is at index 2 and the rest "cn" is shorter than four characters, so
// the result is "zh_CN". In "zh-Hans-CN" the rest is "Hans-CN", which keeps its case and its inner
// hyphen: "zh_Hans-CN". The case of the language part is left alone.
QString canonicalizedLocale(const QString& name) {
    if (name.size() <= 4) {
        return name;
    }
    const auto separator = separatorIndex(name);
    if (!separator) {
        return name;
    }
    const QString language = name.left(*separator);
    QString rest = name.mid(*separator + 1);
    if (rest.size() < 4) {
        rest = rest.toUpper();
    }
    return language + QLatin1Char('_') + rest;
}

// "zh_CN" gives "zh" and a bare "EN" gives "en". A longer name without a separator in the expected
// place comes back unchanged, case included.
QString shortLocale(const QString& name) {
    if (const auto separator = separatorIndex(name)) {
        return name.left(*separator).toLower();
    }
    if (name.size() == 2 || name.size() == 3) {
        return name.toLower();
    }
    return name;
}

std::optional<QString> verifiedLocale(const QString& name,
                                      const std::function<bool(const QString&)>& available) {
    // The order runs from the most specific name to the least, so a catalogue for the full name
    // wins over one for the bare language. The candidates may be equal, in which case `available`
    // is simply asked again.
    for (const QString& candidate : {name, canonicalizedLocale(name), shortLocale(name)}) {
        if (available(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

QString currentLocaleName() {
    auto& current = registry().currentLocaleName;
    if (!current) {
        current = QStringLiteral("en_US");
    }
    return *current;
}

void setCurrentLocaleName(const QString& name) {
    registry().currentLocaleName = name;
}

bool registryCreated() {
    return registry().catalogues.has_value();
}

void createRegistry() {
    // Creating it again would drop the registered catalogues, so repeated calls must change
    // nothing.
    if (!registry().catalogues) {
        registry().catalogues.emplace();
    }
}

bool isRegistered(const QString& localeName) {
    const auto& catalogues = registry().catalogues;
    return catalogues && catalogues->contains(localeName);
}

void registerCatalogue(const QString& localeName, const MessageLookup& catalogue) {
    createRegistry();
    // Only the address is kept. Registering a name a second time replaces its catalogue.
    registry().catalogues->insert_or_assign(localeName, &catalogue);
}

// The fallback has two roles: its key is what the catalogue is searched for, and its own text is
// used when that search fails.
QString message(const MessageEntry& fallback, const MessageArgument& argument) {
    if (const MessageLookup* catalogue = currentCatalogue()) {
        if (const MessageEntry* entry = catalogue->find(fallback.key)) {
            return evaluate(*entry, argument);
        }
    }
    return evaluate(fallback, argument);
}

QString messageByName(const QString& name) {
    if (const MessageLookup* catalogue = currentCatalogue()) {
        if (const MessageEntry* entry = catalogue->find(name)) {
            return evaluate(*entry, {});
        }
    }
    return name;
}

bool isCurrentLanguageText(QStringView text) {
    const MessageLookup* catalogue = currentCatalogue();
    // Compares with every entry in turn, since the catalogue is sorted by key and not by text.
    // Messages with a placeholder are passed over because their finished text varies.
    for (const MessageEntry& entry : (catalogue ? *catalogue : messagesEn()).entries()) {
        if (entry.kind == MessageKind::Text && text == QStringView(entry.other)) {
            return true;
        }
    }
    return false;
}

// The locale name is reduced to a language that has rules here, so "ru_RU" follows "ru"; a
// language without rules gives Other. The magnitude is computed in unsigned arithmetic because
// negating the smallest 64-bit number would overflow.
PluralCategory pluralCategory(std::int64_t n, const QString& localeName) {
    static const QStringList withRules{QStringLiteral("en"), QStringLiteral("ja"),
                                       QStringLiteral("ru"), QStringLiteral("zh")};
    const auto language =
        verifiedLocale(localeName, [](const QString& name) { return withRules.contains(name); });
    if (!language) {
        return PluralCategory::Other;
    }
    // The rules look at the magnitude only.
    const std::uint64_t magnitude = n < 0 ? 0 - std::uint64_t(n) : std::uint64_t(n);
    const std::uint64_t mod10 = magnitude % 10;
    const std::uint64_t mod100 = magnitude % 100;
    if (*language == QLatin1String("en")) {
        return magnitude == 1 ? PluralCategory::One : PluralCategory::Other;
    }
    if (*language == QLatin1String("ru")) {
        // The last digit decides except for the teens: 21 is One but 11 is Many, and 22 is Few but
        // 12 is Many.
        if (mod10 == 1 && mod100 != 11) {
            return PluralCategory::One;
        }
        if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14)) {
            return PluralCategory::Few;
        }
        return PluralCategory::Many;
    }
    return PluralCategory::Other;
}

void resetForTesting() {
    registry() = Registry{};
}

} // namespace app::intl
