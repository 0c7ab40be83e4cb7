/*
 * Checks that the texts shown to the user follow the loaded locale, whichever way they are read.
 * AppLocalizations::load sets the current locale and registers a catalogue when one serves it; the
 * accessors, localizedName and the Localizations object for QML then read from that shared state
 * at each call. Where no catalogue applies, the accessors give built-in English and localizedName
 * gives back the name it was asked for. Registry and current locale belong to the whole process,
 * so the fixture resets them around each test, and tests that need a blank start for each row
 * reset them in their loops too.
 */
#include "l10n/intl.h"
#include "l10n/l10n.h"
#include "l10n/localizations.h"
#include "l10n/messages_all.h"

#include "support/qt_text.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace app {
namespace {

// The arguments are language, script and country. The script is left out on purpose: the name must
// come out as zh_CN, which is the catalogue's name, and a script would make it zh_Hans_CN.
Locale chinese() {
    return Locale("zh", std::nullopt, QStringLiteral("CN"));
}

// Every test starts as the process does: nothing registered, no current locale.
class Localisation : public ::testing::Test {
protected:
    // A catalogue registered by an earlier test would otherwise still be found here, and checks
    // such as registryCreated() being false would depend on the order of the tests.
    void SetUp() override { intl::resetForTesting(); }
    void TearDown() override { intl::resetForTesting(); }

