#pragma once

// The editable grid's state (SuperGrid.qml draws it): the card list, the order cards are shown
// in while one is dragged, the measured places, the reflow that glides cards to new slots, the
// hover that waits 300 ms on the kit's timers, the drop that flies the card home on a spring and
// only then replaces the list, and the delete. Every change of the list is reported through
// `updated`; `currentItems` already holds a drop's list while the card still flies.

#include "common/async/debouncer.h"
#include "kit/spring.h"

#include <QEasingCurve>
#include <QJSValue>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace app::kit {

class SuperGridState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList currentItems READ currentItems NOTIFY currentItemsChanged)
    Q_PROPERTY(int length READ length NOTIFY itemsChanged)
    Q_PROPERTY(int crossCount MEMBER m_crossCount NOTIFY layoutChanged)
    Q_PROPERTY(double mainAxisSpacing MEMBER m_mainAxisSpacing NOTIFY layoutChanged)
    Q_PROPERTY(double crossAxisSpacing MEMBER m_crossAxisSpacing NOTIFY layoutChanged)
    // The card under the pointer's drag, or -1; its slot's position in the order and top-left.
    Q_PROPERTY(int dragIndex READ dragIndex NOTIFY dragChanged)
    Q_PROPERTY(QSizeF dragSize READ dragSize NOTIFY dragChanged)
    Q_PROPERTY(int targetPosition READ targetPosition NOTIFY dragChanged)
    Q_PROPERTY(QPointF targetOffset READ targetOffset NOTIFY dragChanged)
    Q_PROPERTY(QVariantList order READ order NOTIFY dragChanged)
    // The drop's flight runs; the flying card's top-left in the grid.
    Q_PROPERTY(bool dropping READ dropping NOTIFY droppingChanged)
    Q_PROPERTY(QPointF flyingOffset READ flyingOffset NOTIFY flyingOffsetChanged)
    // 0 to 1 over a reflow; bind translations through translation(card, transformProgress).
    Q_PROPERTY(double transformProgress READ transformProgress NOTIFY transformProgressChanged)

public:
    static constexpr int kReflowMillis = 300;
    static constexpr std::chrono::milliseconds kHoverDelay{300};

    explicit SuperGridState(QObject* parent = nullptr);
    SuperGridState(TimerSource& timers, QObject* parent = nullptr);
    ~SuperGridState() override;

    QVariantList items() const { return m_items; }
    QVariantList currentItems() const { return m_currentItems; }
    int length() const { return int(m_items.size()); }
    int dragIndex() const { return m_dragIndex; }
    QSizeF dragSize() const { return m_dragSize; }
    int targetPosition() const { return m_targetPosition; }
    QPointF targetOffset() const { return m_targetOffset; }
    QVariantList order() const;
    bool dropping() const { return m_dropping; }
    QPointF flyingOffset() const;
    double transformProgress() const { return m_transformProgress; }

    // The cards, once: later calls are ignored. Counts as a change (`updated`).
    Q_INVOKABLE void init(const QVariantList& items);
    Q_INVOKABLE void handleAdd(const QVariant& item);
    // rects: each card's box in the grid, by card index; gridSize: the grid's.
    Q_INVOKABLE void dragStarted(int card, const QVariantList& rects, QSizeF gridSize);
    // The drag entered card's shown box; its hover takes effect after 300 ms without another.
    Q_INVOKABLE void dragEntered(int card);
    // The card under a point of the grid, where the cards are shown now; -1 for none.
    Q_INVOKABLE int cardAt(QPointF point) const;
    // The pointer let go with the dragged card's feedback at this top-left in the grid.
    Q_INVOKABLE void dragEnded(QPointF feedbackOffset);
    // Runs after the card's own shrink: the others glide into the gap, then the list loses it.
    // Deletes that follow each other within the glide are all kept; one during a drag leaves with
    // the drop's list.
    Q_INVOKABLE void deleteCard(int card, const QVariantList& rects, QSizeF gridSize);
    // Where card is shown, relative to its own box (progress only makes bindings follow).
    Q_INVOKABLE QPointF translation(int card, double progress) const;
    // Calls back on the next turn, or when a running drop or delete has settled.
    Q_INVOKABLE void whenSettled(const QJSValue& callback);
    // The edge auto-scroll while a card is dragged in a scroll view: how far to move its content
    // in `seconds`, given the dragged card's top and bottom and the view's, in one frame of
    // reference; it advances at 40 times the overshoot per second, the overshoot counted up to
    // the card's height; 0 while the card lies within the view.
    Q_INVOKABLE static double edgeScrollStep(double cardTop, double cardBottom, double viewTop,
                                             double viewBottom, double seconds);

    // For tests: the hover that 300 ms would run.
    void handleWill(int card);

signals:
    void itemsChanged();
    void currentItemsChanged();
    void layoutChanged();
    void dragChanged();
    void droppingChanged();
    void flyingOffsetChanged();
    void transformProgressChanged();
    // The card list changed (the grid's onUpdate).
    void updated();

private:
    struct Glide {
        QPointF from;
        QPointF to;
    };

    void setItems(QVariantList items);
    void reset();
    void measure(const QVariantList& rects, QSizeF gridSize);
    // Packs the measured cards in the current order and glides each to its slot.
    void transform();
    QPointF shown(int card) const;
    void finishDrop();
    // After a glide: the list loses the deleted cards, unless a drag or drop will take them out.
    void settleDeletes();
    // The card list without the cards deleted but not yet taken out.
    QVariantList withoutDeleted() const;
    void callWaiting();

    Debouncer m_debouncer;
    QVariantList m_items;
    QVariantList m_currentItems;
    QVariantList m_dropItems;
    bool m_initialised = false;
    int m_crossCount = 1;
    double m_mainAxisSpacing = 0;
    double m_crossAxisSpacing = 0;

    std::vector<int> m_order;
    std::vector<QRectF> m_rects;
    QSizeF m_gridSize;
    int m_dragIndex = -1;
    QSizeF m_dragSize;
    int m_targetPosition = -1;
    QPointF m_targetOffset;
    int m_entered = -1;

    std::vector<Glide> m_glides;
    double m_transformProgress = 0;
    QEasingCurve m_curve;
    QVariantAnimation m_transform;
    // Cards (by index in m_items) whose delete glide has started, in no particular order.
    std::vector<int> m_deleted;

    bool m_dropping = false;
    QPointF m_dropFrom;
    double m_dropProgress = 0;
    std::unique_ptr<SpringRun> m_dropRun;
    std::vector<QJSValue> m_waiting;
};

} // namespace app::kit
