/*
 * Checks how the seed of a colour scheme is picked: the colour handed in first, then the user's
 * unless the config is ignored, then the platform accent, and opaque green when no accent was put.
 * Because the function under test takes a Ref, it is called from a small provider inside a
 * container, with the accent supplied by an override. A second test changes the accent afterwards
 * and expects no rebuild.
 */
#include "providers/app/platform_colors.h"

#include <gtest/gtest.h>

namespace app {
namespace {

struct SeedCase {
    const char* name;
    std::optional<uint32_t> given;
    std::optional<int64_t> userColor;    // the theme's primaryColor
    std::optional<uint32_t> accentColor; // none: start-up put no platform colours
    bool ignoreConfig;
    uint32_t expected;
};

TEST(SchemeSeedColor, ChoosesGivenThenUserThenAccent) {
    // A stored colour may be negative or wider than 32 bits: 0x7FF445566 loses its top digit, and
    // -0x00BBAA9A in two's complement ends in 0xFF445566.
    const SeedCase cases[] = {
        {"given wins over the user's colour", 0xFF112233, 0xFF445566, 0xFF778899, false,
         0xFF112233},
        {"given wins with ignoreConfig", 0xFF112233, 0xFF445566, 0xFF778899, true, 0xFF112233},
        {"the user's colour without a given one", std::nullopt, 0xFF445566, 0xFF778899, false,
         0xFF445566},
        {"ignoreConfig passes over the user's colour", std::nullopt, 0xFF445566, 0xFF778899, true,
         0xFF778899},
        {"no user colour: the accent", std::nullopt, std::nullopt, 0xFF778899, false, 0xFF778899},
        {"no accent from the platform: opaque green", std::nullopt, std::nullopt, std::nullopt,
         false, 0xFF16A34A},
        {"the user's colour is its low 32 bits", std::nullopt, 0x7'FF44'5566LL, 0xFF778899, false,
         0xFF445566},
        {"a negative stored colour is its low 32 bits", std::nullopt, -0x00BB'AA9ALL, 0xFF778899,
         false, 0xFF445566},
        {"a transparent given colour is kept as it is", 0x00112233, 0xFF445566, 0xFF778899, false,
         0x00112233},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Provider<uint32_t> seed("seed", [&c](Ref& ref) {
            return schemeSeedColor(ref, c.given, c.ignoreConfig, c.userColor);
        });
        std::vector<Override> overrides;
        // Without an override the provider keeps its own initial state, which is how the green row
        // is reached.
        if (c.accentColor) {
            overrides.push_back(platformColorsProvider.overrideWithValue({*c.accentColor}));
        }
        ProviderContainer container(std::move(overrides));
        EXPECT_EQ(container.read(seed), c.expected);
    }
}

TEST(SchemeSeedColor, AccentIsReadNotWatched) {
    int builds = 0;
    const Provider<uint32_t> seed("seed", [&builds](Ref& ref) {
        ++builds;
        return schemeSeedColor(ref, std::nullopt, false, std::nullopt);
    });
    ProviderContainer container({platformColorsProvider.overrideWithValue({0xFF0000FF})});
    auto sub = container.listen(seed, [](uint32_t, uint32_t) {});
    EXPECT_EQ(container.read(seed), 0xFF0000FFu);

    // Had the seed watched the accent, this would rebuild it to 0xFFFF0000 and raise builds to 2.
    container.notifier(platformColorsProvider)->setState({0xFFFF0000});
    EXPECT_EQ(container.read(seed), 0xFF0000FFu);
    EXPECT_EQ(builds, 1);
}

} // namespace
} // namespace app