    // Made once and never replaced, while the tests load one language after another. The
    // expectations on it therefore also show that an accessor looks up the current locale when
    // called, not when the object is made.
    AppLocalizations texts;
};

// The two fallbacks differ: texts.dashboard() has an English text of its own, "Dashboard", but
// localizedName knows only the key and returns "dashboard" unchanged. The built-in English also
// picks plural forms without a catalogue, so 1 gives "hour" and 3 gives "hours".
TEST_F(Localisation, BeforeAnyLoadTextsAreEnglishAndNamesBare) {
    EXPECT_EQ(intl::currentLocaleName(), QStringLiteral("en_US"));
    EXPECT_EQ(texts.dashboard(), QStringLiteral("Dashboard"));
    EXPECT_EQ(localizedName(QStringLiteral("dashboard")), QStringLiteral("dashboard"));
    EXPECT_EQ(texts.hoursAgo(1), QStringLiteral("1 hour ago"));
    EXPECT_EQ(texts.hoursAgo(3), QStringLiteral("3 hours ago"));
}

TEST_F(Localisation, LoadingChoosesTheCatalogueByName) {
    struct Case {
        Locale locale;
        // The full name of the loaded locale, which is set even when no catalogue is found for it.
        const char* currentName;
        const char* registered; // null: nothing registered
        const char16_t* settings;
    };
    // The current name and the catalogue's name need not agree. For en with country US the current
    // name stays en_US while the catalogue is registered as en, and ru_RU likewise uses ru. An
    // empty script or country counts as an absent one, so the second ja row also gives "ja" and
    // not a name with stray separators.
    const Case cases[] = {
        {chinese(), "zh_CN", "zh_CN", u"设置"},
        {Locale("ja"), "ja", "ja", u"設定"},
        {Locale("ja", QString(), QString()), "ja", "ja", u"設定"},
        {Locale("en", std::nullopt, QStringLiteral("US")), "en_US", "en", u"Settings"},
        {Locale("ru", std::nullopt, QStringLiteral("RU")), "ru_RU", "ru", u"Настройки"},
        // A Chinese locale with a script, German and French have no catalogue of their own.
        {Locale("zh", QStringLiteral("Hans"), QStringLiteral("CN")), "zh_Hans_CN", nullptr,
         u"Settings"},
        {Locale("de", std::nullopt, QStringLiteral("DE")), "de_DE", nullptr, u"Settings"},
        {Locale("fr"), "fr", nullptr, u"Settings"},
    };
    for (const Case& c : cases) {
        // Without this reset the catalogue of an earlier row would keep the registry in being, and
        // the rows that expect no registration would fail.
        intl::resetForTesting();
        AppLocalizations::load(c.locale);
        EXPECT_EQ(intl::currentLocaleName(), QLatin1String(c.currentName)) << c.currentName;
        // The registry comes into being with the first catalogue, so after loading de_DE it must
        // still be absent although the current locale has changed.
        EXPECT_EQ(intl::registryCreated(), c.registered != nullptr) << c.currentName;
        if (c.registered) {
            EXPECT_TRUE(intl::isRegistered(QLatin1String(c.registered))) << c.currentName;
        }
        EXPECT_EQ(texts.settings(), qs(c.settings)) << c.currentName;
    }
}

TEST_F(Localisation, StartUpWithAScriptLocaleThenTheFrameLoadsChinese) {
    // load itself does not drop the script: zh_Hans_CN matches no catalogue and the text stays
    // English. resolveSupportedLocale does the matching beforehand, and loading its result over
    // the failed attempt must work without a reset.
    AppLocalizations::load(Locale("zh", QStringLiteral("Hans"), QStringLiteral("CN")));
    EXPECT_EQ(texts.proxies(), QStringLiteral("Proxies"));
    AppLocalizations::load(resolveSupportedLocale(
        std::vector{Locale("zh", QStringLiteral("Hans"), QStringLiteral("CN"))}));
    EXPECT_EQ(texts.proxies(), QStringLiteral("代理"));
}

// The desktop names its locale with a script; the client drops it to find the catalogue and
// shows English where no catalogue serves the language and country.
TEST_F(Localisation, TheClientMatchesAScriptLocaleToItsCatalogue) {
    const QString hans = QStringLiteral("Hans");
    const QString hant = QStringLiteral("Hant");
    struct Case {
        Locale wanted;
        Locale matched;
        const char16_t* settings;
    };
    // The script decides for Chinese when it is there: Hans leads to zh_CN even with country SG or
    // with no country. Country TW leads to English, with or without the script Hant. For the other
    // served languages only the script goes and the country stays, so ru_Cyrl_RU becomes ru_RU.
    // Languages without a catalogue become plain en, not en with their old country.
    const Case cases[] = {
        {Locale("zh", hans, QStringLiteral("CN")), chinese(), u"设置"},
        {Locale("zh", hans, QStringLiteral("SG")), chinese(), u"设置"},
        {Locale("zh", hans), chinese(), u"设置"},
        {chinese(), chinese(), u"设置"},
        {Locale("zh", hant, QStringLiteral("TW")), Locale("en"), u"Settings"},
        {Locale("zh", std::nullopt, QStringLiteral("TW")), Locale("en"), u"Settings"},
        {Locale("ru", QStringLiteral("Cyrl"), QStringLiteral("RU")),
         Locale("ru", std::nullopt, QStringLiteral("RU")), u"Настройки"},
        {Locale("ja", QStringLiteral("Jpan"), QStringLiteral("JP")),
         Locale("ja", std::nullopt, QStringLiteral("JP")), u"設定"},
        {Locale("en", QStringLiteral("Latn"), QStringLiteral("US")),
         Locale("en", std::nullopt, QStringLiteral("US")), u"Settings"},
        {Locale("de", QStringLiteral("Latn"), QStringLiteral("DE")), Locale("en"), u"Settings"},
        {Locale("fr"), Locale("en"), u"Settings"},
    };
    for (const Case& c : cases) {
        intl::resetForTesting();
        const Locale matched = catalogueLocale(c.wanted);
        EXPECT_EQ(matched, c.matched) << c.wanted.toString().toStdString();
        // Loading the match shows that it leads to a catalogue and is not merely a well-formed
        // locale. A match may still carry a country, as ja_JP does, and load then finds the
        // catalogue named ja.
        AppLocalizations::load(matched);
        EXPECT_EQ(texts.settings(), qs(c.settings)) << c.wanted.toString().toStdString();
    }
}

// Japanese is loaded first so that a catalogue is at hand to be picked up wrongly. After the
// switch to de the text must be English and the looked-up name bare, just as if nothing had been
// registered.
TEST_F(Localisation, AnUnsupportedLocaleDoesNotBorrowAnEarlierCatalogue) {
    AppLocalizations::load(Locale("ja"));
    // The result tells whether a catalogue serves the name; false leaves the caller with the
    // fallback texts.
    EXPECT_FALSE(intl::initializeMessages(QStringLiteral("de")));
    AppLocalizations::load(Locale("de"));
    EXPECT_EQ(texts.settings(), QStringLiteral("Settings"));
    EXPECT_EQ(localizedName(QStringLiteral("dashboard")), QStringLiteral("dashboard"));
}

TEST_F(Localisation, SwitchingLanguagesRegistersEachOnceAndEveryAccessorFollows) {
    // Taken before any load and kept through all the steps, so the reference must remain valid and
    // must show each new language.
    const AppLocalizations& global = currentAppLocalizations();
    // Japanese comes twice: the second visit finds its catalogue already registered and must still
    // make it current again.
    const struct {
        Locale locale;
        const char16_t* dashboard;
    } steps[] = {{Locale("ja"), u"ダッシュボード"},
                 {Locale("ru"), u"Панель"},
                 {Locale("ja"), u"ダッシュボード"},
                 {chinese(), u"仪表盘"},
                 {Locale("en"), u"Dashboard"}};
    for (const auto& step : steps) {
        const AppLocalizations loaded = AppLocalizations::load(step.locale);
        EXPECT_EQ(loaded.dashboard(), qs(step.dashboard));
        EXPECT_EQ(global.dashboard(), qs(step.dashboard));
        EXPECT_EQ(localizedName(QStringLiteral("dashboard")), qs(step.dashboard));
    }
    // Switching away does not unregister a catalogue. After the last step, English, the other
    // three are still there.
    for (const char* name : {"ja", "ru", "zh_CN", "en"}) {
        EXPECT_TRUE(intl::isRegistered(QLatin1String(name))) << name;
    }
    // Registering again keeps the catalogue that is already there.
    const intl::MessageLookup* before = intl::findExact(QStringLiteral("ja"));
    // A repeated registration reports success, and comparing the pointers shows that the entry was
    // not replaced, so lookups obtained earlier keep pointing at the catalogue in use.
    EXPECT_TRUE(intl::initializeMessages(QStringLiteral("ja")));
    EXPECT_EQ(intl::findExact(QStringLiteral("ja")), before);
}

TEST_F(Localisation, NameLookupsFindTheirKeysOrShowTheName) {
    AppLocalizations::load(Locale("ja"));
    // Names are looked up whole, including prefixes and underscores, as in
    // restoreStrategy_compatible. Here en and zh_CN are message keys for the names of languages
    // and do not select a catalogue. futurePage has no key, so the name itself is shown.
    const std::pair<const char*, const char16_t*> names[] = {
        {"rule", u"ルール"},
        {"global", u"グローバル"},
        {"direct", u"ダイレクト"},
        {"tab", u"タブ"},
        {"expand", u"標準"},
        {"action_tun", u"TUN"},
        {"restoreStrategy_compatible", u"互換"},
        {"fruitSaladScheme", u"フルーツサラダ"},
        {"en", u"英語"},
        {"zh_CN", u"簡体字中国語"},
        {"logsDesc", u"ログの取得記録"},
        {"futurePage", u"futurePage"},
        {"", u""},
    };
    for (const auto& [name, text] : names) {
        EXPECT_EQ(localizedName(QString::fromLatin1(name)), qs(text)) << name;
    }
    AppLocalizations::load(Locale("ru"));
    EXPECT_EQ(localizedName(QStringLiteral("futurePage")), QStringLiteral("futurePage"));
}

TEST_F(Localisation, RussianRelativeTimesTakeTheirPluralForms) {
    AppLocalizations::load(Locale("ru"));
    // The form depends on the last digit and the last two digits. A last digit of 1 takes минута
    // and 2 to 4 take минуты, unless the number ends in 11 to 14; all else takes минут. So 21 and
    // 101 go with 1, and 104 goes with 4, but 111 ends in 11 and takes минут like 0 and 5. Testing
    // only small numbers would miss the rows above 100.
    const std::pair<std::int64_t, const char16_t*> rows[] = {
        {0, u"0 минут назад"},     {1, u"1 минута назад"},     {2, u"2 минуты назад"},
        {3, u"3 минуты назад"},    {4, u"4 минуты назад"},     {5, u"5 минут назад"},
        {11, u"11 минут назад"},   {12, u"12 минут назад"},    {14, u"14 минут назад"},
        {20, u"20 минут назад"},   {21, u"21 минута назад"},   {22, u"22 минуты назад"},
        {25, u"25 минут назад"},   {101, u"101 минута назад"}, {104, u"104 минуты назад"},
        {111, u"111 минут назад"},
    };
    for (const auto& [n, text] : rows) {
        EXPECT_EQ(texts.minutesAgo(n), qs(text)) << n;
    }
    // Each unit has its own set of forms in the catalogue, so one number from different plural
    // groups is tried on years, days, months and hours.
    EXPECT_EQ(texts.yearsAgo(5), QStringLiteral("5 лет назад"));
    EXPECT_EQ(texts.daysAgo(22), QStringLiteral("22 дня назад"));
    EXPECT_EQ(texts.monthsAgo(11), QStringLiteral("11 месяцев назад"));
    EXPECT_EQ(texts.hoursAgo(1), QStringLiteral("1 час назад"));
}

TEST_F(Localisation, RelativeTimesInTheOtherLanguages) {
    AppLocalizations::load(Locale("en"));
    EXPECT_EQ(texts.minutesAgo(1), QStringLiteral("1 minute ago"));
    EXPECT_EQ(texts.minutesAgo(2), QStringLiteral("2 minutes ago"));
    // Zero takes the plural in English; only 1 takes the singular.
    EXPECT_EQ(texts.minutesAgo(0), QStringLiteral("0 minutes ago"));
    EXPECT_EQ(texts.yearsAgo(1), QStringLiteral("1 year ago"));
    AppLocalizations::load(Locale("ja"));
    // Japanese and Chinese keep one form for every number. Chinese puts a space after the number
    // and Japanese does not, and the texts must match exactly.
    EXPECT_EQ(texts.daysAgo(1), QStringLiteral("1日前"));
    EXPECT_EQ(texts.monthsAgo(3), QStringLiteral("3ヶ月前"));
    AppLocalizations::load(chinese());
    EXPECT_EQ(texts.daysAgo(1), QStringLiteral("1 天前"));
    EXPECT_EQ(texts.hoursAgo(2), QStringLiteral("2 小时前"));
    // With no German catalogue the built-in English must choose between singular and plural
    // itself.
    AppLocalizations::load(Locale("de"));
    EXPECT_EQ(texts.hoursAgo(1), QStringLiteral("1 hour ago"));
    EXPECT_EQ(texts.hoursAgo(3), QStringLiteral("3 hours ago"));
}

// A parametrised message with its argument, and its text in en, ja, ru and zh_CN.
struct Parametrised {
    // Used only to label a failed expectation.
    const char* name;
    // Receives the localisations as an argument, so one row can be run again after each load and
    // gives the text of the language then current.
    std::function<QString(const AppLocalizations&)> call;
    const char16_t* texts[4];
};

TEST_F(Localisation, ParametrisedMessagesPlaceTheirArgumentInEveryLanguage) {
    // A marker that appears in none of the texts by itself, so a lost, doubled or altered argument
    // shows up at once. The lambdas hold it by reference, so it must outlive the rows.
    const QString label = QStringLiteral("<L>");
    // The place of the argument differs between languages: hostedCommissionRecordCount(7) starts
    // with the number in English but ends with it in Russian. Numbers are written without digit
    // grouping, so 12000 stays "12000" in all four languages.
    const Parametrised rows[] = {
        {"deleteTip",
         [&](auto& t) { return t.deleteTip(label); },
         {u"Are you sure you want to delete the current <L>?",
          u"現在の<L>を削除してもよろしいですか？", u"Вы уверены, что хотите удалить текущий <L>?",
          u"确定删除当前<L>吗？"}},
        {"deleteMultipTip",
         [&](auto& t) { return t.deleteMultipTip(label); },
         {u"Are you sure you want to delete the selected <L>?",
          u"選択された<L>を削除してもよろしいですか？",
          u"Вы уверены, что хотите удалить выбранные <L>?", u"确定删除选中的<L>吗？"}},
        {"details",
         [&](auto& t) { return t.details(label); },
         {u"<L> details", u"<L>詳細", u"Детали <L>", u"<L>详情"}},
        {"emptyTip",
         [&](auto& t) { return t.emptyTip(label); },
         {u"<L> cannot be empty", u"<L>は空欄にできません", u"<L> не может быть пустым",
          u"<L>不能为空"}},
        {"existsTip",
         [&](auto& t) { return t.existsTip(label); },
         {u"Current <L> already exists", u"現在の<L>は既に存在しています",
          u"Текущий <L> уже существует", u"<L>当前已存在"}},
        {"nullTip",
         [&](auto& t) { return t.nullTip(label); },
         {u"No <L> yet", u"まだ<L>はありません", u"<L> пока отсутствуют", u"暂无<L>"}},
        {"numberTip",
         [&](auto& t) { return t.numberTip(label); },
         {u"<L> must be a number", u"<L>は数字でなければなりません", u"<L> должно быть числом",
          u"<L>必须为数字"}},
        {"portTip",
         [&](auto& t) { return t.portTip(label); },
         {u"<L> must be between 1024 and 49151", u"<L> は 1024 から 49151 の間でなければなりません",
          u"<L> должен быть числом от 1024 до 49151", u"<L> 必须在 1024 到 49151 之间"}},
        {"urlTip",
         [&](auto& t) { return t.urlTip(label); },
         {u"<L> must be a url", u"<L>はURLである必要があります", u"<L> должен быть URL",
          u"<L>必须为URL"}},
        {"geoUpdating",
         [&](auto& t) { return t.geoUpdating(QStringLiteral("GeoIP")); },
         {u"Updating GeoIP...", u"GeoIPを更新中...", u"Обновление GeoIP...", u"正在更新 GeoIP..."}},
        {"geoUpdated",
         [&](auto& t) { return t.geoUpdated(QStringLiteral("GeoSite")); },
         {u"GeoSite updated", u"GeoSite 更新済み", u"GeoSite обновлено", u"GeoSite 已更新"}},
        {"geoSkipped",
         [&](auto& t) { return t.geoSkipped(QStringLiteral("ASN")); },
         {u"ASN skipped", u"ASN スキップ済み", u"ASN пропущено", u"ASN 已跳过"}},
        {"invalidPolicy",
         [&](auto& t) { return t.invalidPolicy(QStringLiteral("P")); },
         {u"P is an invalid policy", u"P は無効なポリシーです",
          u"P является недопустимой политикой", u"P 是一个无效的策略"}},
        {"invalidSubRule",
         [&](auto& t) { return t.invalidSubRule(QStringLiteral("S")); },
         {u"S is an invalid SUB_RULE", u"S は無効なSUB_RULEです",
          u"S является недопустимым подправилом", u"S 是一个无效的SUB_RULE"}},
        {"invalidProxy",
         [&](auto& t) { return t.invalidProxy(QStringLiteral("X")); },
         {u"X is an invalid proxy", u"X は無効なプロキシです", u"X является недопустимым прокси",
          u"X 是一个无效的代理"}},
        {"invalidProxyProvider",
         [&](auto& t) { return t.invalidProxyProvider(QStringLiteral("X")); },
         {u"X is an invalid proxy provider", u"X は無効なプロキシプロバイダーです",
          u"X является недопустимым провайдером прокси", u"X 是一个无效的代理集"}},
        {"entriesCount",
         [](auto& t) { return t.entriesCount(12000); },
         {u"12000 entries", u"12000 エントリ", u"12000 записей", u"12000 个条目"}},
        {"hoursCount",
         [](auto& t) { return t.hoursCount(24); },
         {u"24 hours", u"24 時間", u"24 часов", u"24 小时"}},
        {"secondsCount",
         [](auto& t) { return t.secondsCount(30); },
         {u"30 seconds", u"30 秒", u"30 секунд", u"30 秒"}},
        {"hostedCommissionRecordCount",
         [](auto& t) { return t.hostedCommissionRecordCount(7); },
         {u"7 records", u"全 7 件", u"Всего записей: 7", u"共 7 条记录"}},
        {"hostedPeopleCount",
         [](auto& t) { return t.hostedPeopleCount(3); },
         {u"3 people", u"3 人", u"3 чел.", u"3 人"}},
        {"hostedPlanCapacityLeft",
         [](auto& t) { return t.hostedPlanCapacityLeft(5); },
         {u"Only 5 left", u"残り 5 枠", u"Осталось: 5", u"仅剩 5 份"}},
        {"hostedPlanSpeed",
         [](auto& t) { return t.hostedPlanSpeed(100); },
         {u"100 Mbps", u"100 Mbps", u"100 Мбит/с", u"100 Mbps"}},
        {"hostedPlanTraffic",
         [](auto& t) { return t.hostedPlanTraffic(200); },
         {u"200 GB traffic", u"200 GB 通信量", u"200 ГБ трафика", u"200 GB 流量"}},
        {"hostedProxyPortInUse",
         [](auto& t) { return t.hostedProxyPortInUse(7890); },
         {u"Port 7890 is already in use. Choose another port.",
          u"ポート 7890 は既に使用されています。別のポートを選択してください。",
          u"Порт 7890 уже используется. Выберите другой порт.",
          u"端口 7890 已被其他程序占用，请更换后重试。"}},
    };
    // The order must match that of Parametrised::texts, since the index i selects both the locale
    // and the expected text.
    const Locale locales[] = {Locale("en"), Locale("ja"), Locale("ru"), chinese()};
    for (int i = 0; i < 4; ++i) {
        AppLocalizations::load(locales[i]);
        for (const Parametrised& row : rows) {
            EXPECT_EQ(row.call(texts), qs(row.texts[i])) << row.name << " " << i;
        }
    }
    // Without a catalogue the English text is built with the argument in place.
    AppLocalizations::load(Locale("de"));
    // Index 0 is the English text, so the built-in fallback is held to the same wording as the
    // English catalogue.
    for (const Parametrised& row : rows) {
        EXPECT_EQ(row.call(texts), qs(row.texts[0])) << row.name;
    }
}

TEST_F(Localisation, AnArgumentIsInsertedAsItIs) {
    AppLocalizations::load(chinese());
    // The argument is a localised text itself and is resolved before the outer message is built.
    // It goes in without any change of case or grammar, which is why the Russian text below keeps
    // the capital letter of Соединение.
    EXPECT_EQ(texts.nullTip(texts.proxies()), QStringLiteral("暂无代理"));
    AppLocalizations::load(Locale("ru"));
    EXPECT_EQ(texts.details(texts.connection()), QStringLiteral("Детали Соединение"));
    // Placeholders inside an argument are not filled again.
    EXPECT_EQ(texts.emptyTip(QStringLiteral("%1 %n")),
              QStringLiteral("%1 %n не может быть пустым"));
}

TEST_F(Localisation, TheQmlSingletonFollowsTheLanguage) {
    // Created before any load, so it has to learn of later changes by itself.
    Localizations object;
    int changed = 0;
    QObject::connect(&object, &Localizations::languageChanged, [&] { ++changed; });
    // The count is checked right after load with no event loop in between, so languageChanged must
    // be emitted before load returns, and once per load.
    AppLocalizations::load(Locale("ja"));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(object.property("dashboard").toString(), QStringLiteral("ダッシュボード"));
    // "delete" is a keyword in C++ and cannot name a function, so this text can be reached under
    // its own key only as a property.
    EXPECT_EQ(object.property("delete").toString(), QStringLiteral("削除"));
    EXPECT_EQ(object.localeName(), QStringLiteral("ja"));
    AppLocalizations::load(Locale("ru"));
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(object.property("dashboard").toString(), QStringLiteral("Панель"));
    EXPECT_EQ(object.minutesAgo(21), QStringLiteral("21 минута назад"));
    EXPECT_EQ(object.byName(QStringLiteral("global")), QStringLiteral("Глобальный"));
}

TEST_F(Localisation, EveryTextPropertyIsTheCatalogueTextAndEnglishByDefault) {
    // The accessors' built-in English texts must be the English catalogue's, character for
    // character, and each property must serve its own key.
    Localizations object;
    // Starting at propertyOffset() leaves out the properties inherited from QObject, such as
    // objectName, which have no catalogue key.
    const QMetaObject* meta = object.metaObject();
    int properties = 0;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString key = QString::fromLatin1(property.name());
        // This property gives the name of the locale and is not a text.
        if (key == QLatin1String("localeName")) {
            continue;
        }
        ++properties;
        const intl::MessageEntry* english = intl::messagesEn().find(key);
        // Must stop the test, because the entry is dereferenced just below.
        ASSERT_NE(english, nullptr) << property.name();
        // German has no catalogue, so the property now yields the accessor's built-in text, while
        // the expected text is read straight from the English catalogue. Loading en here would
        // compare that catalogue with itself.
        AppLocalizations::load(Locale("de"));
        EXPECT_EQ(property.read(&object).toString(), QString::fromUtf16(english->other))
            << property.name();
        for (const intl::MessageLookup* catalogue :
             {&intl::messagesJa(), &intl::messagesRu(), &intl::messagesZhCn()}) {
            AppLocalizations::load(Locale(catalogue->localeName()));
            // The Chinese catalogue's name joins language and country, whereas a Locale takes them
            // as separate parts. The locale built from parts is loaded last and so is the current
            // one for the check.
            if (catalogue == &intl::messagesZhCn()) {
                AppLocalizations::load(chinese());
            }
            EXPECT_EQ(property.read(&object).toString(),
                      QString::fromUtf16(catalogue->find(key)->other))
                << property.name() << " " << catalogue->localeName().toStdString();
        }
    }
    // Guards against a loop that silently checks too little. The number has to be changed together
    // with the set of text properties.
    EXPECT_EQ(properties, 945);
}

