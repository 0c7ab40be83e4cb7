/*
 * Keeps the order of a grid's cards while one is dragged, dropped or deleted, and animates the
 * others into their new places. A card is named by its index in m_items; m_order lists those
 * indices by place, and m_glides holds each card's translation from its measured box. Hovering and
 * deleting change m_order and start a reflow, while m_items stays as it was. Only when a drop or a
 * deletion settles does setItems install the new list, which renumbers the cards and clears the
 * drag and the glides, and then the waiting callbacks run.
 */
#include "kit/super_grid.h"

#include "kit/kit_timers.h"
#include "kit/super_grid_layout.h"

#include <QTimer>
#include <algorithm>

namespace app::kit {

namespace {

// Asking for a hover and cancelling it must use the same tag, or a drop would leave the hover
// pending.
const QString kHandleWillTag = QStringLiteral("handleWill");

} // namespace

SuperGridState::SuperGridState(QObject* parent)
    : SuperGridState(kitTimers(), parent) {}

SuperGridState::SuperGridState(TimerSource& timers, QObject* parent)
    : QObject(parent)
    , m_debouncer(timers) {
    // The Material easing the cards glide along.
    m_curve = QEasingCurve(QEasingCurve::BezierSpline);
    // The animation itself runs linearly from 0 to 1; shown applies this curve, so the easing
    // happens once.
    m_curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    m_transform.setStartValue(0.0);
    m_transform.setEndValue(1.0);
    m_transform.setDuration(kReflowMillis);
    connect(&m_transform, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_transformProgress = value.toDouble();
        emit transformProgressChanged();
    });
    // A reflow stopped midway does not emit finished, so deletions settle after the last of
    // several overlapping reflows.
    connect(&m_transform, &QVariantAnimation::finished, this, &SuperGridState::settleDeletes);
    m_dropRun = std::make_unique<SpringRun>(dropSpringSimulation(), [this](double progress) {
        m_dropProgress = progress;
        emit flyingOffsetChanged();
        if (progress >= 1.0 && m_dropping) {
            // Finish after the step: the run must not be restarted from its own callback.
            QTimer::singleShot(0, this, &SuperGridState::finishDrop);
        }
    });
}

SuperGridState::~SuperGridState() = default;

QVariantList SuperGridState::order() const {
    QVariantList list;
    for (const int card : m_order) {
        list.append(card);
    }
    return list;
}

QPointF SuperGridState::flyingOffset() const {
    return m_dropFrom + (m_targetOffset - m_dropFrom) * m_dropProgress;
}

// Only the first call counts, so a later one cannot undo the user's arrangement.
void SuperGridState::init(const QVariantList& items) {
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    setItems(items);
}

void SuperGridState::handleAdd(const QVariant& item) {
    // Starts from the list without cards that are still being deleted, so adding an item does not
    // bring them back.
    QVariantList next = withoutDeleted();
    next.append(item);
    setItems(std::move(next));
}

void SuperGridState::setItems(QVariantList items) {
    // These indices belong to the old list and must go before reset, which leaves deleted cards
    // out of m_order.
    m_deleted.clear();
    m_items = std::move(items);
    m_currentItems = m_items;
    reset();
    emit itemsChanged();
    emit currentItemsChanged();
    emit updated();
}

void SuperGridState::reset() {
    m_transform.stop();
    m_transformProgress = 0;
    m_order.clear();
    for (int i = 0; i < length(); ++i) {
        if (std::find(m_deleted.begin(), m_deleted.end(), i) == m_deleted.end()) {
            m_order.push_back(i);
        }
    }
    m_glides.assign(size_t(length()), Glide{});
    m_rects.assign(size_t(length()), QRectF());
    m_gridSize = {};
    m_dragIndex = -1;
    m_dragSize = {};
    m_targetPosition = -1;
    m_targetOffset = {};
    m_entered = -1;
    emit transformProgressChanged();
    emit dragChanged();
}

void SuperGridState::measure(const QVariantList& rects, QSizeF gridSize) {
    // Cards without a rectangle keep an empty one, and surplus rectangles are ignored, so m_rects
    // always has one entry for each card.
    m_rects.assign(size_t(length()), QRectF());
    for (qsizetype i = 0; i < rects.size() && i < length(); ++i) {
        m_rects[size_t(i)] = rects[i].toRectF();
    }
    m_gridSize = gridSize;
}

