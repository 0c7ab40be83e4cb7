/*
 * Checks how a Config is read from JSON, written back, compared and printed. The readConfig helper
 * parses text and runs the plain record reader, while Config::realFromJson is the entry that also
 * takes a null document. The tests separate sections that recover from bad content by falling back
 * to defaults from sections whose errors fail the whole document with a path in the message. They
 * also follow the WebDAV password through reading, writing and diagnostic text. Each test builds
 * its own values, so they share no state and need no order.
 */
#include "models/config.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

Config readConfig(const char* json) {
    return recordFromJson<Config>(Json::parse(json));
}

TEST(Config, NoStoredDocumentGivesTheDefaults) {
    // A default-constructed Json is null, not an empty object. It has to give the same Config as
    // "{}", in which each section is missing.
    const Config config = Config::realFromJson(Json());
    EXPECT_EQ(config, readConfig("{}"));
    EXPECT_EQ(config.currentProfileId, std::nullopt);
    EXPECT_FALSE(config.overrideDns);
    EXPECT_TRUE(config.hotKeyActions.empty());
    // This colour belongs to a theme section that is absent as a whole. A section that is present
    // but leaves out primaryColor reads as no colour, which the recovery test further down relies
    // on.
    EXPECT_EQ(config.themeProps.primaryColor, 0xFF16A34A);
    EXPECT_EQ(config.themeProps.primaryColors.size(), 13u);
    EXPECT_EQ(config.themeProps.primaryColors.front(), 4278218191);
    EXPECT_EQ(config.themeProps.textScale, (TextScale{false, 1.0}));
    EXPECT_EQ(config.windowProps, (WindowProps{0, 0, std::nullopt, std::nullopt}));
    EXPECT_EQ(config.davProps, std::nullopt);
    EXPECT_TRUE(config.excludeSSIDs.isEmpty());
    EXPECT_EQ(config.patchClashConfig, PatchClashConfig{});
    EXPECT_EQ(config.appSettingProps.dashboardWidgets, defaultDashboardWidgets());
    const Json written = toJson(config);
    // Unset optionals are written as nulls, so the round trip below also shows that the reader
    // takes null for "not set".
    EXPECT_TRUE(written["davProps"].is_null());
    EXPECT_TRUE(written["currentProfileId"].is_null());
    EXPECT_EQ(recordFromJson<Config>(written), config);
}

TEST(Config, DefaultBypassListCoversOnlyPrivateRanges) {
    const QStringList bypass = NetworkProps{}.bypassDomain;
    for (int second = 16; second <= 31; ++second) {
        EXPECT_TRUE(bypass.contains(QStringLiteral("172.%1.*").arg(second))) << second;
    }
    for (const QString& pattern : bypass) {
        EXPECT_FALSE(pattern.startsWith(u"172.") && !pattern.endsWith(u".*"))
            << pattern.toStdString();
    }
    for (const char* expected : {"localhost", "*.local", "127.*", "10.*", "192.168.*"}) {
        EXPECT_TRUE(bypass.contains(QString::fromUtf8(expected))) << expected;
    }
}

