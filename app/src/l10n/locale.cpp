/*
 * Models a locale and matches wanted locales with the catalogues the client has. Construction
 * replaces deprecated codes, so the later comparisons see preferred codes only. Two ways of
 * matching build on this: resolveSupportedLocale compares languages alone, while catalogueLocale
 * asks whether a catalogue can be found under the locale's name. Both fall back to the first
 * supported locale.
 */
#include "l10n/locale.h"

#include "l10n/intl.h"
#include "l10n/messages_all.h"

#include <QLocale>
#include <QStringList>

#include <array>

namespace app {
namespace {

struct Replacement {
    const char* deprecated;
    const char* preferred;
};

// Preferred values of deprecated subtags from the IANA Language Subtag Registry.
constexpr std::array kLanguageReplacements{
    Replacement{"in", "id"},   Replacement{"iw", "he"},   Replacement{"ji", "yi"},
    Replacement{"jw", "jv"},   Replacement{"mo", "ro"},   Replacement{"aam", "aas"},
    Replacement{"adp", "dz"},  Replacement{"aue", "ktz"}, Replacement{"ayx", "nun"},
    Replacement{"bjd", "drl"}, Replacement{"ccq", "rki"}, Replacement{"cjr", "mom"},
    Replacement{"cka", "cmr"}, Replacement{"cmk", "xch"}, Replacement{"drh", "khk"},
    Replacement{"drw", "prs"}, Replacement{"gav", "dev"}, Replacement{"hrr", "jal"},
    Replacement{"ibi", "opa"}, Replacement{"kgh", "kml"}, Replacement{"lcq", "ppr"},
    Replacement{"mst", "mry"}, Replacement{"myt", "mry"}, Replacement{"sca", "hle"},
    Replacement{"tie", "ras"}, Replacement{"tkk", "twm"}, Replacement{"tlw", "weo"},
    Replacement{"tnf", "prs"}, Replacement{"ybd", "rki"}, Replacement{"yma", "lrr"},
};

// The same for country codes; these are written in upper case because the comparison is
// case-sensitive.
constexpr std::array kRegionReplacements{
    Replacement{"BU", "MM"}, Replacement{"DD", "DE"}, Replacement{"FX", "FR"},
    Replacement{"TP", "TL"}, Replacement{"YD", "YE"}, Replacement{"ZR", "CD"},
};

// Looks for an exact match and returns a code that is not in the table unchanged. The replacement
// is not looked up again, so each entry must name the final code directly.
template <size_t N>
QString replaced(const QString& code, const std::array<Replacement, N>& table) {
    for (const Replacement& r : table) {
        if (code == QLatin1String(r.deprecated)) {
            return QString::fromLatin1(r.preferred);
        }
    }
    return code;
}

} // namespace

// Language and country pass through the tables, while the script is kept as given. An absent
// country stays absent and an empty one stays empty, a difference that AppLocalizations::load
// relies on.
Locale::Locale(const QString& languageCode, std::optional<QString> scriptCode,
               std::optional<QString> countryCode)
    : m_languageCode(replaced(languageCode, kLanguageReplacements))
    , m_scriptCode(std::move(scriptCode))
    , m_countryCode(countryCode ? std::optional(replaced(*countryCode, kRegionReplacements))
                                : std::nullopt) {}

QString Locale::toString() const {
    QString text = m_languageCode;
    if (m_scriptCode && !m_scriptCode->isEmpty()) {
        text += QLatin1Char('_') + *m_scriptCode;
    }
    if (m_countryCode && !m_countryCode->isEmpty()) {
        text += QLatin1Char('_') + *m_countryCode;
    }
    return text;
}

// Qt's "any" values mean that the part is unknown; they become absent parts so that toString
// leaves them out.
Locale Locale::system() {
    const QLocale system = QLocale::system();
    std::optional<QString> script;
    if (system.script() != QLocale::AnyScript) {
        script = QLocale::scriptToCode(system.script());
    }
    std::optional<QString> country;
    if (system.territory() != QLocale::AnyTerritory) {
        country = QLocale::territoryToCode(system.territory());
    }
    return Locale(QLocale::languageToCode(system.language()), script, country);
}

std::span<const Locale> supportedLocales() {
    // English has to stay first, because the fallbacks in this code take the front element. The
    // array is static, so the returned span stays valid after the call.
    static const std::array locales{
        Locale(QStringLiteral("en")),
        Locale(QStringLiteral("ja")),
        Locale(QStringLiteral("ru")),
        Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")),
    };
    return locales;
}

Locale resolveSupportedLocale(std::span<const Locale> wanted) {
    // The wanted locales form the outer loop, so the caller's order of preference decides and not
    // the order of the catalogues: de, ru, en gives ru.
    for (const Locale& locale : wanted) {
        for (const Locale& supported : supportedLocales()) {
            if (supported.languageCode() == locale.languageCode()) {
                return supported;
            }
        }
    }
    return supportedLocales().front();
}

// A locale with script Hans goes straight to zh_CN, so zh_Hans_SG does not depend on a catalogue
// for SG. For zh_Hant_TW the name without its script is "zh_TW"; neither that nor its short form
// "zh" names a catalogue, so English results.
Locale catalogueLocale(const Locale& wanted) {
    const bool simplifiedChinese = wanted.languageCode() == QLatin1String("zh") &&
                                   wanted.scriptCode() == QLatin1String("Hans");
    if (simplifiedChinese) {
        return Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN"));
    }
    const Locale unscripted(wanted.languageCode(), std::nullopt, wanted.countryCode());
    const QString name = intl::canonicalizedLocale(unscripted.toString());
    if (intl::findGeneratedMessagesFor(name) != nullptr) {
        // The wanted country is kept: ja_JP comes back as ja_JP, served by the "ja" catalogue
        // through its short form.
        return unscripted;
    }
    return supportedLocales().front();
}

} // namespace app
