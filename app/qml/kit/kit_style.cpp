/*
 * Holds style settings that are attached to an item and inherited down the item tree. Each setting
 * is an optional: a getter returns its own value if set and otherwise asks the style of the parent
 * item, which does the same in turn. Setters and resets go through assign, whose changed signal is
 * passed on to the styles linked below.
 */
#include "kit/kit_style.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace app::kit {

KitStyle::KitStyle(QObject* attachee)
    : QObject(attachee)
    , m_attachee(attachee) {}

KitStyle* KitStyle::qmlAttachedProperties(QObject* object) {
    return new KitStyle(object);
}

KitStyle* KitStyle::inherited() const {
    // The parent is looked up once, at the first read that needs it, and the result is kept, even
    // when there was none.
    if (!m_linked) {
        m_linked = true;
        auto* item = qobject_cast<QQuickItem*>(m_attachee);
        QQuickItem* ancestor = item ? item->parentItem() : nullptr;
        if (ancestor) {
            // Creates the parent item's style if it has none, so the chain has no gaps.
            m_parent = qobject_cast<KitStyle*>(qmlAttachedPropertiesObject<KitStyle>(ancestor));
            if (m_parent) {
                // Forwards the parent's signal as this object's own, so bindings further down are
                // evaluated again.
                connect(m_parent, &KitStyle::changed, this, &KitStyle::changed);
            }
        }
    }
    return m_parent;
}

template <class T>
void KitStyle::assign(std::optional<T>& field, std::optional<T> value) {
    // An unset field differs from one set to false, so setting false for the first time still
    // signals.
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit changed();
}

bool KitStyle::compactFilledButtons() const {
    // An explicit false ends the search here and hides a true further up.
    if (m_compactFilled) {
        return *m_compactFilled;
    }
    const KitStyle* up = inherited();
    return up && up->compactFilledButtons();
}

void KitStyle::setCompactFilledButtons(bool on) {
    assign(m_compactFilled, std::optional(on));
}

void KitStyle::resetCompactFilledButtons() {
    // An empty optional hands the decision back to the ancestors.
    assign(m_compactFilled, std::optional<bool>());
}

bool KitStyle::compactIconButtons() const {
    if (m_compactIcon) {
        return *m_compactIcon;
    }
    const KitStyle* up = inherited();
    return up && up->compactIconButtons();
}

void KitStyle::setCompactIconButtons(bool on) {
    assign(m_compactIcon, std::optional(on));
}

void KitStyle::resetCompactIconButtons() {
    assign(m_compactIcon, std::optional<bool>());
}

QColor KitStyle::iconColor() const {
    if (m_iconColor) {
        return *m_iconColor;
    }
    const KitStyle* up = inherited();
    // With no value anywhere up the chain, the result is an invalid QColor.
    return up ? up->iconColor() : QColor();
}

void KitStyle::setIconColor(const QColor& color) {
    assign(m_iconColor, std::optional(color));
}

void KitStyle::resetIconColor() {
    assign(m_iconColor, std::optional<QColor>());
}

bool KitStyle::dragProxy() const {
    if (m_dragProxy) {
        return *m_dragProxy;
    }
    const KitStyle* up = inherited();
    return up && up->dragProxy();
}

void KitStyle::setDragProxy(bool on) {
    assign(m_dragProxy, std::optional(on));
}

void KitStyle::resetDragProxy() {
    assign(m_dragProxy, std::optional<bool>());
}

} // namespace app::kit