void SuperGridState::dragStarted(int card, const QVariantList& rects, QSizeF gridSize) {
    // While the others glide into a deleted card's gap, no card is picked up: the glide ends
    // with a new list, which would pull the card from under the pointer.
    if (card < 0 || card >= length() || m_dropping || !m_deleted.empty()) {
        return;
    }
    // Must come before measure, since it clears the rectangles. It also restores the plain order,
    // which is why the card's index serves as its starting position below.
    reset();
    measure(rects, gridSize);
    m_dragIndex = card;
    m_dragSize = m_rects[size_t(card)].size();
    m_targetPosition = card;
    m_targetOffset = m_rects[size_t(card)].topLeft();
    emit dragChanged();
}

void SuperGridState::dragEntered(int card) {
    // Repeated reports of the same card are dropped, so moving the pointer within it does not ask
    // for the hover again. Leaving to -1 is recorded too, so coming back counts as a new entry.
    if (card == m_entered) {
        return;
    }
    m_entered = card;
    if (card < 0 || card == m_dragIndex) {
        return;
    }
    m_debouncer.call(
        kHandleWillTag, [this, card] { handleWill(card); }, kHoverDelay);
}

int SuperGridState::cardAt(QPointF point) const {
    for (size_t card = 0; card < m_rects.size(); ++card) {
        // Tests the box where the card is drawn at this moment, so hits stay right in the middle
        // of a glide. Where boxes overlap, the lowest index wins.
        if (m_rects[card].translated(shown(int(card))).contains(point)) {
            return int(card);
        }
    }
    return -1;
}

// Runs after the hover delay, so it checks everything again: the drag may be over, or the card
// deleted and gone from m_order. The target position is updated before transform, which reads it
// to find the landing place.
void SuperGridState::handleWill(int card) {
    if (m_dragIndex < 0 || size_t(m_dragIndex) >= m_rects.size()) {
        return;
    }
    const auto at = std::find(m_order.begin(), m_order.end(), card);
    if (at == m_order.end()) {
        return;
    }
    const int k = int(at - m_order.begin());
    if (k == m_targetPosition) {
        return;
    }
    m_order = hoverOrder(m_order, m_dragIndex, k, m_targetPosition);
    m_targetPosition = k;
    emit dragChanged();
    transform();
}

QPointF SuperGridState::shown(int card) const {
    if (card < 0 || size_t(card) >= m_glides.size()) {
        return {};
    }
    const Glide& glide = m_glides[size_t(card)];
    return glide.from + (glide.to - glide.from) * m_curve.valueForProgress(m_transformProgress);
}

// The second argument is not read; the progress comes from m_transformProgress.
QPointF SuperGridState::translation(int card, double) const {
    return shown(card);
}

void SuperGridState::transform() {
    const std::vector<QPointF> places = reflowSlots(
        m_order,
        [this] {
            std::vector<QSizeF> sizes;
            for (const QRectF& rect : m_rects) {
                sizes.push_back(rect.size());
            }
            return sizes;
        }(),
        m_gridSize, m_mainAxisSpacing, m_crossAxisSpacing);
    // Built apart from m_glides because shown still reads the old glides and the old progress;
    // both are replaced only after the loop. Targets are relative to the measured box: a card
    // measured at (110, 0) and given the slot at (0, 0) glides to (-110, 0), and one back in its
    // own slot glides to zero.
    std::vector<Glide> next(m_glides.size());
    for (size_t p = 0; p < m_order.size() && p < places.size(); ++p) {
        const int card = m_order[p];
        if (card < 0 || size_t(card) >= next.size()) {
            continue;
        }
        // From where the card is shown now, so a reflow that interrupts another stays smooth.
        next[size_t(card)] = {shown(card), places[p] - m_rects[size_t(card)].topLeft()};
    }
    // Without a drag the target position is -1 and there is no landing place to update.
    if (m_targetPosition >= 0 && size_t(m_targetPosition) < places.size()) {
        m_targetOffset = places[size_t(m_targetPosition)];
        emit dragChanged();
    }
    m_glides = std::move(next);
    m_transform.stop();
    m_transformProgress = 0;
    emit transformProgressChanged();
    m_transform.start();
}

