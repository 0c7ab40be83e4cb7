#pragma once

// The colours of a CommonCard: one function of the card's type and look, its selected, error,
// active (hovered, focused or pressed) and enabled states, and the theme.

#include "kit/scheme_colors.h"
#include "theme/color_scheme.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace app::kit {

enum class CardType { plain, filled };

struct CardState {
    CardType type = CardType::plain;
    bool mobile = false; // the translucent look of narrow windows
    bool selected = false;
    bool error = false;
    bool active = false;
    bool enabled = true;
    bool dark = false;
};

struct CardColors {
    uint32_t background = 0; // 0: no fill
    uint32_t border = 0;     // 0 with width 0: no border
    double borderWidth = 0;
    uint32_t foreground = 0; // text
    uint32_t icon = 0;

    bool operator==(const CardColors&) const = default;
};

CardColors commonCardColors(const CardState& state, const ColorScheme& scheme);

// The corner radius when the card sets none.
constexpr double defaultCardRadius(bool mobile) {
    return mobile ? 28 : 14;
}

// The colours for QML: set the inputs, bind to the outputs. The scheme and brightness come from
// the Theme and are followed, or from `scheme` when one is set (a card previewing another seed).
class CommonCardStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool filled MEMBER m_filled NOTIFY inputsChanged)
    Q_PROPERTY(bool mobile MEMBER m_mobile NOTIFY inputsChanged)
    Q_PROPERTY(bool selected MEMBER m_selected NOTIFY inputsChanged)
    Q_PROPERTY(bool error MEMBER m_error NOTIFY inputsChanged)
    Q_PROPERTY(bool active MEMBER m_active NOTIFY inputsChanged)
    Q_PROPERTY(bool enabled MEMBER m_enabled NOTIFY inputsChanged)
    Q_PROPERTY(app::kit::SchemeColors* scheme READ scheme WRITE setScheme NOTIFY inputsChanged)
    Q_PROPERTY(QColor background READ background NOTIFY colorsChanged)
    Q_PROPERTY(QColor border READ border NOTIFY colorsChanged)
    Q_PROPERTY(double borderWidth READ borderWidth NOTIFY colorsChanged)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY colorsChanged)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY colorsChanged)

public:
    explicit CommonCardStyle(QObject* parent = nullptr);

    SchemeColors* scheme() const { return m_scheme; }
    void setScheme(SchemeColors* scheme);
    QColor background() const { return QColor::fromRgba(m_colors.background); }
    QColor border() const { return QColor::fromRgba(m_colors.border); }
    double borderWidth() const { return m_colors.borderWidth; }
    QColor foreground() const { return QColor::fromRgba(m_colors.foreground); }
    QColor iconColor() const { return QColor::fromRgba(m_colors.icon); }

signals:
    void inputsChanged();
    void colorsChanged();

private:
    void update();

    bool m_filled = false;
    bool m_mobile = false;
    bool m_selected = false;
    bool m_error = false;
    bool m_active = false;
    bool m_enabled = true;
    QPointer<SchemeColors> m_scheme;
    QMetaObject::Connection m_schemeWatch;
    CardColors m_colors;
};

} // namespace app::kit
