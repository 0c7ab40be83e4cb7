/*
 * Checks the message catalogues of the four languages against the shared key list, against the
 * English texts and against tables of expected wording. Tests fetch a catalogue through its
 * function and turn its keys and UTF-16 texts into QString before comparing. The checks on
 * leftovers and on script look at every plural form and share one list of exempt keys per
 * language, so adding a key there loosens both; the others look at the main form alone. Nothing
 * here changes a catalogue, so the tests can run in any order.
 */
#include "l10n/catalogue_keys.h"
#include "l10n/intl.h"
#include "l10n/message_lookup.h"

#include "support/qt_text.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <map>

namespace app::intl {
namespace {

// The name has two duties: it must equal the localeName of the catalogue, and it is the string
// that sameAsEnglishAllowed compares with. Writing zh-CN for zh_CN would fail the name check and
// also hand Chinese the Japanese exemptions.
struct Language {
    const char* name;
    const MessageLookup& (*catalogue)();
};

// The order matters: the script test picks ja, ru and zh_CN by the indices 1, 2 and 3, so a
// language put in between would pair a catalogue with the wrong script. A new language also needs
// a column in FixedText, whose test names the catalogues one by one.
const Language kLanguages[] = {
    {"en", messagesEn}, {"ja", messagesJa}, {"ru", messagesRu}, {"zh_CN", messagesZhCn}};

QString keyText(std::string_view key) {
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

// A missing key gives a marker text instead of a null dereference, so the comparison fails with a
// readable value and the loop goes on to the next key. Only the other form is read, not the
// further forms of a plural.
QString textOf(const MessageLookup& catalogue, const char* key) {
    const MessageEntry* entry = catalogue.find(QString::fromLatin1(key));
    return entry ? QString::fromUtf16(entry->other) : QStringLiteral("<missing>");
}

TEST(Catalogues, HoldExactlyTheKeysOfTheEnglishCatalogueInAscendingOrder) {
    QStringList keys;
    for (const KeyInfo& info : catalogueKeys()) {
        keys << keyText(info.key);
    }
    for (const Language& language : kLanguages) {
        const MessageLookup& catalogue = language.catalogue();
        EXPECT_EQ(catalogue.localeName(), QLatin1String(language.name));
        QStringList held;
        for (const MessageEntry& entry : catalogue.entries()) {
            held << keyText(entry.key);
        }
        // Comparing lists, not sets, makes a missing, extra or misplaced key fail. A key doubled
        // in one catalogue also has to be caught here, because the sort check below accepts equal
        // neighbours.
        EXPECT_EQ(held, keys) << language.name;
        EXPECT_TRUE(std::is_sorted(
            catalogue.entries().begin(), catalogue.entries().end(),
            [](const MessageEntry& a, const MessageEntry& b) { return a.key < b.key; }))
            << language.name;
    }
}

TEST(Catalogues, KeysFallIntoTheirClassesInTheirNumbers) {
    std::map<std::string, int> counts;
    QStringList underscored;
    for (const KeyInfo& info : catalogueKeys()) {
        const bool hosted = info.key.starts_with("hosted");
        const bool plain = info.kind == MessageKind::Text;
        // The groupings must add up: 1065 plain and 64 parametrised keys make 1129, and 440 hosted
        // with 625 client texts make the 1065 again. Adding one plain client text that has just an
        // accessor raises four numbers by one: all, plain, client plain and accessor.
        ++counts["all"];
        ++counts[plain ? "plain" : "parametrised"];
        ++counts[std::string(hosted ? "hosted " : "client ") + (plain ? "plain" : "parametrised")];
        if (plain) {
            // These three labels exclude one another and share out the plain keys: 945 + 31 + 89 =
            // 1065. A key reached both ways counts as accessor here and once more on the next
            // line, so those 10 lie within the 945.
            ++counts[info.accessor ? "accessor" : info.byName ? "by name only" : "unreached"];
            counts["accessor and by name"] += info.accessor && info.byName;
        } else {
            ++counts[info.accessor ? "method" : "unreached parametrised"];
        }
        counts["plural"] += info.kind == MessageKind::Plural;
        if (info.key.find('_') != std::string_view::npos) {
            underscored << keyText(info.key);
        }
    }
    const std::map<std::string, int> expected{
        {"all", 1129},
        {"plain", 1065},
        {"parametrised", 64},
        {"hosted plain", 440},
        {"hosted parametrised", 31},
        {"client plain", 625},
        {"client parametrised", 33},
        {"accessor", 945},
        {"by name only", 31},
        {"accessor and by name", 10},
        {"unreached", 89},
        {"method", 61},
        {"unreached parametrised", 3},
        {"plural", 5},
    };
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(underscored,
              QStringList({"action_mode", "action_proxy", "action_start", "action_tun",
                           "action_view", "restoreStrategy_compatible", "restoreStrategy_override",
                           "routeMode_bypassPrivate", "routeMode_config", "zh_CN"}));
}

// Texts whose form the catalogues fix: the same text in several languages, the words kept in
// English, and the keys whose English text is shared but whose translations differ.
struct FixedText {
    const char* key;
    const char16_t* en;
    const char16_t* ja;
    const char16_t* ru;
    const char16_t* zh;
};

// Keys with the same English text must not be merged: upload and hostedDesktopUpload are both
// Upload, yet Russian has Загрузка for the first and Отправка for the second, and uses Загрузка
// again for hostedDesktopDownload. The comparison is exact, down to the full-width colon of
// connectivity and the leading space of entries.
const FixedText kFixedTexts[] = {
    {"en", u"English", u"英語", u"Английский", u"英语"},
    {"ja", u"Japanese", u"日本語", u"Японский", u"日语"},
    {"ru", u"Russian", u"ロシア語", u"Русский", u"俄语"},
    {"zh_CN", u"Simplified Chinese", u"簡体字中国語", u"Упрощенный китайский", u"中文简体"},
    {"connecting", u"Connecting...", u"接続中...", u"Подключение...", u"连接中..."},
    {"suspended", u"Suspended...", u"一時停止中...", u"Приостановлено...", u"挂起中..."},
    {"connectivity", u"Connectivity：", u"接続性：", u"Связь：", u"连通性："},
    {"action_tun", u"TUN", u"TUN", u"TUN", u"虚拟网卡"},
    {"tun", u"TUN", u"TUN", u"TUN", u"虚拟网卡"},
    {"createProfile", u"Create Profile", u"Create Profile", u"Create Profile", u"创建配置"},
    {"onDemand", u"On Demand", u"On Demand", u"On Demand", u"按需运行"},
    {"excludeSsids", u"Exclude SSIDs", u"Exclude SSIDs", u"Exclude SSIDs", u"排除SSIDs"},
    {"prerequisites", u"Prerequisites", u"Prerequisites", u"Prerequisites", u"前置条件"},
    {"ssidsEmpty", u"SSIDs is empty", u"SSIDs is empty", u"SSIDs is empty", u"SSIDs为空"},
    {"locationPermissionRequired", u"Location Permission Required", u"Location Permission Required",
     u"Location Permission Required", u"需要位置权限"},
    {"url", u"URL", u"URL", u"URL", u"URL"},
    {"fallback", u"Fallback", u"フォールバック", u"Резервный DNS", u"Fallback"},
    {"logcat", u"Logcat", u"ログキャプチャ", u"Logcat", u"日志捕获"},
    {"userAgent", u"User-Agent", u"ユーザーエージェント", u"User-Agent", u"用户代理"},
    {"ruleActionGeositeDesc", u"Match domains within Geosite", u"Match domains within Geosite",
     u"Совпадение с доменами из Geosite", u"匹配 Geosite 内的域名"},
    {"icon", u"Icon", u"アイコン", u"Иконка", u"图片"},
    {"onlyIcon", u"Icon", u"アイコンのみ", u"Только иконка", u"仅图标"},
    {"content", u"Content", u"内容", u"Содержание", u"内容"},
    {"contentScheme", u"Content", u"コンテンツテーマ", u"Контентная тема", u"内容主题"},
    {"override", u"Override", u"上書き", u"Переопределить", u"覆写"},
    {"restoreStrategy_override", u"Override", u"上書き", u"Перезаписать", u"覆盖"},
    {"upload", u"Upload", u"アップロード", u"Загрузка", u"上传"},
    {"hostedDesktopUpload", u"Upload", u"アップロード", u"Отправка", u"上传"},
    {"download", u"Download", u"ダウンロード", u"Скачивание", u"下载"},
    {"hostedDesktopDownload", u"Download", u"ダウンロード", u"Загрузка", u"下载"},
    {"importFromURL", u"Import from URL", u"URLからインポート", u"Импорт из URL", u"从URL导入"},
    {"importUrl", u"Import from URL", u"URLからインポート", u"Импорт по URL", u"通过URL导入"},
    {"tip", u"Tip", u"ヒント", u"Подсказка", u"提示"},
    {"expand", u"Standard", u"標準", u"Стандартный", u"标准"},
    {"hostedBasicSettingsDesc", u"TUN | Port | IPv6 | LAN | Latency",
     u"TUN | ポート | IPv6 | LAN | 遅延", u"TUN | Порт | IPv6 | LAN | Задержка",
     u"TUN | 端口 | IPv6 | 局域网 | 延迟"},
    {"hostedPreferencesDesc", u"Language | Theme", u"言語 | テーマ", u"Язык | Тема",
     u"语言 | 主题"},
    {"hostedInviteCodeHint", u"Click to select · Double-click to copy",
     u"クリックで選択・ダブルクリックでコピー", u"Нажмите для выбора · Дважды для копирования",
     u"单击切换选中 · 双击复制"},
    {"hostedLandingProxyDesc", u"Chained proxy · custom SOCKS/HTTP exit",
     u"チェーンプロキシ · SOCKS/HTTP 出口を指定", u"Цепочка прокси · свой выход SOCKS/HTTP",
     u"链式代理 · 自定义出口 socks/http"},
    {"hostedLandingProxyInvalidPort", u"Port must be between 1 and 65535",
     u"ポートは 1〜65535 の範囲で指定してください", u"Порт должен быть от 1 до 65535",
     u"端口必须在 1 到 65535 之间"},
    {"hostedPasswordAtLeast8", u"at least 8 characters", u"8文字以上", u"не менее 8 символов",
     u"至少 8 位"},
    {"hostedTicketDescription", u"Describe your issue in detail...",
     u"問題を詳しく説明してください...", u"Подробно опишите проблему...", u"请详细描述您的问题..."},
    {"hostedBasedOnVarnel", u"Lumeri is based on a modified Varnel",
     u"Lumeri は Varnel の改変版です", u"Lumeri основан на модифицированном Varnel",
     u"Lumeri基于Varnel修改版本"},
    {"hostedThanksVarnel", u"Thanks to Varnel", u"Varnel に感謝", u"Благодарность Varnel",
     u"鸣谢 Varnel"},
    {"hostedHome", u"Home", u"ホーム", u"Главная", u"首页"},
    {"hostedDesktopOverview", u"Home", u"ホーム", u"Главная", u"首页"},
    {"hostedNewTicket", u"Submit new ticket", u"新しいチケットを送信", u"Создать обращение",
     u"提交新工单"},
    {"hostedSubmitNewTicket", u"Submit new ticket", u"新しいチケットを送信", u"Создать обращение",
     u"提交新工单"},
    {"entries", u" entries", u" 件", u" записей", u" 个条目"},
};

TEST(Catalogues, KeepTheTextsWhoseFormIsFixed) {
    for (const FixedText& row : kFixedTexts) {
        EXPECT_EQ(textOf(messagesEn(), row.key), qs(row.en)) << row.key;
        EXPECT_EQ(textOf(messagesJa(), row.key), qs(row.ja)) << row.key;
        EXPECT_EQ(textOf(messagesRu(), row.key), qs(row.ru)) << row.key;
        EXPECT_EQ(textOf(messagesZhCn(), row.key), qs(row.zh)) << row.key;
    }
}

TEST(Catalogues, EnglishTextsKeepTheirCaseAndSpacing) {
    // The comparison is exact: hours begins with a small letter and Seconds with a capital, and
    // themeDesc has no space after its comma. Normalising one of these in the catalogue makes this
    // fail until the row is changed too.
    const std::pair<const char*, const char16_t*> rows[] = {
        {"none", u"none"},
        {"specialRules", u"special rules"},
        {"tunDesc", u"only effective in administrator mode"},
        {"hours", u"hours"},
        {"seconds", u"Seconds"},
        {"undo", u"undo"},
        {"redo", u"redo"},
        {"themeDesc", u"Set dark mode,adjust the color"},
        {"externalControllerDesc",
         u"Once enabled, the Clash kernel can be controlled on port 9090"},
        {"autoLaunchDesc", u"Auto launch with the system"},
    };
    for (const auto& [key, text] : rows) {
        EXPECT_EQ(textOf(messagesEn(), key), qs(text)) << key;
    }
}

// The keys whose translation may equal the English text: the ones kept in English on purpose
// and those made only of names, protocols and technical tokens.
const QSet<QString>& sameAsEnglishAllowed(const QString& language) {
    // A key in the set of a language need not differ from English nor contain the language's own
    // script, and in Japanese and Chinese its Latin words go unchecked. Nothing forces such a text
    // to be English. Callers get references, which stay valid because the sets are static.
    static const QSet<QString> keptInEnglish{"action_tun",
                                             "tun",
                                             "createProfile",
                                             "onDemand",
                                             "onDemandDesc",
                                             "excludeSsids",
                                             "excludeSsidsDesc",
                                             "prerequisites",
                                             "ssidsEmpty",
                                             "batteryOptimizationDesc",
                                             "ignoreBatteryOptimization",
                                             "locationPermission",
                                             "locationPermissionDesc",
                                             "locationPermissionRequired",
                                             "ruleActionGeositeDesc",
                                             "url",
                                             "ipcidr",
                                             "locationPermissionGuide",
                                             "hostedPlanSpeed"};
    // Japanese and Chinese write data sizes with the international symbols; Russian has its own.
    static const QSet<QString> byteUnits{"byteUnit", "kilobyteUnit", "megabyteUnit", "gigabyteUnit",
                                         "terabyteUnit"};
    static const QSet<QString> ja = keptInEnglish + byteUnits;
    static const QSet<QString> ru = keptInEnglish + QSet<QString>{"logcat", "userAgent"};
    // Chinese does not start from keptInEnglish, because it has its own text for keys such as
    // createProfile (创建配置) and tun (虚拟网卡); an English text left there has to fail.
    static const QSet<QString> zh = QSet<QString>{"url", "fallback", "hostedPlanSpeed"} + byteUnits;
    if (language == QLatin1String("ru")) {
        return ru;
    }
    // Any name other than ru and zh_CN gets the Japanese set. Neither caller asks for English.
    return language == QLatin1String("zh_CN") ? zh : ja;
}

// Every form of an entry, plural forms included.
QStringList formsOf(const MessageEntry& entry) {
    QStringList forms;
    for (const char16_t* form :
         {entry.other, entry.zero, entry.one, entry.two, entry.few, entry.many}) {
        // A form that the entry lacks is a null pointer. Converted, it would turn up as an empty
        // text, which the check for empty translations refuses.
        if (form) {
            forms << QString::fromUtf16(form);
        }
    }
    return forms;
}

TEST(Catalogues, TranslationsAreNeitherEnglishLeftoversNorPlaceholders) {
    // Latin words that a translation may carry: brands, protocols and configuration names.
    static const QRegularExpression allowedLatin(QStringLiteral(
        "^(Lumeri|Varnel|Clash|TUN|IPv6|IP|LAN|UDP|TCP|HTTP|HTTPS|SOCKS|SOCKS5|DNS|DoH|DOH|URL|"
        "Geo|GeoIP|Geosite|ASN|CIDR|IPCIDR|SUB_RULE|AND|OR|NOT|DSCP|Linux|Android|Windows|"
        "Microsoft|Edge|WebView2|Runtime|WebDAV|Firebase|Crashlytics|UWP|VPN|VpnService|Wi|Fi|"
        "WIFI|SSID|SSIDs|QR|API|GB|MB|Mbps|ID|USER|Fake|Fakeip|Fallback|Redir|TProxy|tproxy|hosts|"
        "rule|providers|proxy|server|nameserver|ws|tcp|socks|http|VMess|Shadowsocks|Trojan|"
        "VLESS|Hysteria2|TUIC|WireGuard|Reality|ShadowTLS|TLS|Logcat|User|Agent|keep|alive|"
        "loopback|Wayland|X11|UID|SDK|IDFA|IDFV|JSON|Crisp|"
        "Mbps|CIDR6|IP-CIDR6|Runtime|Ipcidr)$"));
    // A hyphen ends a word, so Wi-Fi is looked up as Wi and Fi, and User-Agent as User and Agent;
    // that is why the halves stand in the list. Digits may follow the first letter, which keeps
    // IPv6 whole. The list is anchored at both ends and respects case, so a listed name inside a
    // longer word does not count.
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z][A-Za-z0-9_]*"));
    // The placeholders in use, %1 and %n, pass. Refused are %2 to %9, empty or named braces, a
    // dollar sign before a digit and an opening angle bracket before a small letter.
    static const QRegularExpression placeholderish(
        QStringLiteral("TODO|FIXME|TBD|XXX|\\?\\?\\?|<[a-z]|\\{\\w*\\}|%[2-9]|\\$\\d"));
    for (const Language& language : kLanguages) {
        if (QLatin1String(language.name) == QLatin1String("en")) {
            continue;
        }
        const MessageLookup& catalogue = language.catalogue();
        for (const MessageEntry& entry : catalogue.entries()) {
            const QString key = keyText(entry.key);
            const MessageEntry* english = messagesEn().find(key);
            // This has to be the ASSERT form, which leaves the test at once, because english is
            // dereferenced further down.
            ASSERT_NE(english, nullptr);
            const QStringList forms = formsOf(entry);
            for (const QString& form : forms) {
                EXPECT_FALSE(placeholderish.match(form).hasMatch())
                    << language.name << " " << key.toStdString();
                EXPECT_EQ(form.trimmed().isEmpty(), false)
                    << language.name << " " << key.toStdString();
            }
            // Placed after the loop over the forms, so exempt keys are still checked for
            // placeholders and emptiness. What they skip is the comparison with English and the
            // check of Latin words.
            if (sameAsEnglishAllowed(QLatin1String(language.name)).contains(key)) {
                continue;
            }
            EXPECT_NE(QString::fromUtf16(entry.other), QString::fromUtf16(english->other))
                << language.name << " " << key.toStdString() << " is the English text";
            if (QLatin1String(language.name) == QLatin1String("ru")) {
                continue; // Russian shares the Latin product and protocol names unchecked below
            }
            // Japanese and Chinese texts carry Latin letters only in names and technical terms.
            for (QString form : forms) {
                // Each form is taken by value because it is edited here. With %n left in, as in
                // %n日前, the n would be read as a Latin word of its own and refused.
                form.remove(QLatin1String("%n")).remove(QLatin1String("%1"));
                auto words = latinWord.globalMatch(form);
                while (words.hasNext()) {
                    const QString word = words.next().captured();
                    EXPECT_TRUE(allowedLatin.match(word).hasMatch())
                        << language.name << " " << key.toStdString() << ": \"" << word.toStdString()
                        << "\" in " << form.toStdString();
                }
            }
        }
    }
}

TEST(Catalogues, TranslationsAreWrittenInTheirOwnScript) {
    // Each translation uses its language's script (a pasted text of another language shows up
    // here), unless it is one of the texts kept in Latin letters.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    // The range covers hiragana and katakana but also the middle dot ・ (U+30FB). A Chinese text
    // with that dot therefore counts as carrying kana and fails; the Chinese texts above use ·
    // instead.
    static const QRegularExpression kana(QStringLiteral("[\\x{3040}-\\x{30FF}]"));
    static const QRegularExpression han(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"));
    struct Script {
        const Language& language;
        const QRegularExpression& required;     // one of these must appear (kana or Han for ja)
        const QRegularExpression* alsoAccepted; // or one of these
        std::vector<const QRegularExpression*> forbidden;
    };
    // Japanese may pass on Han alone, since a text such as 英語 has no kana, and for the same reason
    // Han is not forbidden to it. In Chinese, kana is what gives away a pasted Japanese text.
    // Russian has a single script and no alternative.
    const Script scripts[] = {
        {kLanguages[1], kana, &han, {&cyrillic}},
        {kLanguages[2], cyrillic, nullptr, {&kana, &han}},
        {kLanguages[3], han, nullptr, {&kana, &cyrillic}},
    };
    // Texts made only of technical words, which no language translates.
    static const QSet<QString> technical{"IP CIDR", "%1 Mbps"};
    for (const Script& script : scripts) {
        const QString name = QLatin1String(script.language.name);
        for (const MessageEntry& entry : script.language.catalogue().entries()) {
            const QString key = keyText(entry.key);
            for (const QString& form : formsOf(entry)) {
                // Tested before the exemption below, so even a text kept in English may not carry
                // a forbidden script.
                for (const QRegularExpression* other : script.forbidden) {
                    EXPECT_FALSE(other->match(form).hasMatch())
                        << name.toStdString() << " " << key.toStdString() << ": "
                        << form.toStdString();
                }
                if (sameAsEnglishAllowed(name).contains(key) || technical.contains(form)) {
                    continue;
                }
                // One character is enough: the Japanese text TUN | ポート | IPv6 | LAN | 遅延 passes
                // although three of its five parts are Latin.
                const bool written =
                    script.required.match(form).hasMatch() ||
                    (script.alsoAccepted && script.alsoAccepted->match(form).hasMatch());
                EXPECT_TRUE(written)
                    << name.toStdString() << " " << key.toStdString() << ": " << form.toStdString();
            }
        }
    }
}

TEST(Catalogues, OnlyTheDataCollectionNoticeBreaksLinesAndEveryLanguageKeepsBoth) {
    for (const Language& language : kLanguages) {
        for (const MessageEntry& entry : language.catalogue().entries()) {
            const QString text = QString::fromUtf16(entry.other);
            const QString key = keyText(entry.key);
            // Two keys have line breaks, 2 and 4 of them; every other text must have none. The
            // numbers hold for English and the translations alike, so splitting a paragraph means
            // doing it in all four languages and changing the number here.
            const int wanted = key == QLatin1String("dataCollectionContent")     ? 2
                               : key == QLatin1String("locationPermissionGuide") ? 4
                                                                                 : 0;
            EXPECT_EQ(text.count(QLatin1Char('\n')), wanted)
                << language.name << " " << key.toStdString();
        }
    }
}

TEST(Catalogues, TrailingEllipsesAreThreeFullStopsInEveryLanguage) {
    for (const MessageEntry& entry : messagesEn().entries()) {
        const QString key = keyText(entry.key);
        if (!QString::fromUtf16(entry.other).endsWith(QLatin1String("..."))) {
            continue;
        }
        // English is included, which is what refuses a fourth full stop there. In a translation
        // the single character … fails too, as it is not three full stops.
        for (const Language& language : kLanguages) {
            const QString text = textOf(language.catalogue(), key.toLatin1().constData());
            EXPECT_TRUE(text.endsWith(QLatin1String("...")) &&
                        !text.endsWith(QLatin1String("....")))
                << language.name << " " << key.toStdString();
        }
    }
}

} // namespace
} // namespace app::intl
