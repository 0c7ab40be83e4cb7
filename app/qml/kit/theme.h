/*
 * Exposes theme state to QML as read-only properties that fall into two groups, each with its own
 * signal. Colour getters go through scheme(), which picks one of two stored schemes by the dark
 * flag, and change with schemeChanged. Font getters go through font() at the stored text scale and
 * change with textScaleChanged, as does the Measure object. The state starts with usable defaults,
 * so QML can read it before a setter has run. Helpers that need no theme state are static, while
 * the others read the dark flag or the text scale.
 */
#pragma once

// The kit's theme: the current Material colour scheme, light or dark, the type scale at the
// user's text scale, and the few derived colours and sizes every screen uses. One instance per
// process; the application root forwards the theme state into it, and the window root feeds Qt's
// Material style from it.

#include "kit/colors.h"
#include "kit/measure.h"
#include "kit/type_scale.h"
#include "models/config.h"
#include "models/state.h"
#include "theme/color_scheme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// create() takes only pointers to the engines, so declaring the classes is enough here.
class QQmlEngine;
class QJSEngine;

namespace app::kit {

// A colour role's READ getter comes from the APP_COLOR_ROLES expansion below, so a role needs both
// its entry in that list and its own Q_PROPERTY line to be visible in QML. The font family
// properties are CONSTANT because their getters return fixed strings.
class Theme final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY schemeChanged)
    // The user's text scale, 0.8 to 1.4; 1 until the theme manager sets it.
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)
    Q_PROPERTY(app::kit::Measure* measure READ measure NOTIFY textScaleChanged)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(QString emojiFamily READ emojiFamily CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    Q_PROPERTY(QColor darken2SecondaryContainer READ darken2SecondaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor darken3PrimaryContainer READ darken3PrimaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryFixed READ primaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryFixedDim READ primaryFixedDim NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimaryFixed READ onPrimaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimaryFixedVariant READ onPrimaryFixedVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryFixed READ secondaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryFixedDim READ secondaryFixedDim NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondaryFixed READ onSecondaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondaryFixedVariant READ onSecondaryFixedVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiaryFixed READ tertiaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiaryFixedDim READ tertiaryFixedDim NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiaryFixed READ onTertiaryFixed NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiaryFixedVariant READ onTertiaryFixedVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor error READ error NOTIFY schemeChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY schemeChanged)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY schemeChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY schemeChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY schemeChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY schemeChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint NOTIFY schemeChanged)
    Q_PROPERTY(QColor background READ background NOTIFY schemeChanged)
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY schemeChanged)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY schemeChanged)
    Q_PROPERTY(QFont displayLarge READ displayLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont displayMedium READ displayMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont displaySmall READ displaySmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleSmall READ titleSmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodySmall READ bodySmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelMedium READ labelMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelSmall READ labelSmall NOTIFY textScaleChanged)

public:
    // The default tables in theme.cpp are stored results for this seed and are not worked out from
    // it at run time, so a new default colour needs both tables generated again.
    static constexpr uint32_t kDefaultSeed = uint32_t(kDefaultPrimaryColor);

    // No default constructor: QML must make the singleton through create().
    explicit Theme(QObject* parent);
    ~Theme() override;

    // The default seed's two schemes, kept ready: working them out is a few milliseconds of the
    // client's start.
    static const ColorScheme& defaultScheme(Brightness brightness);

    // The process-wide theme that every engine's Theme singleton is.
    static Theme& instance();
    // Called by the QML engine to get the singleton. Neither argument is used: each engine
    // receives the same pointer.
    static Theme* create(QQmlEngine* engine, QJSEngine* js);

    // The two schemes of the current seed and which is in force. Notifies only on a change.
    void setSchemes(const ColorScheme& light, const ColorScheme& dark, bool isDark);
    // Keeps both schemes and changes only which one is in force, through setSchemes(), so an
    // unchanged flag emits nothing.
    void setDark(bool isDark);
    // Clamped to 0.8 to 1.4; a new Measure comes with every change.
    void setTextScale(double scale);

    // Refers to one of the two members, not to whichever is in force: a reference taken in light
    // mode still names the light scheme after setDark(true). Call it again after schemeChanged.
    const ColorScheme& scheme() const { return m_dark ? m_darkScheme : m_lightScheme; }
    bool dark() const { return m_dark; }
    double textScale() const { return m_textScale; }
    // Don't keep this pointer past textScaleChanged: the object it names is then already due for
    // deletion, and a new one has taken its place.
    Measure* measure() const { return m_measure; }
    QString monoFamily() const { return kMonoFamily; }
    QString emojiFamily() const { return kEmojiFamily; }
    QString iconFamily() const { return kIconFamily; }

// Generates one getter per colour role, named after the role's field in ColorScheme. Each reads
// the scheme in force at the time of the call, so nothing has to be copied when the schemes
// change. A new role also needs a value at its position in both default tables in theme.cpp.
#define APP_KIT_ROLE_GETTER(name)                                                                  \
    QColor name() const {                                                                          \
        return QColor::fromRgba(scheme().name);                                                    \
    }
    APP_COLOR_ROLES(APP_KIT_ROLE_GETTER)
