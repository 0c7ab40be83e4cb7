/*
 * Checks how locale names are normalised and matched to a catalogue, how Locale values compare,
 * print and resolve, which plural category a number gets and how a date is written. The tests call
 * the functions directly, mostly over tables of input and expected result, and share no state. Two
 * ways of choosing a language are covered: verifiedLocale works on names and may find nothing,
 * while resolveSupportedLocale works on Locale values and falls back to English.
 */
#include "l10n/date_format.h"
#include "l10n/intl.h"
#include "l10n/l10n.h"
#include "l10n/locale.h"

#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(LocaleNames, CanonicalAndShortForms) {
    struct Case {
        const char* name;
        const char* canonical;
        const char* shortForm;
    };
    // The canonical form turns a hyphen into an underscore and puts a two-letter region in
    // capitals, but leaves the language as written: EN_us becomes EN_US, not en_US. The short form
    // is the part before the first separator in small letters, so EN_us gives en. Names without a
    // region, such as x and german, stay whole in both.
    const Case cases[] = {
        {"zh-cn", "zh_CN", "zh"},
        {"zh_cn", "zh_CN", "zh"},
        {"en-us", "en_US", "en"},
        {"en_US", "en_US", "en"},
        {"zh_Hans_CN", "zh_Hans_CN", "zh"},
        {"ja", "ja", "ja"},
        {"EN", "EN", "en"},
        {"EN_us", "EN_US", "en"},
        {"fil_PH", "fil_PH", "fil"},
        {"fil-ph", "fil_PH", "fil"},
        {"x", "x", "x"},
        {"german", "german", "german"},
        {"zh_TW", "zh_TW", "zh"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intl::canonicalizedLocale(QString::fromLatin1(c.name)),
                  QLatin1String(c.canonical))
            << c.name;
        EXPECT_EQ(intl::shortLocale(QString::fromLatin1(c.name)), QLatin1String(c.shortForm))
            << c.name;
    }
}

TEST(LocaleNames, ChoosingAmongTheCatalogueNames) {
    const QStringList available{"en", "ja", "ru", "zh_CN"};
    const auto choose = [&](const char* name) {
        return intl::verifiedLocale(QString::fromLatin1(name),
                                    [&](const QString& n) { return available.contains(n); });
    };
    EXPECT_EQ(choose("en_US"), QStringLiteral("en"));
    EXPECT_EQ(choose("zh-CN"), QStringLiteral("zh_CN"));
    EXPECT_EQ(choose("zh_cn"), QStringLiteral("zh_CN"));
    EXPECT_EQ(choose("ja_JP"), QStringLiteral("ja"));
    // The short form is lower case, so a language written in capitals still finds its catalogue.
    EXPECT_EQ(choose("EN_US"), QStringLiteral("en"));
    // Chinese is listed only as zh_CN, and a name is shortened but never extended. So zh_TW is
    // tried as itself and as zh, neither of which is in the list, and zh alone does not reach
    // zh_CN either.
    for (const char* none : {"zh", "zh_TW", "zh_Hans_CN", "de", "fr", ""}) {
        EXPECT_EQ(choose(none), std::nullopt) << none;
    }
}

TEST(Locales, DeprecatedSubtagsTakeTheirPreferredValue) {
    EXPECT_EQ(Locale("iw").languageCode(), QStringLiteral("he"));
    EXPECT_EQ(Locale("in").languageCode(), QStringLiteral("id"));
    EXPECT_EQ(Locale("de", std::nullopt, QStringLiteral("DD")).countryCode(), QStringLiteral("DE"));
    EXPECT_EQ(Locale("ja"), Locale("ja"));
    EXPECT_EQ(Locale("iw", std::nullopt, QStringLiteral("IL")),
              Locale("he", std::nullopt, QStringLiteral("IL")));
}

TEST(Locales, StringFormLeavesOutEmptyParts) {
    EXPECT_EQ(Locale("zh", QStringLiteral("Hans"), QStringLiteral("CN")).toString(),
              QStringLiteral("zh_Hans_CN"));
    EXPECT_EQ(Locale("zh", std::nullopt, QStringLiteral("CN")).toString(), QStringLiteral("zh_CN"));
    // Parts that are present but empty must act like absent ones; otherwise the result would carry
    // stray underscores.
    EXPECT_EQ(Locale("zh", QString(), QString()).toString(), QStringLiteral("zh"));
    EXPECT_EQ(Locale("ja").toString(), QStringLiteral("ja"));
}