TEST(Config, ApplicationSettingsAndThemeRecoverAsAWhole) {
    // One value of the wrong type costs the whole section: autoLaunch is valid here but is lost
    // along with autoRun. The damage stops at the section, so overrideDns beside it survives.
    const Config badSwitch =
        readConfig(R"({"appSettingProps": {"autoRun": "yes", "autoLaunch": true},
                                      "overrideDns": true})");
    EXPECT_EQ(badSwitch.appSettingProps, AppSettingProps{});
    EXPECT_TRUE(badSwitch.overrideDns);

    // An unknown card name is milder than a wrong type. The card list alone returns to its
    // defaults, dropping the valid networkSpeed too, and autoRun keeps its value.
    const Config badCard = readConfig(
        R"({"appSettingProps": {"dashboardWidgets": ["networkSpeed", "clock"], "autoRun": true}})");
    EXPECT_EQ(badCard.appSettingProps.dashboardWidgets, defaultDashboardWidgets());
    EXPECT_TRUE(badCard.appSettingProps.autoRun);

    // An empty list counts as a choice of no cards and is not replaced by the defaults.
    EXPECT_TRUE(readConfig(R"({"appSettingProps": {"dashboardWidgets": []}})")
                    .appSettingProps.dashboardWidgets.empty());
    // Repeated cards are kept as given; the list is not treated as a set.
    EXPECT_EQ(
        readConfig(R"({"appSettingProps": {"dashboardWidgets": ["tunButton", "tunButton"]}})")
            .appSettingProps.dashboardWidgets,
        (std::vector<DashboardWidget>{DashboardWidget::tunButton, DashboardWidget::tunButton}));
    // A card list that is no list fails the section, which then falls back as a whole.
    EXPECT_EQ(
        readConfig(R"({"appSettingProps": {"dashboardWidgets": "tunButton", "autoRun": true}})")
            .appSettingProps,
        AppSettingProps{});

    // A partial section fills its gaps field by field, so naming the mode alone leaves the other
    // fields at their own defaults.
    const ThemeProps dark = readConfig(R"({"themeProps": {"themeMode": "dark"}})").themeProps;
    EXPECT_EQ(dark.themeMode, ThemeMode::dark);
    EXPECT_EQ(dark.primaryColor, std::nullopt);
    EXPECT_EQ(dark.primaryColors, defaultPrimaryColors());
    EXPECT_EQ(dark.schemeVariant, SchemeVariant::content);
    EXPECT_FALSE(dark.pureBlack);
    EXPECT_EQ(dark.textScale, TextScale{});
    EXPECT_EQ(readConfig(R"({"themeProps": {"themeMode": "dim"}})").themeProps, ThemeProps{});
    // Fractions are cut, not rounded: 4278218191.7 becomes 4278218191. The value is above the
    // 32-bit signed range, hence the int64_t elements.
    EXPECT_EQ(
        readConfig(R"({"themeProps": {"primaryColors": [4278218191.7]}})").themeProps.primaryColors,
        (std::vector<int64_t>{4278218191}));
}

TEST(Config, StrictSectionsFailTheWholeDocument) {
    // Each row pairs a document with the exact message expected. Paths join keys with dots and
    // give list positions in brackets, counted from zero. The first two rows mark the limit of
    // recovery: a theme or application section that is no object at all fails, although bad
    // content inside one is forgiven.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"themeProps": 5})", "themeProps: expected object, got number"},
        {R"({"appSettingProps": []})", "appSettingProps: expected object, got array"},
        {R"({"networkProps": {"routeMode": "auto"}})",
         "networkProps.routeMode: unknown value \"auto\" (supported: \"bypassPrivate\", "
         "\"config\")"},
        {R"({"hotKeyActions": [{"key": 4}]})", "hotKeyActions[0].action: missing required value"},
        {R"({"hotKeyActions": [{"action": "stop"}]})",
         "hotKeyActions[0].action: unknown value \"stop\" (supported: \"start\", \"view\", "
         "\"mode\", \"proxy\", \"tun\")"},
        {R"({"davProps": {"uri": "https://d", "password": "p"}})",
         "davProps.user: missing required value"},
        {R"({"vpnProps": {"accessControlProps": {"sort": "size"}}})",
         "vpnProps.accessControlProps.sort: unknown value \"size\" (supported: \"none\", "
         "\"name\", \"time\")"},
        {R"({"windowProps": {"width": "800"}})", "windowProps.width: expected number, got string"},
        {R"({"excludeSSIDs": ["a", 1]})", "excludeSSIDs[1]: expected string, got number"},
        {R"({"patchClashConfig": {"dns": "x"}})",
         "patchClashConfig.dns: expected object, got string"},
        {R"({"overrideDns": 1})", "overrideDns: expected boolean, got number"},
    };
    for (const auto& [json, error] : cases) {
        EXPECT_EQ(test::errorOf([&] { readConfig(json); }), error) << json;
        // The null-tolerant entry must not hide errors in a document that exists, or a damaged
        // file would silently turn into default settings.
        EXPECT_THROW(Config::realFromJson(Json::parse(json)), JsonReadError) << json;
    }
}

