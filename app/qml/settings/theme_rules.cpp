/*
 * Works out the colour grid's geometry and the edits of the theme's colours. The edits take a
 * ThemeProps by value and return the changed one, so nothing is stored until the caller does it.
 */
#include "settings/theme_rules.h"

#include <algorithm>
#include <cmath>

namespace app::settings {

// Rounds up, so a column is at most 96 wide once there are more than three: a width of 400 gives
// 4.17 and so 5 columns.
int themeGridColumns(double width) {
    return std::max(3, int(std::ceil(width / 96.0)));
}

double themeTileSize(double width) {
    const int columns = themeGridColumns(width);
    // Five columns have four gaps between them; what is left is shared equally, so a row fills the
    // width.
    return (width - (columns - 1) * kThemeTileGap) / columns;
}

bool themeColorsAtDefaults(const ThemeProps& theme) {
    const ThemeProps defaults;
    return theme.primaryColor == defaults.primaryColor &&
           theme.primaryColors == defaults.primaryColors &&
           theme.schemeVariant == defaults.schemeVariant;
}

std::optional<ThemeProps> addThemeColor(ThemeProps theme, int64_t color) {
    if (std::ranges::find(theme.primaryColors, color) != theme.primaryColors.end()) {
        return std::nullopt;
    }
    // The new colour is only listed; the selected primaryColor stays as it was.
    theme.primaryColors.push_back(color);
    return theme;
}

ThemeProps deleteThemeColor(ThemeProps theme, int64_t color) {
    const auto at = std::ranges::find(theme.primaryColors, color);
    if (at != theme.primaryColors.end()) {
        theme.primaryColors.erase(at);
    }
    // Deleting the selected colour selects the default one if it is still listed, otherwise none.
    // The search comes after the erase, so deleting the default itself does not select it again.
    if (theme.primaryColor == color) {
        const bool defaultLeft = std::ranges::find(theme.primaryColors, kDefaultPrimaryColor) !=
                                 theme.primaryColors.end();
        theme.primaryColor =
            defaultLeft ? std::optional<int64_t>(kDefaultPrimaryColor) : std::nullopt;
    }
    return theme;
}

ThemeProps resetThemeColors(ThemeProps theme) {
    const ThemeProps defaults;
    theme.primaryColor = defaults.primaryColor;
    theme.primaryColors = defaults.primaryColors;
    theme.schemeVariant = defaults.schemeVariant;
    return theme;
}

QString textScalePercent(double scale) {
    // Rounding matters: 1.15 * 100 falls just under 115 in floating point, and cutting it off
    // would show 114%.
    return QString::number(std::lround(scale * 100)) + QLatin1Char('%');
}

} // namespace app::settings