void SuperGridState::deleteCard(int card, const QVariantList& rects, QSizeF gridSize) {
    if (card < 0 || card >= length() || m_dropping || card == m_dragIndex ||
        std::find(m_deleted.begin(), m_deleted.end(), card) != m_deleted.end()) {
        return;
    }
    // The card is only marked here and its item stays in m_items, so the other cards keep their
    // indices until the glide ends.
    m_deleted.push_back(card);
    // A drag measured the cards when it started; their boxes have not moved since.
    if (m_dragIndex < 0) {
        measure(rects, gridSize);
    }
    const auto at = std::find(m_order.begin(), m_order.end(), card);
    if (at != m_order.end()) {
        // The dragged card's landing place moves up with the cards before it.
        if (m_targetPosition > int(at - m_order.begin())) {
            // With order 0, 1, 2, 3 and the target at position 3, deleting card 1 leaves 0, 2, 3
            // and the target at 2.
            --m_targetPosition;
        }
        m_order.erase(at);
    }
    transform();
}

QVariantList SuperGridState::withoutDeleted() const {
    QVariantList kept;
    // Follows the order of m_items, not of m_order.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (std::find(m_deleted.begin(), m_deleted.end(), int(i)) == m_deleted.end()) {
            kept.append(m_items[i]);
        }
    }
    return kept;
}

void SuperGridState::settleDeletes() {
    // Every finished reflow comes here, including those from hovering. During a drag or drop a new
    // list would reset the drag, so the deletion waits for finishDrop, whose list already leaves
    // the deleted cards out.
    if (m_deleted.empty() || m_dragIndex >= 0 || m_dropping) {
        return;
    }
    setItems(withoutDeleted());
    callWaiting();
}

void SuperGridState::dragEnded(QPointF feedbackOffset) {
    if (m_dragIndex < 0) {
        return;
    }
    // The cards as they stand: the dragged one at its target, deleted ones gone.
    QVariantList next;
    for (const int card : m_order) {
        // With items a, b, c, d and order 1, 2, 0, 3 the result is b, c, a, d.
        next.append(m_items[card]);
    }
    m_currentItems = next;
    emit currentItemsChanged();
    // A hover still pending would reorder the cards after the final list has been taken.
    m_debouncer.cancel(kHandleWillTag);
    m_entered = -1;
    m_dropItems = std::move(next);
    m_dropFrom = feedbackOffset;
    m_dropProgress = 0;
    m_dropping = true;
    emit droppingChanged();
    emit flyingOffsetChanged();
    // Started last, because its steps read the drop state set above.
    m_dropRun->restart();
}

void SuperGridState::finishDrop() {
    // More than one call can be queued for the same drop; those after the first end here.
    if (!m_dropping) {
        return;
    }
    m_dropping = false;
    m_glides.assign(m_glides.size(), Glide{});
    emit droppingChanged();
    // Comes before the callbacks, so that they find the new list and no drop in progress.
    setItems(std::exchange(m_dropItems, {}));
    callWaiting();
}

void SuperGridState::callWaiting() {
    // The list is taken out first, so a callback that calls whenSettled again adds to a fresh list
    // and does not disturb this loop.
    for (QJSValue& callback : std::exchange(m_waiting, {})) {
        callback.call({true});
    }
}

void SuperGridState::whenSettled(const QJSValue& callback) {
    if (m_dropping || !m_deleted.empty()) {
        m_waiting.push_back(callback);
        return;
    }
    // Even when nothing is pending, the callback runs from the event loop and not inside the
    // caller. With this object as context, it is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [callback]() mutable { callback.call({true}); });
}

double SuperGridState::edgeScrollStep(double cardTop, double cardBottom, double viewTop,
                                      double viewBottom, double seconds) {
    constexpr double kVelocityFactor = 40;
    const double height = std::max(0.0, cardBottom - cardTop);
    double overshoot = 0;
    if (cardTop < viewTop) {
        // The overshoot is capped at the card's height, which limits the speed; negative means
        // towards the top. A card 20 above the view for 0.016 s gives -20 * 40 * 0.016 = -12.8. A
        // card past both edges scrolls up, as the top is tested first.
        overshoot = -std::min(viewTop - cardTop, height);
    } else if (cardBottom > viewBottom) {
        overshoot = std::min(cardBottom - viewBottom, height);
    }
    return overshoot * kVelocityFactor * std::max(0.0, seconds);
}

} // namespace app::kit