TEST(Locales, SupportedLocalesAndResolution) {
    QStringList names;
    for (const Locale& locale : supportedLocales()) {
        names << locale.toString();
    }
    EXPECT_EQ(names, QStringList({"en", "ja", "ru", "zh_CN"}));

    struct Case {
        std::vector<Locale> wanted;
        const char* resolved;
    };
    // The language alone can decide, so zh_Hant_TW still gets zh_CN, unlike in the name matching
    // above. An unsupported wish is passed over for the next one, as de before ru shows. English
    // is the answer when nothing fits or the list is empty.
    const Case cases[] = {
        {{Locale("ja", std::nullopt, QStringLiteral("JP"))}, "ja"},
        {{Locale("ru")}, "ru"},
        {{Locale("zh", QStringLiteral("Hant"), QStringLiteral("TW"))}, "zh_CN"},
        {{Locale("zh", QStringLiteral("Hans"), QStringLiteral("CN"))}, "zh_CN"},
        {{Locale("de", std::nullopt, QStringLiteral("DE"))}, "en"},
        {{Locale("de"), Locale("ru")}, "ru"},
        {{}, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveSupportedLocale(c.wanted).toString(), QLatin1String(c.resolved));
    }
}

TEST(Locales, TheDelegateSupportsEveryLocaleOfTheFourLanguagesOnly) {
    EXPECT_TRUE(
        AppLocalizationDelegate::isSupported(Locale("zh", std::nullopt, QStringLiteral("TW"))));
    EXPECT_TRUE(AppLocalizationDelegate::isSupported(Locale("zh")));
    EXPECT_TRUE(
        AppLocalizationDelegate::isSupported(Locale("en", std::nullopt, QStringLiteral("GB"))));
    EXPECT_TRUE(
        AppLocalizationDelegate::isSupported(Locale("ru", std::nullopt, QStringLiteral("UA"))));
    // The language code alone counts, and its case matters: ru with region UA is accepted above,
    // while uk and EN are refused.
    for (const char* other : {"de", "fr", "ko", "uk", "EN"}) {
        EXPECT_FALSE(AppLocalizationDelegate::isSupported(Locale(QString::fromLatin1(other))))
            << other;
    }
    EXPECT_FALSE(AppLocalizationDelegate::shouldReload());
}

TEST(PluralRules, RussianWholeNumbersAndTheOtherLanguages) {
    using intl::PluralCategory;
    // The last two digits decide before the last one: 11, 12 and 14 are Many although 1, 2 and 4
    // are not, and 111 follows 11. Otherwise a final 1 gives One, as in 21 and 101, and a final 2
    // or 4 gives Few, as in 22. The sign is ignored, so -22 is Few.
    const std::pair<std::int64_t, PluralCategory> russian[] = {
        {0, PluralCategory::Many},   {1, PluralCategory::One},   {2, PluralCategory::Few},
        {4, PluralCategory::Few},    {5, PluralCategory::Many},  {11, PluralCategory::Many},
        {12, PluralCategory::Many},  {14, PluralCategory::Many}, {21, PluralCategory::One},
        {22, PluralCategory::Few},   {25, PluralCategory::Many}, {101, PluralCategory::One},
        {111, PluralCategory::Many}, {-1, PluralCategory::One},  {-22, PluralCategory::Few},
    };
    for (const auto& [n, category] : russian) {
        EXPECT_EQ(intl::pluralCategory(n, QStringLiteral("ru")), category) << n;
        EXPECT_EQ(intl::pluralCategory(n, QStringLiteral("ru_RU")), category) << n;
    }
    EXPECT_EQ(intl::pluralCategory(1, QStringLiteral("en_US")), PluralCategory::One);
    EXPECT_EQ(intl::pluralCategory(2, QStringLiteral("en")), PluralCategory::Other);
    EXPECT_EQ(intl::pluralCategory(0, QStringLiteral("en")), PluralCategory::Other);
    // Even 1 is Other here: Japanese and Chinese have a single form, and de, which has no
    // catalogue, is treated the same way.
    for (const char* single : {"ja", "zh_CN", "de"}) {
        EXPECT_EQ(intl::pluralCategory(1, QString::fromLatin1(single)), PluralCategory::Other)
            << single;
    }
}

} // namespace
} // namespace app

namespace app {
namespace {

TEST(NumericDateTime, EachLanguageWritesAFourDigitYearAndA24HourTime) {
    // The 59 seconds show that they are dropped and not rounded: 14:05:59 is written 14:05. The
    // second moment has a one-digit day, month and hour to show the padding: the hour is always
    // 09, while day and month are padded only in Russian, 05.01.2027 against 1/5/2027 in English.
    const QDateTime afternoon(QDate(2026, 12, 15), QTime(14, 5, 59));
    const QDateTime morning(QDate(2027, 1, 5), QTime(9, 7));
    const struct {
        const char* locale;
        QDateTime moment;
        const char* text;
    } cases[] = {
        {"en", afternoon, "12/15/2026 14:05"}, {"en_US", morning, "1/5/2027 09:07"},
        {"ja", afternoon, "2026/12/15 14:05"}, {"zh_CN", afternoon, "2026/12/15 14:05"},
        {"zh_CN", morning, "2027/1/5 09:07"},  {"ru", afternoon, "15.12.2026 14:05"},
        {"ru", morning, "05.01.2027 09:07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumericDateTime(c.moment, QString::fromLatin1(c.locale)),
                  QString::fromUtf8(c.text))
            << c.locale;
    }
}

} // namespace
} // namespace app
