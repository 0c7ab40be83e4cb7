#pragma once

// Styles that a subtree hands down to the kit's controls below it, as Qt's Material attached
// properties do: a value set on an item holds for its descendants until one sets its own.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace app::kit {

class KitStyle final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Named in full: the type registrar records the name as written, and the tooling looks
    // the attached type up by its qualified name.
    QML_ATTACHED(app::kit::KitStyle)
    QML_UNCREATABLE("KitStyle is an attached property")
    // Filled buttons: 8 of horizontal padding, none vertical, the tap target shrunk to them.
    Q_PROPERTY(bool compactFilledButtons READ compactFilledButtons WRITE setCompactFilledButtons
                   RESET resetCompactFilledButtons NOTIFY changed)
    // Icon buttons: 4 of horizontal padding, none vertical, icons of ap(20).
    Q_PROPERTY(bool compactIconButtons READ compactIconButtons WRITE setCompactIconButtons RESET
                   resetCompactIconButtons NOTIFY changed)
    // The colour of icons that set none of their own; invalid where nothing above sets one.
    Q_PROPERTY(
        QColor iconColor READ iconColor WRITE setIconColor RESET resetIconColor NOTIFY changed)
    // Set around the floating copy of a row dragged in a reorderable list.
    Q_PROPERTY(bool dragProxy READ dragProxy WRITE setDragProxy RESET resetDragProxy NOTIFY changed)

public:
    explicit KitStyle(QObject* attachee);
    static KitStyle* qmlAttachedProperties(QObject* object);

    bool compactFilledButtons() const;
    void setCompactFilledButtons(bool on);
    void resetCompactFilledButtons();
    bool compactIconButtons() const;
    void setCompactIconButtons(bool on);
    void resetCompactIconButtons();
    QColor iconColor() const;
    void setIconColor(const QColor& color);
    void resetIconColor();
    bool dragProxy() const;
    void setDragProxy(bool on);
    void resetDragProxy();

signals:
    // One signal: a style relays its parent's change, and each value reads the whole chain.
    void changed();

private:
    // The attached style of the nearest ancestor item, made on first need.
    KitStyle* inherited() const;
    template <class T>
    void assign(std::optional<T>& field, std::optional<T> value);

    QObject* m_attachee;
    mutable bool m_linked = false;
    mutable QPointer<KitStyle> m_parent;
    std::optional<bool> m_compactFilled;
    std::optional<bool> m_compactIcon;
    std::optional<QColor> m_iconColor;
    std::optional<bool> m_dragProxy;
};

} // namespace app::kit
