#pragma once

// The Material 3 type scale: fifteen text styles, their sizes scaled by the user's text scale.

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace app::kit {

enum class TextStyle : uint8_t {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};
constexpr size_t kTextStyleCount = 15;

struct TextStyleSpec {
    double size;          // logical pixels at text scale 1
    int weight;           // CSS weight
    double letterSpacing; // logical pixels
};
const TextStyleSpec& textStyleSpec(TextStyle style);

// The style's font at the text scale; an empty family keeps the application's font.
QFont typeScaleFont(TextStyle style, double textScale, const QString& family = {});

// The font families the kit uses; they come from the system's font configuration.
inline const QString kMonoFamily = QStringLiteral("JetBrains Mono");
inline const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
inline const QString kIconFamily = QStringLiteral("Material Icons");

} // namespace app::kit
