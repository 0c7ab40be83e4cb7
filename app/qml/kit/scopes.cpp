/*
 * Resolves attached values along the chain of parent items. A getter returns the scope's own value
 * if it is set, else asks the same getter of the scope above through up(), until a scope without a
 * parent gives the default. Links are made on the first read and dropped by relink() when the item
 * gets a new parent; changed() travels down the same links, so that readers below evaluate again.
 */
#include "kit/scopes.h"

#include <QtQml/qqml.h>

namespace app::kit {

namespace {

// Functions compare by identity; undefined counts as unset.
bool sameCallback(const std::optional<QJSValue>& a, const std::optional<QJSValue>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    // Here both are set or both are unset, so *b is valid whenever a is.
    return !a || a->strictlyEquals(*b);
}

} // namespace

InheritedScope::InheritedScope(QObject* attachee)
    : QObject(attachee)
    , m_attachee(attachee) {
    // Only items have a visual parent to follow; a scope on any other object has nothing above it
    // and falls back to the defaults.
    if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
        connect(item, &QQuickItem::parentChanged, this, &InheritedScope::relink);
    }
}

// Looks the scope above up once and caches the answer, a null one included, which is why m_linked
// is kept apart from m_up. Since scopeOf() makes a missing attached object, a read builds the
// chain one scope per parent item, up to the root.
InheritedScope* InheritedScope::up() const {
    if (!m_linked) {
        m_linked = true;
        auto* item = qobject_cast<QQuickItem*>(m_attachee);
        if (QQuickItem* ancestor = item ? item->parentItem() : nullptr) {
            m_up = scopeOf(ancestor);
            if (m_up) {
                // A signal joined to a signal: a change two levels up reaches this scope through
                // the one between.
                connect(m_up, &InheritedScope::changed, this, &InheritedScope::changed);
            }
        }
    }
    return m_up;
}

// Only forgets the old link; the next getter call finds the new parent.
void InheritedScope::relink() {
    if (m_up) {
        // Without this the former ancestor would go on announcing its changes here.
        disconnect(m_up, nullptr, this, nullptr);
    }
    m_up = nullptr;
    // Must be cleared before changed() is emitted, because handlers read the value at once and
    // would otherwise get the cached link.
    m_linked = false;
    emit changed();
}

ItemPosition* ItemPosition::qmlAttachedProperties(QObject* object) {
    return new ItemPosition(object);
}

InheritedScope* ItemPosition::scopeOf(QObject* item) const {
    return qobject_cast<ItemPosition*>(qmlAttachedPropertiesObject<ItemPosition>(item));
}

// A position set to None is still set and hides the one above; only resetPosition() lets the
// inherited value through again.
ItemPosition::Position ItemPosition::position() const {
    if (m_position) {
        return *m_position;
    }
    const auto* above = upAs<ItemPosition>();
    return above ? above->position() : None;
}

void ItemPosition::setPosition(Position position) {
    assign(m_position, std::optional(position));
}

void ItemPosition::resetPosition() {
    assign(m_position, std::optional<Position>());
}

SheetProvider* SheetProvider::qmlAttachedProperties(QObject* object) {
    return new SheetProvider(object);
}

InheritedScope* SheetProvider::scopeOf(QObject* item) const {
    return qobject_cast<SheetProvider*>(qmlAttachedPropertiesObject<SheetProvider>(item));
}

SheetProvider::Type SheetProvider::type() const {
    if (m_type) {
        return *m_type;
    }
    const auto* above = upAs<SheetProvider>();
    return above ? above->type() : None;
}

void SheetProvider::setType(Type type) {
    assign(m_type, std::optional(type));
}

void SheetProvider::resetType() {
    assign(m_type, std::optional<Type>());
}

QJSValue SheetProvider::popCallback() const {
    // A scope that sets its type holds its own callback, also when that is none: a sheet's
    // callback does not reach a sheet opened inside it.
    if (m_popCallback || m_type) {
        return m_popCallback.value_or(QJSValue());
    }
    const auto* above = upAs<SheetProvider>();
    return above ? above->popCallback() : QJSValue();
}

// Undefined means unset here, while null is kept as a value, unlike in setBackAction(), where both
// clear it.
void SheetProvider::setPopCallback(const QJSValue& callback) {
    const std::optional<QJSValue> next =
        callback.isUndefined() ? std::nullopt : std::optional(callback);
    if (!sameCallback(m_popCallback, next)) {
        m_popCallback = next;
        emit changed();
    }
}

void SheetProvider::resetPopCallback() {
    setPopCallback(QJSValue());
}

ScaffoldScope* ScaffoldScope::qmlAttachedProperties(QObject* object) {
    return new ScaffoldScope(object);
}

InheritedScope* ScaffoldScope::scopeOf(QObject* item) const {
    return qobject_cast<ScaffoldScope*>(qmlAttachedPropertiesObject<ScaffoldScope>(item));
}

// If the scaffold set here is destroyed, the optional stays filled with a null pointer, so this
// returns null rather than asking the scope above.
QQuickItem* ScaffoldScope::scaffold() const {
    if (m_scaffold) {
        return *m_scaffold;
    }
    const auto* above = upAs<ScaffoldScope>();
    return above ? above->scaffold() : nullptr;
}

// Setting null also counts as a value and hides an inherited scaffold; resetScaffold() is what
// restores the inheritance.
void ScaffoldScope::setScaffold(QQuickItem* scaffold) {
    if (!m_scaffold || *m_scaffold != scaffold) {
        m_scaffold = QPointer<QQuickItem>(scaffold);
        emit changed();
    }
}

void ScaffoldScope::resetScaffold() {
    if (m_scaffold) {
        m_scaffold.reset();
        emit changed();
    }
}

QJSValue ScaffoldScope::backAction() const {
    if (m_backAction) {
        return *m_backAction;
    }
    const auto* above = upAs<ScaffoldScope>();
    return above ? above->backAction() : QJSValue();
}

void ScaffoldScope::setBackAction(const QJSValue& action) {
    const std::optional<QJSValue> next =
        action.isUndefined() || action.isNull() ? std::nullopt : std::optional(action);
    if (!sameCallback(m_backAction, next)) {
        m_backAction = next;
        emit changed();
    }
}

void ScaffoldScope::resetBackAction() {
    // A default QJSValue is undefined, which the setter stores as unset.
    setBackAction(QJSValue());
}

bool ScaffoldScope::fabExtended() const {
    if (m_fabExtended) {
        return *m_fabExtended;
    }
    const auto* above = upAs<ScaffoldScope>();
    return above ? above->fabExtended() : true;
}

void ScaffoldScope::setFabExtended(bool extended) {
    assign(m_fabExtended, std::optional(extended));
}

void ScaffoldScope::resetFabExtended() {
    assign(m_fabExtended, std::optional<bool>());
}

} // namespace app::kit
