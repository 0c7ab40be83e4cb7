#pragma once

#include <QString>
#include <optional>
#include <span>

namespace app {

// A language with an optional script and country, as the language setting and the system name
// it. Deprecated subtags are replaced by their preferred values on construction ("iw" becomes
// "he", the region "DD" becomes "DE"), so two spellings of one language compare equal.
class Locale {
public:
    explicit Locale(const QString& languageCode, std::optional<QString> scriptCode = std::nullopt,
                    std::optional<QString> countryCode = std::nullopt);

    const QString& languageCode() const { return m_languageCode; }
    const std::optional<QString>& scriptCode() const { return m_scriptCode; }
    const std::optional<QString>& countryCode() const { return m_countryCode; }

    // "zh", "zh_CN" or "zh_Hans_CN": empty parts are left out.
    QString toString() const;

    // The locale the desktop runs in, with its script when Qt knows one (zh_Hans_CN).
    static Locale system();

    bool operator==(const Locale&) const = default;

private:
    QString m_languageCode;
    std::optional<QString> m_scriptCode;
    std::optional<QString> m_countryCode;
};

// The languages of the catalogues, in the order that resolution tries them: en, ja, ru, zh_CN.
std::span<const Locale> supportedLocales();

// The supported locale that serves the first wanted locale whose language has a catalogue (any
// Chinese locale is served by zh_CN); English when none has.
Locale resolveSupportedLocale(std::span<const Locale> wanted);

// The locale whose catalogue the client loads for a wanted locale. The desktop names its locale
// with a script (zh_Hans_CN) while the catalogues are named by language and country, so the
// script is dropped before the catalogue is looked for; a Simplified Chinese locale of any
// country reads the zh_CN catalogue. A locale that no catalogue serves (zh_Hant_TW, de_DE)
// gives English.
Locale catalogueLocale(const Locale& wanted);

} // namespace app
