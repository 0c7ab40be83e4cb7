/*
 * Compares the colours and border width that a card gets with a table of expected values, one row
 * for each tested combination of look, type and state. A row holds the state to pass in and small
 * functions that pick the expected colours from a scheme, so one table serves the light and the
 * dark scheme. The table test chooses the scheme by the row's dark flag, calls commonCardColors()
 * and compares the four results. Icon colours and the corner radius are not in the table and have
 * a test of their own.
 */
#include "kit/card_style.h"
#include "kit/colors.h"
#include "theme/dynamic_scheme.h"

#include <gtest/gtest.h>

namespace app::kit {
namespace {

// One light and one dark scheme from the same seed and variant. Both are generated whenever a
// Schemes object is made, so each test makes one and uses it for all its checks.
struct Schemes {
    ColorScheme light = generateColorScheme(0xFF16A34A, SchemeVariant::content, Brightness::light);
    ColorScheme dark = generateColorScheme(0xFF16A34A, SchemeVariant::content, Brightness::dark);
};

struct CardCase {
    const char* name;
    // Passed unchanged to commonCardColors(). Its dark flag also selects the scheme for the
    // expected colours, so the two cannot disagree.
    CardState state;
    // Expected colours as functions of the scheme, so that the table reads like the design.
    uint32_t (*background)(const ColorScheme&);
    // A plain function pointer, so the lambdas in the table must not capture anything; what they
    // need comes from the scheme or from constants.
    uint32_t (*border)(const ColorScheme&);
    // Zero goes together with a fully transparent border colour, 0u.
    double borderWidth;
    // Error comes before selection here, and the disabled rows expect onSurface at alpha 97.
    uint32_t (*foreground)(const ColorScheme&);
};

// Opaque white, alpha in the top byte; rows of the mobile look use it as it is or thinned by
// withOpacity().
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The flags after the type are, in order: mobile look, selected, error, hovered, enabled, dark. So
// {plain, false, true, true, true, true, false} is a desktop card that is selected, in error,
// hovered and enabled. Some rows set a flag to show that it has no effect: the disabled plain card
// is hovered and keeps the idle border, and the idle filled card is hovered and has none. In the
// mobile look the border widens with the state: 1.2 at rest, 1.3 for an error, 1.5 when selected
// and 1.6 for both.
const CardCase kCases[] = {
    // Desktop look.
    {"plain idle",
     {CardType::plain, false, false, false, false, true, false},
     [](const ColorScheme& c) { return c.surfaceContainerLow; },
     [](const ColorScheme& c) { return c.surfaceContainerHighest; },
     1,
     [](const ColorScheme& c) { return c.onSurfaceVariant; }},
    {"plain hovered",
     {CardType::plain, false, false, false, true, true, false},
     [](const ColorScheme& c) { return c.surfaceContainerLow; },
     [](const ColorScheme& c) { return withAlpha(c.primary, 153); },
     1,
     [](const ColorScheme& c) { return c.onSurfaceVariant; }},
    {"plain selected",
     {CardType::plain, false, true, false, false, true, false},
     [](const ColorScheme& c) { return c.secondaryContainer; },
     [](const ColorScheme& c) { return c.primary; },
     1,
     [](const ColorScheme& c) { return c.onSecondaryContainer; }},
    {"plain error selected active",
     {CardType::plain, false, true, true, true, true, false},
     [](const ColorScheme& c) { return c.secondaryContainer; },
     [](const ColorScheme& c) { return opacity80(c.error); },
     1,
     [](const ColorScheme& c) { return c.error; }},
    {"plain error idle",
     {CardType::plain, false, false, true, false, true, false},
     [](const ColorScheme& c) { return c.surfaceContainerLow; },
     [](const ColorScheme& c) { return opacity30(c.error); },
     1,
     [](const ColorScheme& c) { return c.error; }},
    {"plain disabled: no fill",
     {CardType::plain, false, false, false, true, false, false},
     [](const ColorScheme&) { return 0u; },
     [](const ColorScheme& c) { return c.surfaceContainerHighest; },
     1,
     [](const ColorScheme& c) { return withAlpha(c.onSurface, 97); }},
    {"filled idle: no border",
     {CardType::filled, false, false, false, true, true, false},
     [](const ColorScheme& c) { return c.surfaceContainerHigh; },
     [](const ColorScheme&) { return 0u; },
     0,
     [](const ColorScheme& c) { return c.onSurfaceVariant; }},
    {"filled selected",
     {CardType::filled, false, true, false, false, true, false},
     [](const ColorScheme& c) { return opacity80(c.secondaryContainer); },
     [](const ColorScheme&) { return 0u; },
     0,
     [](const ColorScheme& c) { return c.onSecondaryContainer; }},
    {"filled error",
     {CardType::filled, false, false, true, false, true, false},
     [](const ColorScheme& c) { return c.surfaceContainerHigh; },
     [](const ColorScheme& c) { return c.error; },
     1,
     [](const ColorScheme& c) { return c.error; }},
    {"filled disabled keeps its fill",
     {CardType::filled, false, false, false, false, false, false},
     [](const ColorScheme& c) { return c.surfaceContainerHigh; },
     [](const ColorScheme&) { return 0u; },
     0,
     [](const ColorScheme& c) { return withAlpha(c.onSurface, 97); }},
    // Mobile look, light.
    {"mobile plain idle",
     {CardType::plain, true, false, false, false, true, false},
     [](const ColorScheme&) { return withOpacity(kWhite, 0.62); },
     [](const ColorScheme&) { return withOpacity(kWhite, 0.86); },
     1.2,
     [](const ColorScheme& c) { return c.onSurfaceVariant; }},
    {"mobile filled hovered",
     {CardType::filled, true, false, false, true, true, false},
     [](const ColorScheme&) { return withOpacity(kWhite, 0.72); },
     [](const ColorScheme&) { return kWhite; },
     1.2,
     [](const ColorScheme& c) { return c.onSurfaceVariant; }},
    {"mobile selected",
     {CardType::plain, true, true, false, false, true, false},
     [](const ColorScheme& c) { return withOpacity(c.secondaryContainer, 0.82); },
     [](const ColorScheme& c) { return withOpacity(c.primary, 0.9); },
     1.5,
     [](const ColorScheme& c) { return c.onSecondaryContainer; }},
    {"mobile error selected",
     {CardType::filled, true, true, true, false, true, false},
     [](const ColorScheme& c) { return withOpacity(c.errorContainer, 0.76); },
     [](const ColorScheme& c) { return c.error; },
     1.6,
     [](const ColorScheme& c) { return c.error; }},
    {"mobile error idle",
     {CardType::plain, true, false, true, false, true, false},
     [](const ColorScheme& c) { return withOpacity(c.errorContainer, 0.52); },
     [](const ColorScheme& c) { return withOpacity(c.error, 0.78); },
     1.3,
     [](const ColorScheme& c) { return c.error; }},
    {"mobile disabled keeps its fill",
     {CardType::plain, true, false, false, true, false, false},
     [](const ColorScheme&) { return withOpacity(kWhite, 0.62); },
     [](const ColorScheme&) { return withOpacity(kWhite, 0.86); },
     1.2,
     [](const ColorScheme& c) { return withAlpha(c.onSurface, 97); }},
    // Mobile look, dark.
    {"mobile dark plain idle",
     {CardType::plain, true, false, false, false, true, true},
     [](const ColorScheme&) { return withOpacity(0xFF10243Au, 0.68); },
     [](const ColorScheme&) { return withOpacity(kWhite, 0.16); },
     1.2,
     [](const ColorScheme& c) { return c.onSurfaceVariant; }},
    {"mobile dark filled hovered",
     {CardType::filled, true, false, false, true, true, true},
     [](const ColorScheme&) { return withOpacity(0xFF10243Au, 0.78); },
     [](const ColorScheme&) { return withOpacity(kWhite, 0.24); },
     1.2,
     [](const ColorScheme& c) { return c.onSurfaceVariant; }},
    {"mobile dark selected",
     {CardType::plain, true, true, false, true, true, true},
     [](const ColorScheme& c) { return withOpacity(c.secondaryContainer, 0.68); },
     [](const ColorScheme& c) { return c.primary; },
     1.5,
     [](const ColorScheme& c) { return c.onSecondaryContainer; }},
    {"mobile dark error",
     {CardType::plain, true, false, true, false, true, true},
     [](const ColorScheme& c) { return withOpacity(c.errorContainer, 0.34); },
     [](const ColorScheme& c) { return withOpacity(c.error, 0.78); },
     1.3,
     [](const ColorScheme& c) { return c.error; }},
};

TEST(CommonCardColors, EveryStateInBothLooksAndThemes) {
    const Schemes schemes;
    for (const CardCase& c : kCases) {
        // The expected functions have to get the same scheme as the tested call, or the colours
        // would come from different palettes.
        const ColorScheme& scheme = c.state.dark ? schemes.dark : schemes.light;
        const CardColors colors = commonCardColors(c.state, scheme);
        EXPECT_EQ(colors.background, c.background(scheme)) << c.name;
        EXPECT_EQ(colors.border, c.border(scheme)) << c.name;
        // Widths such as 1.2 have no exact binary form, so they are compared within a few units in
        // the last place.
        EXPECT_DOUBLE_EQ(colors.borderWidth, c.borderWidth) << c.name;
        EXPECT_EQ(colors.foreground, c.foreground(scheme)) << c.name;
    }
}

TEST(CommonCardColors, IconsAreErrorOrPrimaryAndRadiusFollowsTheLook) {
    const Schemes schemes;
    const ColorScheme& c = schemes.light;
    // Flags left out take the defaults of CardState. The first card is a selected desktop one, the
    // second a mobile one in error; both use the light scheme.
    EXPECT_EQ(commonCardColors({CardType::plain, false, true}, c).icon, c.primary);
    EXPECT_EQ(commonCardColors({CardType::plain, true, false, true}, c).icon, c.error);
    EXPECT_EQ(defaultCardRadius(true), 28);
    EXPECT_EQ(defaultCardRadius(false), 14);
}

} // namespace
} // namespace app::kit
