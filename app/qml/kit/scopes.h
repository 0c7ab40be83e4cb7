#pragma once

// Values that a subtree hands down to the items below it, as attached properties: a value set
// on an item holds for its descendants until one sets its own. A row reads where it stands in
// its group (ItemPosition), sheet content reads how it is shown (SheetProvider), and rows of a
// page reach their scaffold (ScaffoldScope).

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace app::kit {

// The link to the nearest ancestor's attached object of the same type. It follows the
// attachee's parent when that changes and announces every change above it.
class InheritedScope : public QObject {
    Q_OBJECT

public:
    explicit InheritedScope(QObject* attachee);

signals:
    // A value of this scope or of one above it may have changed. One signal: each scope relays
    // its parent's, and a value below reads the whole chain.
    void changed();

protected:
    // The attached object of the same type on an item, made when there is none.
    virtual InheritedScope* scopeOf(QObject* item) const = 0;
    InheritedScope* up() const;
    template <class T>
    T* upAs() const {
        return static_cast<T*>(up());
    }
    template <class T>
    void assign(std::optional<T>& field, std::optional<T> value) {
        if (field != value) {
            field = std::move(value);
            emit changed();
        }
    }
    QObject* attachee() const { return m_attachee; }

private:
    void relink();

    QObject* m_attachee;
    mutable bool m_linked = false;
    mutable QPointer<InheritedScope> m_up;
};

// Where a row stands in a group of rows; None outside any group.
class ItemPosition final : public app::kit::InheritedScope {
    Q_OBJECT
    QML_ELEMENT
    // Named in full: the type registrar records the name as written, and the tooling looks
    // the attached type up by its qualified name.
    QML_ATTACHED(app::kit::ItemPosition)
    QML_UNCREATABLE("ItemPosition is an attached property")
    Q_PROPERTY(Position position READ position WRITE setPosition RESET resetPosition NOTIFY changed)

public:
    enum Position { None, Start, Middle, End, StartAndEnd };
    Q_ENUM(Position)

    using InheritedScope::InheritedScope;
    static ItemPosition* qmlAttachedProperties(QObject* object);

    Position position() const;
    void setPosition(Position position);
    void resetPosition();

protected:
    InheritedScope* scopeOf(QObject* item) const override;

private:
    std::optional<Position> m_position;
};

// How sheet content is shown, and the callback that closes a sheet hosting its own page stack.
class SheetProvider final : public app::kit::InheritedScope {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(app::kit::SheetProvider)
    QML_UNCREATABLE("SheetProvider is an attached property")
    Q_PROPERTY(Type type READ type WRITE setType RESET resetType NOTIFY changed)
    // A function taking the result to close with; undefined when the sheet has none.
    Q_PROPERTY(QJSValue popCallback READ popCallback WRITE setPopCallback RESET resetPopCallback
                   NOTIFY changed)
    // 68 in a bottom sheet, 10 otherwise: where content under a floating header begins.
    Q_PROPERTY(double topPadding READ topPadding NOTIFY changed)

public:
    enum Type { None, BottomSheet, Page, SideSheet };
    Q_ENUM(Type)

    using InheritedScope::InheritedScope;
    static SheetProvider* qmlAttachedProperties(QObject* object);

    Type type() const;
    void setType(Type type);
    void resetType();
    QJSValue popCallback() const;
    void setPopCallback(const QJSValue& callback);
    void resetPopCallback();
    double topPadding() const { return type() == BottomSheet ? 68 : 10; }

protected:
    InheritedScope* scopeOf(QObject* item) const override;

private:
    std::optional<Type> m_type;
    std::optional<QJSValue> m_popCallback;
};

// The page scaffold around an item: the scaffold itself (for addKeyword and
// handleExitSearching), the back action a page's surroundings give it, and whether the
// floating button shows its label.
class ScaffoldScope final : public app::kit::InheritedScope {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(app::kit::ScaffoldScope)
    QML_UNCREATABLE("ScaffoldScope is an attached property")
    Q_PROPERTY(
        QQuickItem* scaffold READ scaffold WRITE setScaffold RESET resetScaffold NOTIFY changed)
    // A function without arguments; undefined when none is given.
    Q_PROPERTY(QJSValue backAction READ backAction WRITE setBackAction RESET resetBackAction NOTIFY
                   changed)
    // True outside any scaffold that says otherwise.
    Q_PROPERTY(bool fabExtended READ fabExtended WRITE setFabExtended RESET resetFabExtended NOTIFY
                   changed)

public:
    using InheritedScope::InheritedScope;
    static ScaffoldScope* qmlAttachedProperties(QObject* object);

    QQuickItem* scaffold() const;
    void setScaffold(QQuickItem* scaffold);
    void resetScaffold();
    QJSValue backAction() const;
    void setBackAction(const QJSValue& action);
    void resetBackAction();
    bool fabExtended() const;
    void setFabExtended(bool extended);
    void resetFabExtended();

protected:
    InheritedScope* scopeOf(QObject* item) const override;

private:
    std::optional<QPointer<QQuickItem>> m_scaffold;
    std::optional<QJSValue> m_backAction;
    std::optional<bool> m_fabExtended;
};

} // namespace app::kit
