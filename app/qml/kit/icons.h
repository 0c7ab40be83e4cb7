#pragma once

// Glyphs of the Material icon font by name ("arrow_back", "close"). The font has one style, which
// stands for the line, rounded and sharp variants: a name with such a suffix falls back to the
// plain name. Unknown names give no glyph; the caller shows the fallback icon.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace app::kit {

struct IconEntry {
    std::string_view name;
    char32_t codepoint;
};
extern const IconEntry kIconTable[];
extern const size_t kIconTableSize;

// The glyph stood in for an icon that cannot be shown (a target icon that failed to load).
inline constexpr std::string_view kFallbackIconName = "language";

// 0 when the font has no such glyph.
char32_t iconCodepoint(std::string_view name);

// The glyph as text for a Text item, empty when unknown.
QString iconGlyph(const QString& name);

class Icons final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fallback READ fallback CONSTANT)

public:
    using QObject::QObject;

    Q_INVOKABLE static QString glyph(const QString& name) { return iconGlyph(name); }
    Q_INVOKABLE static bool has(const QString& name) { return !iconGlyph(name).isEmpty(); }
    static QString fallback();
};

} // namespace app::kit