TEST_F(Localisation, QmlBindingsAreEvaluatedAgainOnALanguageChange) {
    QQmlEngine engine;
    // Types have to be registered before the component's source is given to the engine, or its
    // imports would not resolve.
    qmlRegisterSingletonType<Localizations>("Lumeri.L10n", 1, 0, "L10n", &Localizations::create);
    // A plain object as the document's root, so that the test needs no QML module installed.
    qmlRegisterType<QObject>("Lumeri.L10nTest", 1, 0, "Holder");
    QQmlComponent component(&engine);
    // A method call alone gives a binding nothing to watch. The age binding therefore reads the
    // localeName property first, whose change makes it run again; the comma operator drops that
    // value and yields the result of minutesAgo(5).
    component.setData("import Lumeri.L10n\nimport Lumeri.L10nTest\n"
                      "Holder {\n"
                      "  property string title: L10n.dashboard\n"
                      "  property string removal: L10n.delete\n"
                      "  property string age: L10n.localeName, L10n.minutesAgo(5)\n"
                      "}\n",
                      QUrl());
    // Declared after the engine and the component, so the object is destroyed before them.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(root->property("title").toString(), QStringLiteral("Dashboard"));
    AppLocalizations::load(Locale("ja"));
    // No events are processed after load, so the bindings must have been evaluated again by the
    // time it returns.
    EXPECT_EQ(root->property("title").toString(), QStringLiteral("ダッシュボード"));
    EXPECT_EQ(root->property("removal").toString(), QStringLiteral("削除"));
    EXPECT_EQ(root->property("age").toString(), QStringLiteral("5分前"));
    AppLocalizations::load(Locale("ru"));
    EXPECT_EQ(root->property("age").toString(), QStringLiteral("5 минут назад"));
}

} // namespace
} // namespace app
