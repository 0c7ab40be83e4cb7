/*
 * Works out a card's background, border, text and icon colours from its state and a colour scheme,
 * with separate rules for the mobile and the desktop look. commonCardColors holds no state.
 * CommonCardStyle wraps it for QML: a changed input, theme or own scheme leads to update(), which
 * computes all colours afresh and signals only when the result differs.
 */
#include "kit/card_style.h"

#include "kit/colors.h"
#include "kit/scheme_colors.h"
#include "kit/theme.h"

namespace app::kit {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kMobileDarkCard = 0xFF10243Au;

// An error outranks selection, and selection outranks the card type. A selected card with an error
// gets 0.76 in both brightnesses.
uint32_t mobileBackground(const CardState& s, const ColorScheme& c) {
    if (s.error) {
        return withOpacity(c.errorContainer, s.selected ? 0.76 : (s.dark ? 0.34 : 0.52));
    }
    if (s.selected) {
        return withOpacity(c.secondaryContainer, s.dark ? 0.68 : 0.82);
    }
    const bool filled = s.type == CardType::filled;
    if (s.dark) {
        return withOpacity(kMobileDarkCard, filled ? 0.78 : 0.68);
    }
    return withOpacity(kWhite, filled ? 0.72 : 0.62);
}

// An error leaves the desktop fill alone and shows in the border and text. A disabled plain card
// loses its fill even when selected, while a filled one keeps it.
uint32_t desktopBackground(const CardState& s, const ColorScheme& c) {
    if (s.type == CardType::filled) {
        return s.selected ? opacity80(c.secondaryContainer) : c.surfaceContainerHigh;
    }
    if (!s.enabled) {
        return 0;
    }
    return s.selected ? c.secondaryContainer : c.surfaceContainerLow;
}

// The width depends on error and selection but not on active, so hovering changes only the
// opacity.
void mobileBorder(const CardState& s, const ColorScheme& c, CardColors& out) {
    if (s.error) {
        out.border = withOpacity(c.error, s.selected || s.active ? 1.0 : 0.78);
        out.borderWidth = s.selected ? 1.6 : 1.3;
    } else if (s.selected) {
        out.border = withOpacity(c.primary, s.active ? 1.0 : 0.9);
        out.borderWidth = 1.5;
    } else {
        // Active raises the white border from 0.16 to 0.24 in the dark and from 0.86 to 1.0 in the
        // light.
        const double alpha = s.active ? (s.dark ? 0.24 : 1.0) : (s.dark ? 0.16 : 0.86);
        out.border = withOpacity(kWhite, alpha);
        out.borderWidth = 1.2;
    }
}

void desktopBorder(const CardState& s, const ColorScheme& c, CardColors& out) {
    out.borderWidth = 1;
    if (s.type == CardType::filled) {
        out.border = s.error ? c.error : 0;
        // Overrides the width of 1 set above: a filled card has a border only with an error, even
        // when selected.
        out.borderWidth = s.error ? 1 : 0;
    } else if (s.error) {
        out.border = s.selected ? (s.active ? opacity80(c.error) : opacity60(c.error))
                                : (s.active ? opacity38(c.error) : opacity30(c.error));
    } else if (s.selected) {
        out.border = s.active ? opacity80(c.primary) : c.primary;
    } else {
        out.border = s.active ? opacity60(c.primary) : c.surfaceContainerHighest;
    }
}

} // namespace

CardColors commonCardColors(const CardState& given, const ColorScheme& scheme) {
    // Works on a copy so that active can be cleared before the background and border rules read
    // it.
    CardState state = given;
    // A disabled card is never hovered or pressed.
    state.active = state.active && state.enabled;
    CardColors out;
    out.background =
        state.mobile ? mobileBackground(state, scheme) : desktopBackground(state, scheme);
    if (state.mobile) {
        mobileBorder(state, scheme, out);
    } else {
        desktopBorder(state, scheme, out);
    }
    // Being disabled outranks error and selection for text and icon; the border still shows both.
    if (!state.enabled) {
        out.foreground = out.icon = withOpacity(scheme.onSurface, 0.38);
    } else {
        out.foreground = state.error      ? scheme.error
                         : state.selected ? scheme.onSecondaryContainer
                                          : scheme.onSurfaceVariant;
        out.icon = state.error ? scheme.error : scheme.primary;
    }
    return out;
}

CommonCardStyle::CommonCardStyle(QObject* parent)
    : QObject(parent) {
    // The MEMBER properties have no setter of their own, so this signal is how a write to them
    // reaches update().
    connect(this, &CommonCardStyle::inputsChanged, this, &CommonCardStyle::update);
    connect(&Theme::instance(), &Theme::schemeChanged, this, &CommonCardStyle::update);
    // Without this first run the outputs would stay at zero until an input changed.
    update();
}

void CommonCardStyle::setScheme(SchemeColors* scheme) {
    if (scheme == m_scheme) {
        return;
    }
    // Otherwise the former scheme would go on triggering updates. With no connection made yet this
    // does nothing.
    disconnect(m_schemeWatch);
    m_scheme = scheme;
    if (scheme) {
        m_schemeWatch =
            connect(scheme, &SchemeColors::schemeChanged, this, &CommonCardStyle::update);
    }
    emit inputsChanged();
}

void CommonCardStyle::update() {
    const Theme& theme = Theme::instance();
    // The values are positional, so the six bools must keep CardState's order; a swap would still
    // compile. Brightness comes from the Theme even when a scheme is set, and a destroyed scheme
    // reads as null and falls back to the Theme's.
    const CardColors colors =
        commonCardColors({m_filled ? CardType::filled : CardType::plain, m_mobile, m_selected,
                          m_error, m_active, m_enabled, theme.dark()},
                         m_scheme ? m_scheme->scheme() : theme.scheme());
    if (colors != m_colors) {
        m_colors = colors;
        emit colorsChanged();
    }
}

} // namespace app::kit
