#pragma once

// CommonTabBar: a segmented control whose rounded thumb slides to the chosen segment on a
// spring. The user taps a segment, or presses on the thumb and drags it along the row; a press on
// another segment dims it until the finger lifts or goes more than 50 away. The item lays its
// segments out itself, tests hits itself and draws the thumb as one scene-graph node, so a slide
// repaints and never lays out again. It never changes groupValue: it asks through valueChanged.

#include "common/async/debouncer.h"
#include "kit/spring.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class QQmlComponent;

namespace app::kit {

class CommonTabBar : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The values the segments stand for, in order, and their labels.
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY labelsChanged)
    // Segments that cannot be pressed or chosen.
    Q_PROPERTY(QVariantList disabledValues READ disabledValues WRITE setDisabledValues NOTIFY
                   disabledValuesChanged)
    // The chosen value; null or undefined: none, and no thumb.
    Q_PROPERTY(QVariant groupValue READ groupValue WRITE setGroupValue NOTIFY groupValueChanged)
    Q_PROPERTY(QColor thumbColor READ thumbColor WRITE setThumbColor NOTIFY thumbColorChanged)
    // The chosen segment's label colour; unset (or transparent): the labels' own colour.
    Q_PROPERTY(QColor selectedLabelColor READ selectedLabelColor WRITE setSelectedLabelColor NOTIFY
                   selectedLabelColorChanged)
    // The labels' family; their size and weight are the bar's own.
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    // Right-to-left: the first value is drawn rightmost.
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)

    // The gesture state, for the segments and for tests.
    Q_PROPERTY(QVariant highlightedValue READ highlightedValue NOTIFY gestureChanged)
    Q_PROPERTY(QVariant pressedValue READ pressedValue NOTIFY gestureChanged)
    Q_PROPERTY(bool thumbDragging READ thumbDragging NOTIFY gestureChanged)
    Q_PROPERTY(double thumbScale READ thumbScale NOTIFY thumbScaleChanged)
    // The thumb's unscaled rectangle of the last frame; empty when none is drawn.
    Q_PROPERTY(QRectF thumbRect READ thumbRect NOTIFY thumbRectChanged)
    Q_PROPERTY(double segmentWidth READ segmentWidth NOTIFY layoutDone)
    // How many times the bar has laid itself out.
    Q_PROPERTY(int layoutCount READ layoutCount NOTIFY layoutDone)

public:
    explicit CommonTabBar(QQuickItem* parent = nullptr);
    ~CommonTabBar() override;

    QVariantList values() const { return m_values; }
    void setValues(const QVariantList& values);
    QStringList labels() const { return m_labels; }
    void setLabels(const QStringList& labels);
    QVariantList disabledValues() const { return m_disabledValues; }
    void setDisabledValues(const QVariantList& values);
    QVariant groupValue() const { return m_groupValue; }
    void setGroupValue(const QVariant& value);
    QColor thumbColor() const { return m_thumbColor; }
    void setThumbColor(const QColor& color);
    QColor selectedLabelColor() const { return m_selectedLabelColor; }
    void setSelectedLabelColor(const QColor& color);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);

    QVariant highlightedValue() const { return m_highlighted; }
    QVariant pressedValue() const { return m_pressed; }
    bool thumbDragging() const;
    double thumbScale() const;
    QRectF thumbRect() const { return m_currentThumb.value_or(QRectF()); }
    double segmentWidth() const { return m_segmentWidth; }
    int layoutCount() const { return m_layoutCount; }

    // The value index under x (in the bar's coordinates), mirrored for right-to-left.
    Q_INVOKABLE int indexAt(double x) const;
    // An accessibility tap on the segment of value index `index`.
    Q_INVOKABLE void pressSegment(int index);

signals:
    void valuesChanged();
    void labelsChanged();
    void disabledValuesChanged();
    void groupValueChanged();
    void thumbColorChanged();
    void selectedLabelColorChanged();
    void fontChanged();
    void mirroredChanged();
    void gestureChanged();
    void thumbScaleChanged();
    void thumbRectChanged();
    void layoutDone();
    // Asks the owner to choose another value.
    void valueChanged(const QVariant& value);

protected:
    void componentComplete() override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;

private:
    struct Segment;

    // Gesture steps, named as the recognisers that drive them.
    void pointerDown(QPointF position, bool touch);
    void pointerMove(QPointF position);
    void pointerUp(QPointF position);
    void pointerCancel();
    void onDown(QPointF position);
    void onUpdate(QPointF position);
    void onEnd();
    void onCancel();
    void onTapUp(QPointF position);
    void acceptDrag();

    void setPressed(const QVariant& value);
    void setHighlighted(const QVariant& value);
    void playThumbScale(bool grow);
    void onThumbStep();

    int indexOf(const QVariant& value) const;
    bool isDisabled(const QVariant& value) const;
    static bool isNone(const QVariant& value);
    int visualIndex(int index) const;
    int segmentCount() const { return int(m_values.size()); }

    void rebuildSegments();
    void updateSegments();
    void measure();
    // Moves the thumb for this frame: on a tick, a new target or a new layout.
    void refreshThumb();
    void gestureStateChanged();

    QVariantList m_values;
    QStringList m_labels;
    QVariantList m_disabledValues;
    QVariant m_groupValue;
    QColor m_thumbColor = Qt::white;
    QColor m_selectedLabelColor;
    QFont m_font;
    bool m_mirrored = false;

    QVariant m_highlighted;
    QVariant m_pressed;
    std::optional<bool> m_startedOnSelected;
    bool m_startedOnDisabled = false;

    // The pointer: where it went down, whether the drag has won, the long press.
    bool m_pointerDown = false;
    bool m_dragAccepted = false;
    bool m_touch = false;
    // The pointer went too far for a tap before the drag won.
    bool m_tapFailed = false;
    QPointF m_downPosition;
    // The long press that hands the pointer to the drag, on the kit's timers.
    Debouncer m_longPress;

    std::unique_ptr<SpringRun> m_thumbRun;
    std::unique_ptr<SpringRun> m_thumbScaleRun;
    double m_thumbScaleFrom = 1;
    double m_thumbScaleTo = 0.95;
    // The thumb's move: from where it was towards the target, over the rest of the spring.
    struct Tween {
        QRectF from;
        QRectF to;
        double begin = 0;
    };
    std::optional<Tween> m_thumbTween;
    std::optional<QRectF> m_currentThumb;
    // What the thumb's texture was drawn for.
    QSizeF m_thumbTextureSize;
    QColor m_thumbTextureColor;
    qreal m_thumbTextureRatio = 0;

    std::vector<double> m_naturalWidths;
    std::vector<double> m_naturalHeights;
    double m_segmentWidth = 0;
    int m_layoutCount = 0;
    std::vector<std::unique_ptr<Segment>> m_segments;
    QPointer<QQmlComponent> m_segmentComponent;
};

} // namespace app::kit
