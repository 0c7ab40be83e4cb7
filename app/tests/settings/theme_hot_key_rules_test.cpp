// The theme page's grid, colour list and text scale, and the hotkey page's labels and checks.

#include "settings/hot_key_rules.h"
#include "settings/theme_rules.h"

#include "l10n/app_localizations.h"
#include "models/hid_usage.h"

#include <gtest/gtest.h>

namespace app::settings {
namespace {

TEST(ThemeRules, TheGridHasAtLeastThreeColumnsOfSquareTiles) {
    struct Case {
        double width;
        int columns;
        double tile;
    };
    // Tiles share what the 16 wide gaps leave: tile = (width - 16 * (columns - 1)) / columns. For
    // 300 that is (300 - 48) / 4 = 63 and for 200 it is (200 - 32) / 3 = 56. Width 96 shows the
    // minimum of three columns holding even when the tiles shrink to about 21.
    const Case cases[] = {
        {300, 4, 63}, {200, 3, 56}, {96, 3, (96 - 32) / 3.0}, {961, 11, (961 - 160) / 11.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(themeGridColumns(c.width), c.columns) << c.width;
        // The thirds and elevenths have no exact double, so the comparison allows for the last
        // bits.
        EXPECT_DOUBLE_EQ(themeTileSize(c.width), c.tile) << c.width;
    }
}

TEST(ThemeRules, DeletingTheSelectedColourSelectsTheDefaultOrNone) {
    ThemeProps theme;
    // The cases below start from the default colour being selected. If the defaults changed, they
    // would test something else, so the case stops here.
    ASSERT_EQ(theme.primaryColor, kDefaultPrimaryColor);
    EXPECT_TRUE(themeColorsAtDefaults(theme));
    // The selected default itself: none is left selected.
    ThemeProps gone = deleteThemeColor(theme, kDefaultPrimaryColor);
    EXPECT_EQ(gone.primaryColor, std::nullopt);
    // One entry goes and the others stay, whatever happens to the selection.
    EXPECT_EQ(gone.primaryColors.size(), theme.primaryColors.size() - 1);
    // Another selected colour gives way to the default, which is still listed.
    theme.primaryColor = 0xFFE11D48;
    EXPECT_EQ(deleteThemeColor(theme, 0xFFE11D48).primaryColor, kDefaultPrimaryColor);
    // An unselected colour leaves the selection.
    EXPECT_EQ(deleteThemeColor(theme, 0xFF006DCF).primaryColor, 0xFFE11D48);

    // Deleted and added again, the default colour comes last: no longer the default list.
    ThemeProps readded =
        *addThemeColor(deleteThemeColor(ThemeProps{}, kDefaultPrimaryColor), kDefaultPrimaryColor);
    // Adding appends, so the list now holds the same colours as the default one in another order.
    EXPECT_EQ(readded.primaryColors.back(), kDefaultPrimaryColor);
    // The default is selected again so that the order of the list is what makes the next check
    // fail.
    readded.primaryColor = kDefaultPrimaryColor;
    EXPECT_FALSE(themeColorsAtDefaults(readded));
    // A colour already in the list is not added twice: the result is empty instead of an unchanged
    // copy.
    EXPECT_FALSE(addThemeColor(readded, 0xFF006DCF).has_value());

    ThemeProps changed = readded;
    // Settings outside the colour list are moved off their defaults, to show that the reset keeps
    // the theme mode and the pure black switch.
    changed.themeMode = ThemeMode::dark;
    changed.pureBlack = true;
    changed.schemeVariant = SchemeVariant::vibrant;
    const ThemeProps reset = resetThemeColors(changed);
    EXPECT_TRUE(themeColorsAtDefaults(reset));
    EXPECT_EQ(reset.themeMode, ThemeMode::dark);
    EXPECT_TRUE(reset.pureBlack);
}

TEST(ThemeRules, TheTextScaleReadsAsAWholePercentage) {
    EXPECT_EQ(textScalePercent(0.8), "80%");
    EXPECT_EQ(textScalePercent(1.0), "100%");
    EXPECT_EQ(textScalePercent(1.4), "140%");
    // 1.234 is 123.4 percent, and the fraction is not shown.
    EXPECT_EQ(textScalePercent(1.234), "123%");
}

// The label of an unset hotkey is a translated text, so English is loaded before each case.
class HotKeyRules : public ::testing::Test {
protected:
    HotKeyRules() { AppLocalizations::load(Locale(QStringLiteral("en"))); }
    // A key of nullopt stands for a binding that has no key.
    static HotKeyAction binding(HotAction action, std::optional<int64_t> key,
                                OrderedSet<KeyboardModifier> modifiers) {
        return HotKeyAction{action, key, std::move(modifiers)};
    }
};

TEST_F(HotKeyRules, LabelsNameTheModifiersFirstKeysThenTheKey) {
    // HID usages number the letters in alphabetical order, so K lies 10 after A.
    const int64_t k = hid::kKeyA + ('K' - 'A');
    // Modifiers are joined by spaces, and a plus sign stands before the key. Without modifiers the
    // plus goes too.
    EXPECT_EQ(hotKeyLabel(binding(HotAction::start, k,
                                  {KeyboardModifier::control, KeyboardModifier::shift})),
              "CTRL SHIFT+K");
    EXPECT_EQ(hotKeyLabel(binding(HotAction::start, k, {})), "K");
    EXPECT_EQ(hotKeyLabel(binding(HotAction::start, std::nullopt, {})), "No HotKey");
    // F13 is a key the label table has no name for. The modifiers are still written and the key
    // reads "Unknown".
    EXPECT_EQ(hotKeyLabel(binding(HotAction::view, hid::kF13, {KeyboardModifier::alt})),
              "ALT+Unknown");
}

TEST_F(HotKeyRules, IncompleteAndConflictingCombinationsAreRefused) {
    const int64_t k = hid::kKeyA + ('K' - 'A');
    // CTRL SHIFT+K, held by the start action, is the combination the checks below run into.
    const std::vector<HotKeyAction> stored{
        binding(HotAction::start, k, {KeyboardModifier::control, KeyboardModifier::shift})};
    // A complete combination needs both a key and a modifier. K alone and CTRL alone are refused
    // as incomplete, though K is also part of a stored binding.
    EXPECT_EQ(checkHotKey(stored, binding(HotAction::view, k, {})), HotKeyCheck::incomplete);
    EXPECT_EQ(
        checkHotKey(stored, binding(HotAction::view, std::nullopt, {KeyboardModifier::control})),
        HotKeyCheck::incomplete);
    // The same set in another order, for another action or for the action's own entry.
    EXPECT_EQ(checkHotKey(stored, binding(HotAction::view, k,
                                          {KeyboardModifier::shift, KeyboardModifier::control})),
              HotKeyCheck::conflict);
    EXPECT_EQ(checkHotKey(stored, stored.front()), HotKeyCheck::conflict);
    // The whole set of modifiers is compared: CTRL+K is free although CTRL SHIFT+K is taken.
    EXPECT_EQ(checkHotKey(stored, binding(HotAction::view, k, {KeyboardModifier::control})),
              HotKeyCheck::ok);
}

TEST_F(HotKeyRules, StoringReplacesTheActionsEntryOrAppends) {
    std::vector<HotKeyAction> stored{
        binding(HotAction::start, hid::kKeyA, {KeyboardModifier::alt})};
    // The tun action has no entry yet, so one is appended. Storing does not ask for a complete
    // combination: a binding without key or modifiers is kept and reads as unset.
    stored = storeHotKey(stored, binding(HotAction::tun, std::nullopt, {}));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(hotKeyLabel(stored[1]), "No HotKey");
    // The start action already has an entry, so it is replaced where it stands: the size stays 2
    // and index 0 now reads WIN+Z.
    stored = storeHotKey(stored, binding(HotAction::start, hid::kKeyZ, {KeyboardModifier::meta}));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(hotKeyLabel(stored[0]), "WIN+Z");
}

} // namespace
} // namespace app::settings
