#pragma once

// The geometry of the line and donut charts: normalised points, their transition, the smoothed
// line as an SVG path, and the donut's arcs on a logarithmic transition. Qt Quick Shapes draws it.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace app::kit {

// Points scaled into the unit square (0 at the minimum, 1 at the maximum; all-equal coordinates
// give 0); fewer than two points give none.
std::vector<QPointF> normalizePoints(const std::vector<QPointF>& points);
// The current set with each point moved from the previous set's point of the same index by t;
// points the previous set lacks stand at their place.
std::vector<QPointF> interpolatePoints(const std::vector<QPointF>& previous,
                                       const std::vector<QPointF>& current, double t);
// The line through normalised points in a w × h box (the top 70 % is the plot area): quadratic
// segments through the midpoints, a straight last segment. Empty for no points.
QString linePath(const std::vector<QPointF>& normalized, double w, double h);
// The line path closed down to 4 below the box's bottom edge, for the fill under it.
QString areaPath(const std::vector<QPointF>& normalized, double w, double h);

struct DonutItem {
    double value; // stored as given + 1, so that 0 still has weight 1
    QColor color;
};
struct DonutArc {
    double startAngle; // degrees, clockwise from three o'clock
    double sweep;      // degrees
    QColor color;
};
struct DonutGeometry {
    double radius = 0; // of the arcs' centre line
    double strokeWidth = 0;
    std::vector<DonutArc> arcs;
};
// The ring in a w × h box with the stroke width s; no arcs when the stored values sum to 0 or
// less, or when the box is too small for the stroke (its diameter below s).
DonutGeometry donutGeometry(const std::vector<DonutItem>& items, double w, double h, double s);
// The items shown at t of a transition from old to new values: each value interpolated on the
// scale log10(v) + 1 (0 below 0.1); the new list itself when the counts differ.
std::vector<DonutItem> interpolateDonut(const std::vector<DonutItem>& from,
                                        const std::vector<DonutItem>& to, double t);

// The line chart for QML: set points (a list of {x, y} or of points) and progress (0 to 1, the
// transition from the previous points); read the two paths for the box.
class LineChartGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY geometryChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY boxChanged)
    Q_PROPERTY(double height MEMBER m_height NOTIFY boxChanged)
    Q_PROPERTY(QString line READ line NOTIFY geometryChanged)
    Q_PROPERTY(QString area READ area NOTIFY geometryChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY geometryChanged)

public:
    explicit LineChartGeometry(QObject* parent = nullptr);

    QVariantList points() const { return m_points; }
    void setPoints(const QVariantList& points);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    QString line() const { return m_line; }
    QString area() const { return m_area; }
    bool empty() const { return m_current.empty(); }

signals:
    // A new point list: the view restarts its transition.
    void pointsChanged();
    void boxChanged();
    void geometryChanged();

private:
    void rebuild();

    QVariantList m_points;
    std::vector<QPointF> m_previous;
    std::vector<QPointF> m_current;
    double m_progress = 1;
    double m_width = 0;
    double m_height = 0;
    QString m_line;
    QString m_area;
};

// The donut chart for QML: values and colours (equal lengths), progress of the transition from
// the previous values; arcs as a list of {startAngle, sweep, color}.
class DonutChartGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> values READ values WRITE setValues NOTIFY dataChanged)
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY dataChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY geometryChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY boxChanged)
    Q_PROPERTY(double height MEMBER m_height NOTIFY boxChanged)
    Q_PROPERTY(double strokeWidth MEMBER m_strokeWidth NOTIFY boxChanged)
    Q_PROPERTY(double radius READ radius NOTIFY geometryChanged)
    Q_PROPERTY(QVariantList arcs READ arcs NOTIFY geometryChanged)

public:
    explicit DonutChartGeometry(QObject* parent = nullptr);

    QList<double> values() const { return m_values; }
    void setValues(const QList<double>& values);
    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor>& colors);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    double radius() const { return m_geometry.radius; }
    QVariantList arcs() const;

signals:
    // New data: the view restarts its transition.
    void dataChanged();
    void boxChanged();
    void geometryChanged();

private:
    std::vector<DonutItem> items() const;
    void dataSet();
    void rebuild();

    QList<double> m_values;
    QList<QColor> m_colors;
    std::vector<DonutItem> m_old;
    std::vector<DonutItem> m_new;
    bool m_started = false;
    double m_progress = 1;
    double m_width = 0;
    double m_height = 0;
    double m_strokeWidth = 10;
    DonutGeometry m_geometry;
};

} // namespace app::kit
