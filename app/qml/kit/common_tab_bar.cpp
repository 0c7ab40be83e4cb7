/*
 * Turns mouse and touch input into tap, drag or cancel and animates a thumb over a row of QML
 * segments. Events funnel into pointerDown, pointerMove, pointerUp and pointerCancel, which settle
 * whether the drag has won and then call the on... steps. Those steps change m_pressed and
 * m_highlighted; updateSegments pushes that state into the segment items, while refreshThumb works
 * out m_currentThumb, which updatePaintNode draws. A choice leaves through valueChanged and comes
 * back through setGroupValue. Layout happens in updatePolish, and both hit testing and the thumb
 * rely on the segment width it stores.
 */
#include "kit/common_tab_bar.h"

#include "kit/kit_timers.h"
#include "kit/segmented_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtQml/qqmlinfo.h>

#include <cmath>

namespace app::kit {

namespace {

namespace sg = segmented;

// A pointer moved this far horizontally starts a drag: a mouse at once, a finger past the slop.
constexpr double kMouseDragSlop = 1;
// It also bounds a tap, for mouse and finger alike: a press that strays further than this in any
// direction no longer counts as one.
constexpr double kTouchSlop = 18;
constexpr std::chrono::milliseconds kLongPress{500};
const QString kLongPressTag = QStringLiteral("longPress");
// Room around the thumb in its texture for the rim and the anti-aliased edge.
constexpr double kThumbTexturePad = sg::kRimGrowth + 1;

const QUrl kSegmentUrl(QStringLiteral("qrc:/qt/qml/Lumeri/Kit/TabSegment.qml"));

enum Location { leftmost, rightmost, inbetween };

// The rim is a larger rounded rectangle painted first, so that the thumb covers all but its
// border. The image holds physical pixels while the painter works in logical units: at ratio 2, a
// logical width of 60 becomes 120 pixels.
QImage paintThumb(QSizeF size, const QColor& color, qreal ratio) {
    const QSizeF logical(size.width() + 2 * kThumbTexturePad, size.height() + 2 * kThumbTexturePad);
    QImage image((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF thumb(QPointF(kThumbTexturePad, kThumbTexturePad), size);
    const double grow = sg::kRimGrowth;
    painter.setBrush(QColor::fromRgba(sg::kRimColor));
    painter.drawRoundedRect(thumb.adjusted(-grow, -grow, grow, grow), sg::kThumbRadius + grow,
                            sg::kThumbRadius + grow);
    painter.setBrush(color);
    painter.drawRoundedRect(thumb, sg::kThumbRadius, sg::kThumbRadius);
    return image;
}

} // namespace

// One segment's item and the spring that scales its content. scaleRun has to be set before scale()
// is called. The item may be null when the QML component could not be created.
struct CommonTabBar::Segment {
    QPointer<QQuickItem> item;
    double scaleFrom = 1;
    double scaleTo = 1;
    bool placed = false;
    std::unique_ptr<SpringRun> scaleRun;

    double scale() const { return scaleFrom + (scaleTo - scaleFrom) * scaleRun->progress(); }
};

CommonTabBar::CommonTabBar(QQuickItem* parent)
    : QQuickItem(parent)
    , m_longPress(kitTimers()) {
    // Without this flag the scene graph would not call updatePaintNode, and the thumb would not be
    // drawn.
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    // The thumb reaches one pixel past the first and last segment; the row clips it.
    setClip(true);
    m_thumbRun = std::make_unique<SpringRun>([this](double) { refreshThumb(); });
    m_thumbScaleRun = std::make_unique<SpringRun>([this](double) {
        emit thumbScaleChanged();
        update();
    });
}

// Defined here because Segment is incomplete in the header, and destroying the vector of
// unique_ptr needs the full type.
CommonTabBar::~CommonTabBar() = default;

bool CommonTabBar::isNone(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

namespace {
// Invalid and null variants count as the same "none", since QML's undefined and null arrive as
// different variants. Other values are compared by QVariant's own equality.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool aNone = !a.isValid() || a.isNull();
    const bool bNone = !b.isValid() || b.isNull();
    if (aNone || bNone) {
        return aNone == bNone;
    }
    return a == b;
}
} // namespace

// With duplicate values the first one wins. "None" is never found, even if the list holds a null
// entry, so a null choice shows no thumb.
int CommonTabBar::indexOf(const QVariant& value) const {
    if (isNone(value)) {
        return -1;
    }
    for (int i = 0; i < segmentCount(); ++i) {
        if (sameValue(m_values[i], value)) {
            return i;
        }
    }
    return -1;
}

bool CommonTabBar::isDisabled(const QVariant& value) const {
    return std::any_of(m_disabledValues.begin(), m_disabledValues.end(),
                       [&](const QVariant& v) { return sameValue(v, value); });
}

// Converts in both directions, as mirroring is its own inverse: with four segments, value 0 sits
// at position 3 and position 3 holds value 0. indexAt relies on this to go from position back to
// value.
int CommonTabBar::visualIndex(int index) const {
    return m_mirrored ? segmentCount() - 1 - index : index;
}

// m_startedOnSelected is empty between gestures, and an empty optional is not equal to true, so
// the answer is then false.
bool CommonTabBar::thumbDragging() const {
    return m_startedOnSelected == true && !m_startedOnDisabled;
}

double CommonTabBar::thumbScale() const {
    return m_thumbScaleFrom + (m_thumbScaleTo - m_thumbScaleFrom) * m_thumbScaleRun->progress();
}

void CommonTabBar::setValues(const QVariantList& values) {
    if (values == m_values) {
        return;
    }
    m_values = values;
    emit valuesChanged();
    rebuildSegments();
}

void CommonTabBar::setLabels(const QStringList& labels) {
    if (labels == m_labels) {
        return;
    }
    m_labels = labels;
    emit labelsChanged();
    rebuildSegments();
}

void CommonTabBar::setDisabledValues(const QVariantList& values) {
    if (values == m_disabledValues) {
        return;
    }
    m_disabledValues = values;
    emit disabledValuesChanged();
    // Disabling changes neither label widths nor positions, so the segments are updated in place
    // without a new layout.
    updateSegments();
}

void CommonTabBar::setGroupValue(const QVariant& value) {
    if (!sameValue(value, m_groupValue)) {
        m_groupValue = value;
        emit groupValueChanged();
    }
    // The finger wins over the owner while it drags the thumb; otherwise a new value, or the
    // owner insisting on its old one after a drag, slides the thumb there.
    if (thumbDragging() || sameValue(value, m_highlighted)) {
        updateSegments();
        return;
    }
    m_highlighted = value;
    // Until the component is complete the spring is left alone, so the first value puts the thumb
    // straight on its segment instead of sliding it there.
    if (isComponentComplete()) {
        m_thumbRun->restart();
    }
    // Dropping the old course lets refreshThumb plan a new one from the thumb's present place,
    // even in mid-slide.
    m_thumbTween.reset();
    refreshThumb();
    gestureStateChanged();
}

void CommonTabBar::setThumbColor(const QColor& color) {
    if (color != m_thumbColor) {
        m_thumbColor = color;
        emit thumbColorChanged();
        update();
    }
}

void CommonTabBar::setSelectedLabelColor(const QColor& color) {
    if (color != m_selectedLabelColor) {
        m_selectedLabelColor = color;
        emit selectedLabelColorChanged();
        updateSegments();
    }
}

void CommonTabBar::setFont(const QFont& font) {
    if (font != m_font) {
        m_font = font;
        emit fontChanged();
        measure();
        updateSegments();
    }
}

void CommonTabBar::setMirrored(bool mirrored) {
    if (mirrored != m_mirrored) {
        m_mirrored = mirrored;
        emit mirroredChanged();
        // The segments need a new location value for their edges, and the polish below moves the
        // items to their swapped positions.
        updateSegments();
        polish();
    }
}

int CommonTabBar::indexAt(double x) const {
    const int n = segmentCount();
    if (n == 0) {
        return -1;
    }
    // The helper yields a position from the left; visualIndex turns it into a value index. The
    // width is that of the last layout.
    return visualIndex(sg::closestSegmentIndex(x, n, m_segmentWidth));
}

// Leaves the pressed and highlighted state alone: the thumb moves once the owner answers with a
// new groupValue. An index out of range or a disabled segment is ignored.
void CommonTabBar::pressSegment(int index) {
    if (index >= 0 && index < segmentCount() && !isDisabled(m_values[index])) {
        emit valueChanged(m_values[index]);
    }
}

// Property setters that ran earlier only stored their values and measured the labels; the segment
// items are first created here.
void CommonTabBar::componentComplete() {
    QQuickItem::componentComplete();
    rebuildSegments();
}

void CommonTabBar::rebuildSegments() {
    for (auto& segment : m_segments) {
        if (segment->item) {
            // deleteLater destroys the item only when control returns to the event loop, so it is
            // taken out of the scene now, or it would still show beside its replacement.
            segment->item->setParentItem(nullptr);
            segment->item->deleteLater();
        }
    }
    m_segments.clear();
    measure();
    if (!isComponentComplete()) {
        return;
    }
    QQmlEngine* engine = qmlEngine(this);
    // The component is loaded once and kept for later rebuilds. If it fails to load, a warning is
    // logged and the segments stay without items.
    if (engine && !m_segmentComponent) {
        m_segmentComponent = new QQmlComponent(engine, kSegmentUrl, this);
        if (m_segmentComponent->isError()) {
            qmlWarning(this) << m_segmentComponent->errorString();
        }
    }
    for (int i = 0; i < segmentCount(); ++i) {
        auto segment = std::make_unique<Segment>();
        Segment* raw = segment.get();
        // The raw pointer stays valid: the Segment lives on the heap, so moving its unique_ptr
        // into the vector does not move it, and it owns the spring that holds this callback.
        segment->scaleRun = std::make_unique<SpringRun>([raw](double) {
            if (raw->item) {
                raw->item->setProperty("contentScale", raw->scale());
            }
        });
        if (m_segmentComponent && m_segmentComponent->isReady()) {
            QObject* object = m_segmentComponent->beginCreate(qmlContext(this));
            segment->item = qobject_cast<QQuickItem*>(object);
            if (segment->item) {
                // The QObject parent owns the item's lifetime, while the parent item below puts it
                // into the visual tree; both are needed.
                segment->item->setParent(this);
                segment->item->setParentItem(this);
                // Set between beginCreate and completeCreate, so that tabBar and index are in
                // place before the delegate's completion handlers run.
                segment->item->setProperty("tabBar", QVariant::fromValue<QObject*>(this));
                segment->item->setProperty("index", i);
            }
            m_segmentComponent->completeCreate();
        }
        // Stored even without an item, so that m_segments and m_values keep matching indexes.
        m_segments.push_back(std::move(segment));
    }
    updateSegments();
    polish();
}

void CommonTabBar::updateSegments() {
    const int n = segmentCount();
    // setValues emits valuesChanged before it rebuilds, so a handler can arrive here while the two
    // counts differ; the smaller one bounds the loop.
    for (int i = 0; i < int(m_segments.size()) && i < n; ++i) {
        Segment& segment = *m_segments[size_t(i)];
        const QVariant& value = m_values[i];
        const bool highlighted = sameValue(value, m_highlighted);
        const bool pressed = sameValue(value, m_pressed);
        const bool enabled = !isDisabled(value);
        // Only the segment under a dragged thumb shrinks, together with the thumb; a press on
        // another segment keeps its content at full scale.
        const double target =
            pressed && highlighted && enabled && thumbDragging() ? sg::kPressedScale : 1.0;
        // A new segment takes its scale at once; only later changes are animated.
        if (!segment.placed) {
            segment.scaleFrom = segment.scaleTo = target;
            segment.placed = true;
        } else if (target != segment.scaleTo) {
            // The current scale must be read before scaleTo changes, since scale() uses both ends.
            // Halfway from 1 to 0.95 it gives 0.975, and a turn back to 1 then starts there
            // without a jump.
            segment.scaleFrom = segment.scale();
            segment.scaleTo = target;
            segment.scaleRun->restart();
        }
        QQuickItem* item = segment.item;
        if (!item) {
            continue;
        }
        const int v = visualIndex(i);
        // A lone segment is both ends of the row, so the reading direction decides. Otherwise the
        // drawn position counts: of three mirrored segments, value 0 is at position 2 and is the
        // rightmost.
        const int location = n == 1       ? (m_mirrored ? rightmost : leftmost)
                             : v == 0     ? leftmost
                             : v == n - 1 ? rightmost
                                          : inbetween;
        item->setProperty("text", i < m_labels.size() ? m_labels[i] : QString());
        item->setProperty("labelFont", m_font);
        item->setProperty("highlighted", highlighted);
        item->setProperty("pressed", pressed);
        item->setProperty("segmentEnabled", enabled);
        item->setProperty("selected", sameValue(value, m_groupValue));
        item->setProperty("selectedLabelColor", m_selectedLabelColor.isValid()
                                                    ? m_selectedLabelColor
                                                    : QColor(Qt::transparent));
        item->setProperty("location", location);
        item->setProperty("contentScale", segment.scale());
    }
}

// Records each label's natural size in value order and derives the implicit size from them. Only
// the size and weight of the font are replaced. Widths are rounded up: 40.3 regular and 41.2 bold
// give 42. Values without a label are measured as empty text.
void CommonTabBar::measure() {
    QFont regular = m_font;
    regular.setPixelSize(int(sg::kLabelPixelSize));
    regular.setWeight(QFont::Weight(sg::kLabelWeight));
    QFont bold = regular;
    bold.setWeight(QFont::Weight(sg::kHighlightedLabelWeight));
    const QFontMetricsF regularMetrics(regular);
    const QFontMetricsF boldMetrics(bold);
    m_naturalWidths.clear();
    m_naturalHeights.clear();
    for (int i = 0; i < segmentCount(); ++i) {
        const QString text = i < m_labels.size() ? m_labels[i] : QString();
        // A segment is as wide highlighted as not: it takes the bolder text's room as well.
        m_naturalWidths.push_back(std::ceil(
            std::max(regularMetrics.horizontalAdvance(text), boldMetrics.horizontalAdvance(text))));
        m_naturalHeights.push_back(
            std::ceil(std::max(regularMetrics.height(), boldMetrics.height())));
    }
    setImplicitSize(sg::naturalRowWidth(m_naturalWidths), sg::rowHeight(m_naturalHeights));
    polish();
}

// Qt calls this before the next frame, however often polish() was requested. The segment width is
// set first because the item positions and the thumb both depend on it.
void CommonTabBar::updatePolish() {
    ++m_layoutCount;
    const int n = segmentCount();
    m_segmentWidth = std::max(0.0, sg::segmentWidth(width(), width(), m_naturalWidths));
    for (int i = 0; i < int(m_segments.size()) && i < n; ++i) {
        if (QQuickItem* item = m_segments[size_t(i)]->item) {
            item->setPosition({sg::segmentLeft(visualIndex(i), m_segmentWidth), 0});
            item->setSize({m_segmentWidth, height()});
        }
    }
    refreshThumb();
    emit layoutDone();
}

void CommonTabBar::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A pure move leaves the layout inside the bar unchanged, so only a new size asks for a
    // polish.
    if (newGeometry.size() != oldGeometry.size()) {
        polish();
    }
}

// With the spring at rest the thumb sits on its target. While it runs, the thumb is interpolated
// along m_thumbTween, which is created on the first call after a restart and replanned if a layout
// shifts the target.
void CommonTabBar::refreshThumb() {
    const int index = indexOf(m_highlighted);
    std::optional<QRectF> rect;
    if (index >= 0) {
        const int n = segmentCount();
        const double rowWidth = n * m_segmentWidth + sg::totalSeparatorWidth(n);
        const QRectF target = sg::thumbTarget(visualIndex(index), m_segmentWidth, height());
        // A slide starts at the thumb's present place, fitted into the current row. When no thumb
        // was shown before, start and target coincide, so it appears in place.
        const auto fromHere = [&] {
            return m_currentThumb ? sg::moveThumbRectInBound(*m_currentThumb, rowWidth, height())
                                  : target;
        };
        const double progress = m_thumbRun->progress();
        if (!m_thumbRun->isRunning()) {
            m_thumbTween.reset();
        } else if (!m_thumbTween) {
            m_thumbTween = Tween{fromHere(), target, 0};
        } else if (m_thumbTween->to != target) {
            // The target moved during the slide: a new course from here that ends with the
            // spring.
            m_thumbTween = Tween{fromHere(), target, std::min(progress, 1.0)};
        }
        rect = target;
        if (m_thumbTween) {
            const double span = 1 - m_thumbTween->begin;
            // Rescales the rest of the spring to run from 0 to 1. A course begun at progress 0.4
            // has a span of 0.6, so progress 0.7 gives t = 0.5 and progress 1 gives t = 1. With no
            // span left the thumb goes straight to the target.
            const double t = span > 0 ? (progress - m_thumbTween->begin) / span : 1;
            rect = sg::lerpRect(m_thumbTween->from, m_thumbTween->to, t);
        }
    } else {
        m_thumbTween.reset();
    }
    if (rect != m_currentThumb) {
        m_currentThumb = rect;
        emit thumbRectChanged();
    }
    update();
}

// Qt calls this on the render thread while the GUI thread is blocked, which is why the members can
// be read here. Returning null after deleting the node removes the thumb from the scene.
QSGNode* CommonTabBar::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    auto* image = static_cast<QSGImageNode*>(node);
    const int index = indexOf(m_highlighted);
    if (!m_currentThumb || index < 0 || m_currentThumb->isEmpty()) {
        delete image;
        return nullptr;
    }
    QQuickWindow* win = window();
    if (!image) {
        image = win->createImageNode();
        // The node then deletes its old texture when a new one is set, and the last one when it is
        // destroyed itself.
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet. The reset size matches no drawable thumb, so the check
        // below has to create one.
        m_thumbTextureSize = {};
    }
    const QRectF unscaled = *m_currentThumb;
    const qreal ratio = win->effectiveDevicePixelRatio();
    // The texture is drawn once per thumb size and colour; a slide only moves it.
    if (unscaled.size() != m_thumbTextureSize || m_thumbColor != m_thumbTextureColor ||
        ratio != m_thumbTextureRatio) {
        m_thumbTextureSize = unscaled.size();
        m_thumbTextureColor = m_thumbColor;
        m_thumbTextureRatio = ratio;
        image->setTexture(
            win->createTextureFromImage(paintThumb(unscaled.size(), m_thumbColor, ratio)));
    }
    const double scale = thumbScale();
    const QRectF scaled = sg::scaleThumbRect(unscaled, scale, visualIndex(index), segmentCount());
    // The texture includes the padding, so the padding is scaled with the thumb; at full size it
    // would throw the painted thumb out of line with the scaled rectangle.
    const double pad = kThumbTexturePad * scale;
    image->setRect(scaled.adjusted(-pad, -pad, pad, pad));
    image->setSourceRect(QRectF(QPointF(0, 0), image->texture()->textureSize()));
    return image;
}

void CommonTabBar::gestureStateChanged() {
    updateSegments();
    emit gestureChanged();
}

void CommonTabBar::setPressed(const QVariant& value) {
    if (!sameValue(value, m_pressed)) {
        m_pressed = value;
        gestureStateChanged();
    }
}

void CommonTabBar::setHighlighted(const QVariant& value) {
    if (sameValue(value, m_highlighted)) {
        return;
    }
    m_highlighted = value;
    // The spring must be running before refreshThumb is called, which would otherwise put the
    // thumb on the new segment without a slide.
    m_thumbRun->restart();
    m_thumbTween.reset();
    refreshThumb();
    gestureStateChanged();
}

void CommonTabBar::playThumbScale(bool grow) {
    // Starts from the scale shown now, so a quick release during the shrink grows back from there.
    m_thumbScaleFrom = thumbScale();
    m_thumbScaleTo = grow ? 1.0 : sg::kPressedScale;
    m_thumbScaleRun->restart();
}

void CommonTabBar::onDown(QPointF position) {
    const int index = indexAt(position.x());
    if (index < 0) {
        return;
    }
    const QVariant value = m_values[index];
    // Both flags are set before setPressed, because the segment update it triggers asks
    // thumbDragging(). The comparison is with the highlighted value, where the thumb is, and not
    // with groupValue.
    m_startedOnSelected = sameValue(value, m_highlighted);
    m_startedOnDisabled = isDisabled(value);
    if (m_startedOnDisabled) {
        gestureStateChanged();
        return;
    }
    setPressed(value);
    if (thumbDragging()) {
        playThumbScale(false);
    }
    gestureStateChanged();
}

void CommonTabBar::onUpdate(QPointF position) {
    if (m_startedOnDisabled) {
        return;
    }
    const int index = indexAt(position.x());
    // Over a disabled segment nothing changes, so a dragged thumb waits on the last enabled one it
    // reached.
    if (index < 0 || isDisabled(m_values[index])) {
        return;
    }
    const QVariant value = m_values[index];
    if (thumbDragging()) {
        setPressed(value);
        setHighlighted(value);
        return;
    }
    // The distance is taken from the bar and not from the press point. Going too far clears the
    // pressed segment, and coming back presses whichever segment is then under the pointer.
    const QPointF offset = position - boundingRect().center();
    setPressed(sg::hasDraggedTooFar(offset, size()) ? QVariant() : value);
}

// Ends a drag that has won. A dragged thumb already sits on its final segment; otherwise the
// pressed segment, if one is left, is highlighted here, before the owner is asked. No request goes
// out when the value is already the chosen one.
void CommonTabBar::onEnd() {
    if (thumbDragging()) {
        playThumbScale(true);
        if (!sameValue(m_highlighted, m_groupValue)) {
            emit valueChanged(m_highlighted);
        }
    } else if (!isNone(m_pressed)) {
        const QVariant pressed = m_pressed;
        setHighlighted(pressed);
        if (!sameValue(pressed, m_groupValue)) {
            emit valueChanged(pressed);
        }
    }
    // Cleared before the segments are updated, so that they see the drag as over and their content
    // springs back to full scale.
    m_startedOnSelected.reset();
    setPressed(QVariant());
    gestureStateChanged();
}

// Undoes the pressed look and the thumb's shrinking without asking the owner for anything.
void CommonTabBar::onCancel() {
    if (thumbDragging()) {
        playThumbScale(true);
    }
    m_startedOnSelected.reset();
    setPressed(QVariant());
    gestureStateChanged();
}

// Only asks for the value: unlike onEnd it does not move the thumb, which slides when the owner
// sets groupValue. A tap on the thumb itself has nothing to ask.
void CommonTabBar::onTapUp(QPointF position) {
    if (thumbDragging()) {
        return;
    }
    const int index = indexAt(position.x());
    setPressed(QVariant());
    if (index < 0) {
        return;
    }
    const QVariant value = m_values[index];
    if (!sameValue(value, m_groupValue) && !isDisabled(value)) {
        emit valueChanged(value);
    }
}

void CommonTabBar::pointerDown(QPointF position, bool touch) {
    // A second pointer, or any while the thumb is dragged, is not the control's.
    if (m_pointerDown || thumbDragging()) {
        return;
    }
    m_pointerDown = true;
    m_dragAccepted = false;
    m_tapFailed = false;
    m_touch = touch;
    m_downPosition = position;
    // Holding still for 500 ms turns the press into a drag, after which the release goes to onEnd
    // and not to onTapUp.
    m_longPress.call(
        kLongPressTag,
        [this] {
            if (m_pointerDown && !m_dragAccepted && !m_tapFailed) {
                acceptDrag();
            }
        },
        kLongPress);
    onDown(position);
}

void CommonTabBar::acceptDrag() {
    m_dragAccepted = true;
    m_longPress.cancel(kLongPressTag);
    // Keeping the grab stops a surrounding Flickable from taking the pointer. Until the drag is
    // accepted it still may, and the bar then gets an ungrab event and cancels.
    setKeepMouseGrab(true);
    setKeepTouchGrab(true);
}

// Until the drag wins, only horizontal travel can start it. A finger moved by (10, 16) has gone
// about 18.9 in all, so the tap fails, yet the drag can still win once x passes 18. The move that
// wins it is passed on to onUpdate at once.
void CommonTabBar::pointerMove(QPointF position) {
    if (!m_pointerDown) {
        return;
    }
    if (!m_dragAccepted) {
        const QPointF moved = position - m_downPosition;
        if (std::abs(moved.x()) > (m_touch ? kTouchSlop : kMouseDragSlop)) {
            acceptDrag();
        } else {
            if (std::hypot(moved.x(), moved.y()) > kTouchSlop) {
                m_tapFailed = true;
                m_longPress.cancel(kLongPressTag);
            }
            return;
        }
    }
    onUpdate(position);
}

void CommonTabBar::pointerUp(QPointF position) {
    if (!m_pointerDown) {
        return;
    }
    // Cleared first, so that an ungrab event following the release finds no pointer down and does
    // not cancel a finished gesture.
    m_pointerDown = false;
    m_longPress.cancel(kLongPressTag);
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    if (m_dragAccepted) {
        onEnd();
        return;
    }
    // The tap wins the gesture; the drag that never started is cancelled after it.
    if (!m_tapFailed) {
        onTapUp(position);
    }
    onCancel();
}

void CommonTabBar::pointerCancel() {
    if (!m_pointerDown) {
        return;
    }
    m_pointerDown = false;
    m_longPress.cancel(kLongPressTag);
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    onCancel();
}

void CommonTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pointerDown(event->position(), false);
    // Accepting the press makes the bar the mouse grabber, so the moves and the release are
    // delivered here too.
    event->accept();
}

void CommonTabBar::mouseMoveEvent(QMouseEvent* event) {
    pointerMove(event->position());
}

void CommonTabBar::mouseReleaseEvent(QMouseEvent* event) {
    pointerUp(event->position());
}

void CommonTabBar::mouseUngrabEvent() {
    pointerCancel();
}

void CommonTabBar::touchEvent(QTouchEvent* event) {
    if (event->points().isEmpty()) {
        return;
    }
    // Only the first touch point is followed; further fingers do not affect the gesture.
    const QEventPoint& point = event->points().first();
    switch (point.state()) {
    case QEventPoint::Pressed:
        pointerDown(point.position(), true);
        break;
    case QEventPoint::Updated:
        pointerMove(point.position());
        break;
    case QEventPoint::Released:
        pointerUp(point.position());
        break;
    default:
        break;
    }
    event->accept();
}

void CommonTabBar::touchUngrabEvent() {
    pointerCancel();
}

} // namespace app::kit
