#pragma once

// The theme page's rules, free of any window: the colour grid's geometry, the colour list's
// additions, deletions and reset, and the text scale's percentage.

#include "models/config.h"

#include <QString>
#include <optional>

namespace app::settings {

inline constexpr double kThemeTileGap = 16;
// max(3, ⌈width / 96⌉) columns.
int themeGridColumns(double width);
// Square tiles filling the width with 16 between them.
double themeTileSize(double width);

// True when the seed, the list (in order) and the variant are the defaults.
bool themeColorsAtDefaults(const ThemeProps& theme);
// The theme with the colour appended; none when the list holds it already.
std::optional<ThemeProps> addThemeColor(ThemeProps theme, int64_t color);
// Removes the colour's first occurrence; a selected colour gives way to 0xFF16A34A when the list
// still holds it, else to none.
ThemeProps deleteThemeColor(ThemeProps theme, int64_t color);
// Seed, list and variant back to their defaults; mode, pure black and text scale kept.
ThemeProps resetThemeColors(ThemeProps theme);
// "80%" … "140%": 100 × scale, rounded.
QString textScalePercent(double scale);

} // namespace app::settings
