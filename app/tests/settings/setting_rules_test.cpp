// The settings fields' checks and their messages.

#include "settings/setting_rules.h"

#include "l10n/app_localizations.h"
#include "settings/settings_actions.h"

#include <gtest/gtest.h>

namespace app::settings {
namespace {

// googletest builds a new fixture object for each TEST_F, so English is loaded again before a case
// starts. The expected messages below are English literals and depend on it.
class SettingRulesTest : public ::testing::Test {
protected:
    SettingRulesTest() { AppLocalizations::load(Locale(QStringLiteral("en"))); }
};

// The language picker names each language in its own words, whatever the current language.
TEST_F(SettingRulesTest, TheLanguagePickerNamesEachLanguageInItsOwnWords) {
    // With another language current, a label taken from the current catalogue would come out in
    // Russian. The Russian row alone could not show the difference.
    AppLocalizations::load(Locale(QStringLiteral("ru")));
    EXPECT_EQ(localeLabel(QStringLiteral("en")), QStringLiteral("English"));
    EXPECT_EQ(localeLabel(QStringLiteral("ja")), QStringLiteral("日本語"));
    EXPECT_EQ(localeLabel(QStringLiteral("ru")), QStringLiteral("Русский"));
    EXPECT_EQ(localeLabel(QStringLiteral("zh_CN")), QStringLiteral("中文简体"));
    // "Default" is a word of the current language.
    EXPECT_EQ(localeLabel(QVariant()), currentAppLocalizations().defaultText());
    // The loaded catalogue is shared by the process, so the language set above would otherwise
    // outlast this case.
    AppLocalizations::load(Locale(QStringLiteral("en")));
}

TEST_F(SettingRulesTest, TextFieldsRefuseOnlyWhatTheirRowsRefuse) {
    // One row is a check, the text typed and the message wanted. An empty message means the text
    // is accepted.
    struct Case {
        QString (*check)(const QString&, const QString&);
        QString text;
        QString message;
    };
    const Case cases[] = {
        {requiredError, QStringLiteral(" "), {}},
        {requiredError, QString(255, u'a'), {}},
        {requiredError, {}, QStringLiteral("Listen cannot be empty")},
        {integerError, QStringLiteral("0"), {}},
        {integerError, QStringLiteral("-3"), {}},
        {integerError, QStringLiteral("30"), {}},
        {integerError, QStringLiteral("1.5"), QStringLiteral("Listen must be a number")},
        {integerError, QStringLiteral("abc"), QStringLiteral("Listen must be a number")},
        {integerError, {}, QStringLiteral("Listen cannot be empty")},
        {urlError, QStringLiteral("ftp://files.example.com/x"), {}},
        {urlError, QStringLiteral("https://www.gstatic.com/generate_204"), {}},
        {urlError, QStringLiteral("www.example.com/generate_204"),
         QStringLiteral("Listen must be a url")},
        {urlError, QStringLiteral("http://"), QStringLiteral("Listen must be a url")},
        {urlError, QStringLiteral("file:///etc/passwd"), QStringLiteral("Listen must be a url")},
        {urlError, {}, QStringLiteral("Listen cannot be empty")},
    };
    for (const Case& c : cases) {
        // The field's label goes in as the second argument and comes back as the first word of the
        // message. The streamed text tells which row failed.
        EXPECT_EQ(c.check(c.text, QStringLiteral("Listen")), c.message) << c.text.toStdString();
    }
}

TEST_F(SettingRulesTest, PortsAreCheckedInOrderAndConflictsCompareNumbers) {
    // The five texts stand in the order mixed, port, socks, redir, tproxy, and the field picks the
    // one being checked against the other four.
    struct Case {
        QStringList texts;
        PortField field;
        QString message;
    };
    // Both ends belong to the range: 1024 and 49151 pass, 1023 and 49152 do not. The mixed port
    // has no unset state, so 0 is out of range for it though the other fields accept it.
    const QString range = QStringLiteral("Mixed Port must be between 1024 and 49151");
    const QString conflict = QStringLiteral("Please enter a different port");
    // Emptiness and number format are reported before range. Conflicts are found from either side,
    // and by value: "07890" and "7890" are both 7890.
    const Case cases[] = {
        {{"1024", "0", "0", "0", "0"}, PortField::mixed, {}},
        {{"49151", "0", "0", "0", "0"}, PortField::mixed, {}},
        {{"1023", "0", "0", "0", "0"}, PortField::mixed, range},
        {{"49152", "0", "0", "0", "0"}, PortField::mixed, range},
        {{"0", "0", "0", "0", "0"}, PortField::mixed, range},
        {{"", "0", "0", "0", "0"}, PortField::mixed, QStringLiteral("Mixed Port cannot be empty")},
        {{"78a", "0", "0", "0", "0"},
         PortField::mixed,
         QStringLiteral("Mixed Port must be a number")},
        // Extra ports at 0 are unset: two of them do not conflict.
        {{"7890", "0", "0", "0", "0"}, PortField::socks, {}},
        {{"7890", "7891", "7891", "0", "0"}, PortField::port, conflict},
        {{"7890", "7891", "7891", "0", "0"}, PortField::socks, conflict},
        {{"7890", "07890", "0", "0", "0"}, PortField::port, conflict},
        {{"07890", "7890", "0", "0", "0"}, PortField::mixed, conflict},
        {{"7890", "80", "0", "0", "0"},
         PortField::port,
         QStringLiteral("Port must be between 1024 and 49151")},
        {{"7890", "0", "0", "0", ""},
         PortField::tproxy,
         QStringLiteral("Tproxy Port cannot be empty")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portError(c.field, c.texts), c.message) << c.texts.join(u',').toStdString();
    }
    // The result is the index of the first field that fails, or -1 when all pass. In the second
    // call mixed and redir share 7890, and index 0 is returned because mixed is reached first. In
    // the third the empty text at index 3 is the first failure.
    EXPECT_EQ(firstInvalidPort({"7890", "0", "0", "0", "0"}), -1);
    EXPECT_EQ(firstInvalidPort({"7890", "0", "0", "7890", "0"}), 0);
    EXPECT_EQ(firstInvalidPort({"7890", "0", "0", "", "0"}), int(PortField::redir));
}

TEST_F(SettingRulesTest, SsidNamesAreComparedExactly) {
    const QStringList names{QStringLiteral("home"), QStringLiteral("office")};
    // The third argument is the name being edited, and an empty one means a name is being added.
    EXPECT_EQ(ssidError({}, names, {}), QStringLiteral("SSID cannot be empty"));
    EXPECT_EQ(ssidError(QStringLiteral("home"), names, {}),
              QStringLiteral("Current SSID already exists"));
    // Neither case nor blanks are normalised: "Home" is a different name from "home", and a single
    // space counts as a name.
    EXPECT_EQ(ssidError(QStringLiteral("Home"), names, {}), QString());
    EXPECT_EQ(ssidError(QStringLiteral(" "), names, {}), QString());
    // Editing a name to itself, or to a free one.
    EXPECT_EQ(ssidError(QStringLiteral("home"), names, QStringLiteral("home")), QString());
    // Only the edited name itself is exempt from the duplicate check. Renaming "home" to "office"
    // still meets the other entry.
    EXPECT_EQ(ssidError(QStringLiteral("office"), names, QStringLiteral("home")),
              QStringLiteral("Current SSID already exists"));
}

TEST_F(SettingRulesTest, UserAgentChoicesOpenOnTheStoredValueAndStoreTrimmedTexts) {
    struct Opening {
        QString globalUa;
        QString choice;
        QString customText;
    };
    // No stored value opens on the default choice, and a value among the presets opens on that
    // preset; both keep the remembered text "stored". A value that is no preset, such as "mine/2",
    // opens on the custom choice and shows itself instead of the remembered text.
    const Opening openings[] = {
        {{}, {}, QStringLiteral("stored")},
        {QStringLiteral("ClashforWindows/0.19.23"), QStringLiteral("ClashforWindows/0.19.23"),
         QStringLiteral("stored")},
        {QStringLiteral("mine/2"), kCustomUserAgent, QStringLiteral("mine/2")},
    };
    for (const Opening& o : openings) {
        EXPECT_EQ(userAgentChoice(o.globalUa), o.choice);
        EXPECT_EQ(userAgentCustomText(o.globalUa, QStringLiteral("stored")), o.customText);
    }
    // Default stores none; a preset leaves the remembered custom text; custom trims both.
    EXPECT_EQ(userAgentStore({}, false).globalUa, std::nullopt);
    EXPECT_EQ(userAgentStore({}, false).customUserAgent, std::nullopt);
    EXPECT_EQ(userAgentStore(QStringLiteral("clash-verge/v2.4.2"), false).customUserAgent,
              std::nullopt);
    // The trim takes the outer blanks only, so the inner space and the non-ASCII letter survive.
    const UserAgentStore custom = userAgentStore(QStringLiteral("  ua é  "), true);
    EXPECT_EQ(custom.globalUa, QStringLiteral("ua é"));
    EXPECT_EQ(custom.customUserAgent, QStringLiteral("ua é"));
    // This check looks at the trimmed text, so blanks alone count as empty here, unlike in
    // requiredError.
    EXPECT_EQ(customUserAgentError(QStringLiteral("   ")),
              QStringLiteral("User-Agent cannot be empty"));
    EXPECT_EQ(customUserAgentError(QStringLiteral(" x ")), QString());
}

} // namespace
} // namespace app::settings
