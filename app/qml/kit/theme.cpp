/*
 * Turns the stored colour schemes and the text scale into the colours, fonts and sizes that QML
 * reads. Setters on the one process-wide Theme store new state and then emit a signal, and the
 * getters work from that state when they are read again. Colours are kept as 32-bit ARGB numbers;
 * QColor appears only at the edge, through rgba() and argbOf(), around the colour functions of
 * namespace kit. Two blended container colours are cached on first read and dropped whenever a
 * scheme or the dark flag changes.
 */
#include "kit/theme.h"

#include "kit/kit_layout.h"

#include "models/config.h"
#include "theme/dynamic_scheme.h"

#include <QJSEngine>

#include <algorithm>
#include <array>
#include <cmath>

namespace app::kit {

namespace {

// fromRgba() keeps the alpha byte; QColor's constructor from a QRgb would ignore it and make
// translucent colours opaque.
QColor rgba(uint32_t argb) {
    return QColor::fromRgba(argb);
}

uint32_t argbOf(const QColor& c) {
    return c.rgba();
}

// The adaptive factor of the text scale: half of its distance from 1.
double adaptiveFactor(double textScale) {
    return (textScale - 1) * 0.5 + 1;
}

// Value i goes to ColorRole(i), so the tables below must follow the enum's order.
ColorScheme schemeOf(const std::array<uint32_t, kColorRoleCount>& roles) {
    ColorScheme scheme;
    for (size_t i = 0; i < kColorRoleCount; ++i) {
        scheme[ColorRole(i)] = roles[i];
    }
    return scheme;
}

// generateColorScheme(kDefaultSeed, ThemeProps().schemeVariant, ...) in role order; a test keeps
// them equal.
constexpr std::array<uint32_t, kColorRoleCount> kDefaultLight = {
    0xFF006B2C, 0xFFFFFFFF, 0xFF00873A, 0xFFF7FFF2, 0xFF7FFC97, 0xFF62DF7D, 0xFF002109,
    0xFF005320, 0xFF3B6842, 0xFFFFFFFF, 0xFFBAECBC, 0xFF406C46, 0xFFBDEFBE, 0xFFA1D3A4,
    0xFF002109, 0xFF23502C, 0xFF0056C3, 0xFFFFFFFF, 0xFF2B70E3, 0xFFFEFCFF, 0xFFD9E2FF,
    0xFFAFC6FF, 0xFF001944, 0xFF004299, 0xFFBA1A1A, 0xFFFFFFFF, 0xFFFFDAD6, 0xFF93000A,
    0xFFF4FCF0, 0xFF171D16, 0xFFD5DCD1, 0xFFF4FCF0, 0xFFFFFFFF, 0xFFEFF6EA, 0xFFE9F0E5,
    0xFFE3EADF, 0xFFDDE5D9, 0xFF3E4A3D, 0xFF6E7B6C, 0xFFBDCABA, 0xFF000000, 0xFF000000,
    0xFF2B322B, 0xFFECF3E7, 0xFF62DF7D, 0xFF006E2D, 0xFFF4FCF0, 0xFF171D16, 0xFFD9E6D5,
};
// A table with too few values still compiles and leaves its last roles at 0, which is transparent
// black.
constexpr std::array<uint32_t, kColorRoleCount> kDefaultDark = {
    0xFF62DF7D, 0xFF003914, 0xFF1CA64D, 0xFF002E0F, 0xFF7FFC97, 0xFF62DF7D, 0xFF002109,
    0xFF005320, 0xFFA1D3A4, 0xFF093817, 0xFF23502C, 0xFF90C193, 0xFFBDEFBE, 0xFFA1D3A4,
    0xFF002109, 0xFF23502C, 0xFFAFC6FF, 0xFF002D6D, 0xFF538DFF, 0xFF00245B, 0xFFD9E2FF,
    0xFFAFC6FF, 0xFF001944, 0xFF004299, 0xFFFFB4AB, 0xFF690005, 0xFF93000A, 0xFFFFDAD6,
    0xFF0E150F, 0xFFDDE5D9, 0xFF0E150F, 0xFF343B33, 0xFF09100A, 0xFF171D16, 0xFF1B211A,
    0xFF252C24, 0xFF30372F, 0xFFBDCABA, 0xFF879485, 0xFF3E4A3D, 0xFF000000, 0xFF000000,
    0xFFDDE5D9, 0xFF2B322B, 0xFF006E2D, 0xFF62DF7D, 0xFF0E150F, 0xFFDDE5D9, 0xFF3E4A3D,
};

} // namespace

const ColorScheme& Theme::defaultScheme(Brightness brightness) {
    // Built on the first call and kept, so the returned references stay good for the life of the
    // process.
    static const ColorScheme light = schemeOf(kDefaultLight);
    static const ColorScheme dark = schemeOf(kDefaultDark);
    return brightness == Brightness::dark ? dark : light;
}

Theme::Theme(QObject* parent)
    : QObject(parent)
    , m_lightScheme(defaultScheme(Brightness::light))
    , m_darkScheme(defaultScheme(Brightness::dark))
    , m_measure(new Measure(1.0, this)) {}

Theme::~Theme() = default;

Theme& Theme::instance() {
    // Kept for the process's life: QML engines come and go, the theme stays.
    static Theme* const theme = new Theme(nullptr);
    return *theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    Theme* theme = &instance();
    // An engine would otherwise take ownership of the singleton and delete it on teardown, while
    // other engines still use it.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void Theme::setSchemes(const ColorScheme& light, const ColorScheme& dark, bool isDark) {
    if (light == m_lightScheme && dark == m_darkScheme && isDark == m_dark) {
        return;
    }
    m_lightScheme = light;
    m_darkScheme = dark;
    m_dark = isDark;
    // Both caches go before the signal, because bindings read the getters again while it is being
    // emitted.
    m_darken2SecondaryContainer.reset();
    m_darken3PrimaryContainer.reset();
    emit schemeChanged();
}

void Theme::setDark(bool isDark) {
    setSchemes(m_lightScheme, m_darkScheme, isDark);
}

void Theme::setTextScale(double scale) {
    // NaN is caught first, since clamp() would let it through and it compares unequal even to
    // itself. Infinity ends up at 1.4.
    const double clamped = std::isnan(scale) ? 1.0 : std::clamp(scale, 0.8, 1.4);
    if (clamped == m_textScale) {
        return;
    }
    m_textScale = clamped;
    if (m_measure) {
        // Deleted later rather than at once, as bindings may hold the old Measure until
        // textScaleChanged makes them read the new one.
        m_measure->deleteLater();
    }
    m_measure = new Measure(clamped, this);
    emit textScaleChanged();
}

QColor Theme::darken2SecondaryContainer() const {
    if (!m_darken2SecondaryContainer) {
        m_darken2SecondaryContainer = kit::blendDarken(scheme().secondaryContainer, 0.2, m_dark);
    }
    return rgba(*m_darken2SecondaryContainer);
}

QColor Theme::darken3PrimaryContainer() const {
    if (!m_darken3PrimaryContainer) {
        m_darken3PrimaryContainer = kit::blendDarken(scheme().primaryContainer, 0.3, m_dark);
    }
    return rgba(*m_darken3PrimaryContainer);
}

QFont Theme::font(TextStyle style) const {
    return typeScaleFont(style, m_textScale);
}

// ap(10) is 12 at text scale 1.4 and 9 at 0.8.
double Theme::ap(double value) const {
    return value * adaptiveFactor(m_textScale);
}

// The factor stops at 1, so mAp(10) stays 10 at text scale 1.4 but is 9 at 0.8.
double Theme::mAp(double value) const {
    return value * std::min(adaptiveFactor(m_textScale), 1.0);
}

bool Theme::isMobileLayout(double windowWidth) {
    return windowWidth <= kMobileViewMaxWidth;
}

QColor Theme::alpha(const QColor& color, double fraction) {
    return rgba(withOpacity(argbOf(color), fraction));
}

// The kit:: prefix is needed: inside the member, the bare name would find the member itself.
#define APP_KIT_OPACITY(name)                                                                      \
    QColor Theme::name(const QColor& c) {                                                          \
        return rgba(kit::name(argbOf(c)));                                                         \
    }
APP_KIT_OPACITY(opacity0)
APP_KIT_OPACITY(opacity10)
APP_KIT_OPACITY(opacity15)
APP_KIT_OPACITY(opacity30)
APP_KIT_OPACITY(opacity38)
APP_KIT_OPACITY(opacity50)
APP_KIT_OPACITY(opacity60)
APP_KIT_OPACITY(opacity80)
#undef APP_KIT_OPACITY

QColor Theme::darken(const QColor& c) {
    return rgba(darkenColor(argbOf(c)));
}

QColor Theme::blendDarken(const QColor& c, double amount) const {
    return rgba(kit::blendDarken(argbOf(c), amount, m_dark));
}

QColor Theme::over(const QColor& top, const QColor& background) {
    // The background's alpha is forced to 255, so a translucent background counts as opaque.
    return rgba(kit::over(argbOf(top), argbOf(background) | 0xFF000000u));
}

QFont Theme::toBold(QFont font) {
    return withWeight(std::move(font), 700);
}

QFont Theme::toSoftBold(QFont font) {
    return withWeight(std::move(font), 500);
}

QFont Theme::withWeight(QFont font, int weight) {
    // Qt 6 takes weights from 1 to 1000; 0 becomes 1 and 1200 becomes 1000.
    font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    return font;
}

QFont Theme::toJetBrainsMono(QFont font) {
    font.setFamilies(QStringList{kMonoFamily});
    return font;
}

QFont Theme::adjustSize(QFont font, int delta) {
    // The font must be sized in pixels, as the type scale's fonts are, because pixelSize() is -1
    // for one sized in points. The floor of 1 keeps a large negative delta from asking for a size
    // Qt rejects.
    font.setPixelSize(std::max(1, font.pixelSize() + delta));
    return font;
}

} // namespace app::kit