#undef APP_KIT_ROLE_GETTER

    // secondaryContainer and primaryContainer blended 0.2 and 0.3 towards the theme's pole;
    // computed once per scheme.
    QColor darken2SecondaryContainer() const;
    // The dark flag is an input to the blend as well, so setDark() also causes a new computation
    // even though neither scheme has changed.
    QColor darken3PrimaryContainer() const;

    // The fifteen getters below meet the text scale here, and sizes are rounded to whole pixels.
    // bodyMedium is 14 at scale 1, 20 at 1.4 (from 19.6) and 11 at 0.8 (from 11.2).
    QFont font(TextStyle style) const;
    // Only the size follows the text scale. The letter spacing of this style stays at -0.25 pixels
    // whether the size is 57 or, at scale 1.4, 80.
    QFont displayLarge() const {
        return font(TextStyle::displayLarge);
    }
    QFont displayMedium() const {
        return font(TextStyle::displayMedium);
    }
    QFont displaySmall() const {
        return font(TextStyle::displaySmall);
    }
    QFont headlineLarge() const {
        return font(TextStyle::headlineLarge);
    }
    QFont headlineMedium() const {
        return font(TextStyle::headlineMedium);
    }
    QFont headlineSmall() const {
        return font(TextStyle::headlineSmall);
    }
    QFont titleLarge() const {
        return font(TextStyle::titleLarge);
    }
    QFont titleMedium() const {
        return font(TextStyle::titleMedium);
    }
    QFont titleSmall() const {
        return font(TextStyle::titleSmall);
    }
    QFont bodyLarge() const {
        return font(TextStyle::bodyLarge);
    }
    QFont bodyMedium() const {
        return font(TextStyle::bodyMedium);
    }
    QFont bodySmall() const {
        return font(TextStyle::bodySmall);
    }
    // Has the same figures as titleSmall (14 pixels, weight 500, spacing 0.1), but its own entry
    // in the table, so either can change without the other.
    QFont labelLarge() const {
        return font(TextStyle::labelLarge);
    }
    QFont labelMedium() const {
        return font(TextStyle::labelMedium);
    }
    // The smallest style: at scale 0.8 its 11 pixels become 8.8, rounded to 9.
    QFont labelSmall() const {
        return font(TextStyle::labelSmall);
    }

    // Sizes that follow the text scale: ap grows and shrinks, mAp only shrinks.
    Q_INVOKABLE double ap(double value) const;
    // A QML binding does not notice the text scale being read inside a C++ call. One that uses
    // ap() or mAp() must also read textScale or measure to be evaluated again when the scale
    // changes.
    Q_INVOKABLE double mAp(double value) const;
    // The mobile look: a window 600 wide or less.
    Q_INVOKABLE static bool isMobileLayout(double windowWidth);

    // Colour helpers for bindings. alpha takes a fraction (0 to 1).
    Q_INVOKABLE static QColor alpha(const QColor& color, double fraction);
    Q_INVOKABLE static QColor opacity0(const QColor& c);
    Q_INVOKABLE static QColor opacity10(const QColor& c);
    Q_INVOKABLE static QColor opacity15(const QColor& c);
    Q_INVOKABLE static QColor opacity30(const QColor& c);
    Q_INVOKABLE static QColor opacity38(const QColor& c);
    Q_INVOKABLE static QColor opacity50(const QColor& c);
    Q_INVOKABLE static QColor opacity60(const QColor& c);
    Q_INVOKABLE static QColor opacity80(const QColor& c);
    Q_INVOKABLE static QColor darken(const QColor& c);
    // Not static, unlike its neighbours, because the blend depends on whether the dark scheme is
    // in force. A binding that calls it needs to read a property tied to schemeChanged to follow a
    // switch.
    Q_INVOKABLE QColor blendDarken(const QColor& c, double amount) const;
    // top composited over an opaque background.
    Q_INVOKABLE static QColor over(const QColor& top, const QColor& background);

    // Text-style derivations: toLight and toLighter on a text colour, the rest on a font.
    Q_INVOKABLE static QColor toLight(const QColor& c) {
        return opacity80(c);
    }
    Q_INVOKABLE static QColor toLighter(const QColor& c) {
        return opacity60(c);
    }
    // The font helpers take the font by value and return the altered copy, so the caller's font
    // keeps its look and calls can be nested, as in toBold(adjustSize(font, 2)).
    Q_INVOKABLE static QFont toBold(QFont font);
    Q_INVOKABLE static QFont toSoftBold(QFont font);
    Q_INVOKABLE static QFont withWeight(QFont font, int weight);
    Q_INVOKABLE static QFont toJetBrainsMono(QFont font);
    // delta is in final pixels, added after the text scale. At scale 1.4 bodyMedium is 20, so a
    // delta of -2 gives 18, whereas scaling a 12 pixel style would give 17.
    Q_INVOKABLE static QFont adjustSize(QFont font, int delta);

signals:
    // Covers the dark flag too, and is emitted once the new state is stored and the cached blends
    // are cleared.
    void schemeChanged();
    void textScaleChanged();

private:
    // Both schemes are held at once, so a switch between light and dark needs no scheme to be
    // generated.
    ColorScheme m_lightScheme;
    ColorScheme m_darkScheme;
    bool m_dark = false;
    // Stays within 0.8 to 1.4 and equals the scale m_measure was made with; setTextScale() changes
    // the two together.
    double m_textScale = 1.0;
    // The Measure is owned as a QObject child of the theme. The QPointer only watches it, and
    // turns null if the object is destroyed.
    QPointer<Measure> m_measure;
    // Empty means not yet computed for the current state. An optional is used since 0 is itself a
    // valid colour, transparent black; mutable lets the const getter fill it.
    mutable std::optional<uint32_t> m_darken2SecondaryContainer;
    mutable std::optional<uint32_t> m_darken3PrimaryContainer;
};

} // namespace app::kit
