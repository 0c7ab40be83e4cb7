#pragma once

// The rounded star of the empty states' backdrops and of the loading indicator.

#include "kit/illustration.h"

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace app::kit {

// The star's outline in rect. points may be fractional: the last point is then as wide and as
// high as its fraction of a full one, so the shape changes smoothly as the count passes through
// every real value (the loading indicator animates it from 3 to 9). Each corner is cut at
// rounding × half of its edges and joined with a curve through the corner.
QPainterPath starPath(const QRectF& rect, const StarSpec& spec);

class StarShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double points READ points WRITE setPoints NOTIFY shapeChanged)
    Q_PROPERTY(
        double innerRadiusRatio READ innerRadiusRatio WRITE setInnerRadiusRatio NOTIFY shapeChanged)
    Q_PROPERTY(double pointRounding READ pointRounding WRITE setPointRounding NOTIFY shapeChanged)
    Q_PROPERTY(
        double valleyRounding READ valleyRounding WRITE setValleyRounding NOTIFY shapeChanged)
    Q_PROPERTY(double starRotation READ starRotation WRITE setStarRotation NOTIFY shapeChanged)
    Q_PROPERTY(double squash READ squash WRITE setSquash NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit StarShape(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    double points() const { return m_spec.points; }
    void setPoints(double v) { set(m_spec.points, v); }
    double innerRadiusRatio() const { return m_spec.innerRadiusRatio; }
    void setInnerRadiusRatio(double v) { set(m_spec.innerRadiusRatio, v); }
    double pointRounding() const { return m_spec.pointRounding; }
    void setPointRounding(double v) { set(m_spec.pointRounding, v); }
    double valleyRounding() const { return m_spec.valleyRounding; }
    void setValleyRounding(double v) { set(m_spec.valleyRounding, v); }
    double starRotation() const { return m_spec.rotation; }
    void setStarRotation(double v) { set(m_spec.rotation, v); }
    double squash() const { return m_spec.squash; }
    void setSquash(double v) { set(m_spec.squash, v); }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void shapeChanged();
    void colorChanged();

private:
    void set(double& field, double value);

    StarSpec m_spec;
    QColor m_color;
};

} // namespace app::kit
