/*
 * Checks the palette's column arithmetic, tone marking and HCT colours, then how SchemeColors
 * arrives at its scheme. The first tests call plain functions and need no setup. The SchemeColors
 * tests feed in a seed, the theme's brightness and a scheme source's variant, and compare the
 * outcome with generateColorScheme called directly. Brightness and source are process-wide, so the
 * fixture puts both back after each test.
 */
#include "kit/palette.h"
#include "kit/scheme_colors.h"
#include "kit/theme.h"
#include "models/config.h"
#include "theme/dynamic_scheme.h"
#include "theme/hct.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace app::kit {
namespace {

// A gap of 8 lies between neighbours: 300 holds 7 tones because 6 gaps leave 252, or 36 each, and
// 4 swatches because 3 gaps leave 276, or 69 each. At 500 and at 1000 there are 11 tones alike, so
// there the cells grow instead of the count.
TEST(Palette, ToneGridAndPreviewColumns) {
    struct Case {
        double width;
        int tones;
        double cell;
        int swatches;
        double swatch;
    };
    // The palette dialog's 300: 7 tones of 36 and 4 swatches of 69 a row.
    for (const Case c :
         {Case{300, 7, 36, 4, 69}, Case{40, 1, 40, 1, 40},
          Case{500, 11, (500 - 80) / 11.0, 7, (500 - 48) / 7.0},
          Case{1000, 11, (1000 - 80) / 11.0, 8, (1000 - 56) / 8.0}, Case{10, 1, 10, 1, 10}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(toneColumns(c.width), c.tones);
        EXPECT_DOUBLE_EQ(toneCellSize(c.width), c.cell);
        EXPECT_EQ(previewColumns(c.width), c.swatches);
        EXPECT_DOUBLE_EQ(previewSwatchWidth(c.width), c.swatch);
    }
}

TEST(Palette, OnlyATenthToneIsMarked) {
    EXPECT_EQ(markedTone(47.6), std::nullopt);
    EXPECT_EQ(markedTone(50), 50);
    EXPECT_EQ(markedTone(49.5), 50);
    EXPECT_EQ(markedTone(0.4), 0);
    EXPECT_EQ(markedTone(100.2), 100);
    EXPECT_EQ(markedTone(54.9), std::nullopt);
}

TEST(Palette, TracksAndColoursAreHct) {
    const std::vector<uint32_t> hues = hueTrackColors();
    ASSERT_EQ(hues.size(), 37u);
    // Index 9 is hue 90: the 37 entries fit steps of 10 degrees from 0 to 360, both ends included.
    EXPECT_EQ(hues[9], solveHct(90, 100, 60));
    const std::vector<uint32_t> chromas = chromaTrackColors(145);
    ASSERT_EQ(chromas.size(), 50u);
    // From grey at chroma 0 to the most colourful at 150, all at tone 60.
    EXPECT_NEAR(Hct::fromArgb(chromas.front()).chroma, 0, 3);
    for (const uint32_t argb : chromas) {
        EXPECT_NEAR(Hct::fromArgb(argb).tone, 60, 0.6);
    }
    // sRGB cannot show every chroma at tone 60, so the end of the track is compared with its
    // middle and not with 150.
    EXPECT_GT(Hct::fromArgb(chromas.back()).chroma, Hct::fromArgb(chromas[25]).chroma);

    const QColor color = PaletteRules::color(145, 40, 50);
    EXPECT_EQ(color.alpha(), 255);
    const QVariantMap hct = PaletteRules::hct(color);
    EXPECT_NEAR(hct.value(QStringLiteral("hue")).toDouble(), 145, 1);
    EXPECT_NEAR(hct.value(QStringLiteral("chroma")).toDouble(), 40, 1);
    EXPECT_NEAR(hct.value(QStringLiteral("tone")).toDouble(), 50, 0.5);
}

// A client's schemes: the seed's scheme in a variant the test sets, and the system's colour for
// no seed.
class FakeSchemeSource final : public SchemeSource {
public:
    static constexpr uint32_t kSystemColour = 0xFF3D5AE5u;
    SchemeVariant variant = SchemeVariant::tonalSpot;

    ColorScheme scheme(Brightness brightness, std::optional<uint32_t> seed) override {
        return generateColorScheme(seed.value_or(kSystemColour), variant, brightness);
    }
    // Emits after the field is set, so that a listener asking at once gets the new variant.
    void setVariant(SchemeVariant next) {
        variant = next;
        emit schemesChanged();
    }
};

class SchemeColorsTest : public ::testing::Test {
protected:
    void SetUp() override { Theme::instance().setDark(false); }
    // Without the reset a source would outlive its test and replace the default that the test
    // without a client expects.
    void TearDown() override {
        Theme::instance().setDark(false);
        setSchemeSource(nullptr);
    }
};

TEST_F(SchemeColorsTest, FollowsTheSeedTheBrightnessAndTheClientsVariant) {
    auto source = std::make_shared<FakeSchemeSource>();
    setSchemeSource(source);
    SchemeColors colors;
    QSignalSpy changes(&colors, &SchemeColors::schemeChanged);
    colors.setSeed(QColor(QStringLiteral("#6750A4")));
    EXPECT_EQ(colors.scheme(),
              generateColorScheme(0xFF6750A4u, SchemeVariant::tonalSpot, Brightness::light));
    EXPECT_EQ(colors.primary(), QColor::fromRgba(colors.scheme().primary));
    // The spy starts after construction, so the one signal counted is the seed's.
    EXPECT_EQ(changes.count(), 1);

    Theme::instance().setDark(true);
    EXPECT_EQ(colors.scheme(),
              generateColorScheme(0xFF6750A4u, SchemeVariant::tonalSpot, Brightness::dark));

    source->setVariant(SchemeVariant::vibrant);
    EXPECT_EQ(colors.scheme(),
              generateColorScheme(0xFF6750A4u, SchemeVariant::vibrant, Brightness::dark));

    // A translucent seed counts as its opaque colour; none is the client's colour for none.
    colors.setSeed(QColor::fromRgba(0x806750A4u));
    EXPECT_EQ(colors.scheme(),
              generateColorScheme(0xFF6750A4u, SchemeVariant::vibrant, Brightness::dark));
    colors.setSeed(QVariant());
    EXPECT_EQ(colors.scheme(), generateColorScheme(FakeSchemeSource::kSystemColour,
                                                   SchemeVariant::vibrant, Brightness::dark));
}

TEST_F(SchemeColorsTest, WithoutAClientTheDefaultVariantAndColour) {
    SchemeColors colors;
    EXPECT_EQ(colors.scheme(), generateColorScheme(uint32_t(kDefaultPrimaryColor),
                                                   ThemeProps{}.schemeVariant, Brightness::light));
    colors.setSeed(QColor(QStringLiteral("#6750A4")));
    EXPECT_EQ(colors.scheme(),
              generateColorScheme(0xFF6750A4u, ThemeProps{}.schemeVariant, Brightness::light));
}

} // namespace
} // namespace app::kit