TEST(Config, SmallSectionReaders) {
    const Config config = readConfig(R"({"windowProps": {"width": 800, "height": 600},
        "hotKeyActions": [{"action": "view", "modifiers": ["alt", "alt"]}],
        "davProps": {"uri": "https://d", "user": "u", "password": "p"},
        "currentProfileId": 9007199254740993})");
    EXPECT_EQ(config.windowProps.width, 800.0);
    EXPECT_EQ(config.windowProps.top, std::nullopt);
    EXPECT_EQ(config.windowProps.size(), QSizeF(800, 600));
    // A zero width discards the given height as well: the result is the default pair 680 by 580,
    // not 680 by 600.
    EXPECT_EQ((WindowProps{0, 600, {}, {}}.size()), QSizeF(680, 580));
    // Modifiers form a set, so the repeated "alt" collapses to one entry.
    EXPECT_EQ(config.hotKeyActions.at(0).modifiers.items(),
              std::vector<KeyboardModifier>{KeyboardModifier::alt});
    // The set remembers insertion order, but equality ignores it.
    EXPECT_EQ((OrderedSet<KeyboardModifier>{KeyboardModifier::shift, KeyboardModifier::alt}),
              (OrderedSet<KeyboardModifier>{KeyboardModifier::alt, KeyboardModifier::shift}));
    EXPECT_EQ(config.davProps->fileName, u"backup.zip");
    // This is 2^53 + 1, the first whole number a double cannot hold. A detour through floating
    // point would give 9007199254740992, so both the read value and the written digits are
    // compared.
    EXPECT_EQ(config.currentProfileId, 9007199254740993LL);
    EXPECT_NE(toJson(config).dump().find("9007199254740993"), std::string::npos);
}

TEST(Config, DiagnosticTextHidesTheWebDavPassword) {
    const DAVProps dav{u"https://d"_qs, u"alice"_qs, u"hunter2"_qs, u"b.zip"_qs};
    const QString text = debugString(dav);
    EXPECT_FALSE(text.contains(u"hunter2")) << text.toStdString();
    // The user name must still appear, which shows that the password is left out by itself and the
    // text is not simply blank.
    EXPECT_TRUE(text.contains(u"alice"));
    Config config;
    config.davProps = dav;
    // The same must hold when the section is printed as part of its owner.
    EXPECT_FALSE(debugString(config).contains(u"hunter2"));
}

TEST(Config, TheWebDavPasswordIsWrittenEmptyAndNeverRead) {
    // It lives in the secret store; an earlier document's password is moved there at start-up.
    const Config read =
        readConfig(R"({"davProps": {"uri": "https://d", "user": "u", "password": "hunter2"}})");
    ASSERT_TRUE(read.davProps);
    // The reader drops a password found in the document; the section itself still loads with its
    // other fields.
    EXPECT_EQ(read.davProps->password, u"");
    // Since the password is not taken from here, its absence is no error, whereas a missing user
    // is.
    EXPECT_EQ(readConfig(R"({"davProps": {"uri": "https://d", "user": "u"}})").davProps->user,
              u"u");
    Config config;
    config.davProps = DAVProps{u"https://d"_qs, u"alice"_qs, u"hunter2"_qs, u"b.zip"_qs};
    const Json written = toJson(config);
    // The key stays in the written document with an empty value. The search over the whole dump
    // below then rules out a copy under some other key.
    EXPECT_EQ(written["davProps"]["password"], "");
    EXPECT_EQ(written.dump().find("hunter2"), std::string::npos);
}

TEST(Config, EqualityIsStructural) {
    Config a;
    Config b;
    EXPECT_EQ(a, b);
    // Equal values must hash alike, or hashed lookups would miss them.
    EXPECT_EQ(hashValue(a), hashValue(b));
    b.themeProps.textScale.scale = 1.1;
    EXPECT_NE(a, b);
    // Copying a back removes the text scale difference, so the next inequality can come from the
    // hosts entry alone.
    b = a;
    b.patchClashConfig.hosts.insert(u"a.lan"_qs, u"10.0.0.2"_qs);
    EXPECT_NE(a, b);
}

} // namespace
} // namespace app
