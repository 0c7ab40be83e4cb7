/*
 * Turns series of numbers into SVG path strings for a line chart and arc angles for a donut, and
 * moves from the old data to the new as progress goes from 0 to 1. Free functions do the geometry;
 * the two classes keep start, target and progress, and run the whole chain again in rebuild() on
 * each change. New data does not reset progress, so whoever sets it also has to drive the
 * animation.
 */
#include "kit/charts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::kit {

namespace {

// Format 'f' keeps exponents out of the path, and QString::number writes a decimal point in every
// locale.
QString number(double v) {
    return QString::number(v, 'f', 3);
}

// Turns y over, as it grows downwards on screen, and keeps the line in the upper 70 %: with h =
// 100, y = 1 lands at 0 and y = 0 at 70.
QPointF plotted(QPointF p, double w, double h) {
    return {p.x() * w, (1 - p.y()) * 0.7 * h};
}

// log10(v) + 1 from 0.1 up, else 0; and back.
double logScale(double v) {
    // The + 1 makes the scale start at 0 without a jump: 0.1 gives 0, 1 gives 1 and 10 gives 2.
    return v >= 0.1 ? std::log10(v) + 1 : 0;
}

double fromLogScale(double m) {
    return m <= 0 ? 0 : std::pow(10.0, m - 1);
}

} // namespace

std::vector<QPointF> normalizePoints(const std::vector<QPointF>& points) {
    if (points.size() < 2) {
        return {};
    }
    double minX = points.front().x(), maxX = minX;
    double minY = points.front().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    auto scaled = [](double v, double lo, double hi) {
        const double s = (v - lo) / (hi - lo);
        // When all values are equal this is 0 / 0, and the series lies flat at 0.
        return std::isnan(s) ? 0.0 : s;
    };
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const QPointF& p : points) {
        out.emplace_back(scaled(p.x(), minX, maxX), scaled(p.y(), minY, maxY));
    }
    return out;
}

std::vector<QPointF> interpolatePoints(const std::vector<QPointF>& previous,
                                       const std::vector<QPointF>& current, double t) {
    std::vector<QPointF> out;
    out.reserve(current.size());
    for (size_t i = 0; i < current.size(); ++i) {
        if (i < previous.size()) {
            out.push_back(previous[i] + (current[i] - previous[i]) * t);
        } else {
            // A point with no predecessor stands at its target from the start, and surplus
            // previous points are dropped.
            out.push_back(current[i]);
        }
    }
    return out;
}

QString linePath(const std::vector<QPointF>& normalized, double w, double h) {
    if (normalized.empty()) {
        return {};
    }
    const QPointF first = plotted(normalized.front(), w, h);
    QString path = QStringLiteral("M %1 %2").arg(number(first.x()), number(first.y()));
    // Inner points are control points, and each curve ends midway to the next point, so the pieces
    // join smoothly but need not touch the points. Three points give M p0, Q p1 mid(p1, p2), L p2;
    // two give a straight line.
    for (size_t i = 1; i + 1 < normalized.size(); ++i) {
        const QPointF control = plotted(normalized[i], w, h);
        const QPointF end = (control + plotted(normalized[i + 1], w, h)) / 2;
        path +=
            QStringLiteral(" Q %1 %2 %3 %4")
                .arg(number(control.x()), number(control.y()), number(end.x()), number(end.y()));
    }
    const QPointF last = plotted(normalized.back(), w, h);
    path += QStringLiteral(" L %1 %2").arg(number(last.x()), number(last.y()));
    return path;
}

QString areaPath(const std::vector<QPointF>& normalized, double w, double h) {
    const QString line = linePath(normalized, w, h);
    if (line.isEmpty()) {
        return {};
    }
    // Closes the area 4 units below the box: w = 100 and h = 50 add "L 100.000 54.000 L 0 54.000
    // Z".
    return line + QStringLiteral(" L %1 %2 L 0 %2 Z").arg(number(w), number(h + 4));
}

DonutGeometry donutGeometry(const std::vector<DonutItem>& items, double w, double h, double s) {
    DonutGeometry out;
    out.strokeWidth = s;
    double sum = 0;
    for (const DonutItem& item : items) {
        sum += item.value;
    }
    const double radius = std::min(w / 2, h / 2);
    // The diameter of the stroke's centre line, so that the stroke's outer edge stays in the box:
    // a 100x100 box with s = 10 gives 90.
    const double d = 2 * radius - s;
    // d >= s keeps the argument of asin at 1 or less, and a positive sum keeps the division valid.
    if (items.empty() || sum <= 0 || d < s || s <= 0) {
        return out;
    }
    out.radius = d / 2;
    // A chord of length s on this circle spans 2 * asin(s / d), widened by a fifth. With s = 10
    // and d = 90 that is about 15.3 degrees.
    const double gap = 2 * std::asin(s / d) * 1.2;
    const double n = double(items.size());
    // Half a gap past -90 degrees, so the gap between the last and the first arc is centred there.
    double start = gap / 2 - std::numbers::pi / 2;
    for (const DonutItem& item : items) {
        const double sweep = item.value / sum * (2 * std::numbers::pi - n * gap);
        // Also the case for every item when the gaps alone fill the circle: at 15.3 degrees each,
        // 24 items leave no arc.
        if (sweep <= 0) {
            continue;
        }
        out.arcs.push_back(
            {start * 180 / std::numbers::pi, sweep * 180 / std::numbers::pi, item.color});
        start += sweep + gap;
    }
    return out;
}

std::vector<DonutItem> interpolateDonut(const std::vector<DonutItem>& from,
                                        const std::vector<DonutItem>& to, double t) {
    if (to.empty() || from.size() != to.size()) {
        // Items are paired by index, so lists of different lengths jump straight to the target.
        return to;
    }
    std::vector<DonutItem> out;
    out.reserve(to.size());
    for (size_t i = 0; i < to.size(); ++i) {
        const double a = logScale(from[i].value);
        const double b = logScale(to[i].value);
        // Moves evenly in orders of magnitude: from 1 to 100, t = 0.5 gives 10, and 11 with the +
        // 1, which keeps every item above zero.
        out.push_back({fromLogScale(a + (b - a) * t) + 1, to[i].color});
    }
    return out;
}

LineChartGeometry::LineChartGeometry(QObject* parent)
    : QObject(parent) {
    connect(this, &LineChartGeometry::boxChanged, this, &LineChartGeometry::rebuild);
}

void LineChartGeometry::setPoints(const QVariantList& points) {
    std::vector<QPointF> raw;
    raw.reserve(size_t(points.size()));
    for (const QVariant& v : points) {
        // Maps are kept out of this branch so that their x and y are read by key below; a missing
        // one counts as 0.
        if (v.canConvert<QPointF>() && v.typeId() != QMetaType::QVariantMap) {
            raw.push_back(v.toPointF());
        } else {
            const QVariantMap m = v.toMap();
            raw.emplace_back(m.value(QStringLiteral("x")).toDouble(),
                             m.value(QStringLiteral("y")).toDouble());
        }
    }
    const bool first = m_points.isEmpty() && m_current.empty();
    std::vector<QPointF> normalized = normalizePoints(raw);
    // The first data is its own start and appears without a morph. Later the old target is moved
    // out here, before the next line overwrites it.
    m_previous = first ? normalized : std::move(m_current);
    m_current = std::move(normalized);
    m_points = points;
    emit pointsChanged();
    rebuild();
}

void LineChartGeometry::setProgress(double progress) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    rebuild();
}

void LineChartGeometry::rebuild() {
    const std::vector<QPointF> shown = interpolatePoints(m_previous, m_current, m_progress);
    m_line = linePath(shown, m_width, m_height);
    m_area = areaPath(shown, m_width, m_height);
    // Sent after both paths are built, so a reader never gets a new line with an old area.
    emit geometryChanged();
}

DonutChartGeometry::DonutChartGeometry(QObject* parent)
    : QObject(parent) {
    connect(this, &DonutChartGeometry::boxChanged, this, &DonutChartGeometry::rebuild);
}

std::vector<DonutItem> DonutChartGeometry::items() const {
    std::vector<DonutItem> out;
    // Values and colours are set separately, so the shorter list decides how many items there are.
    const qsizetype n = std::min(m_values.size(), m_colors.size());
    for (qsizetype i = 0; i < n; ++i) {
        // The + 1 gives a zero value a small arc: 0 and 9 share the ring as 1 to 10.
        out.push_back({m_values[i] + 1, m_colors[i]});
    }
    return out;
}

void DonutChartGeometry::setValues(const QList<double>& values) {
    m_values = values;
    dataSet();
}

void DonutChartGeometry::setColors(const QList<QColor>& colors) {
    m_colors = colors;
    dataSet();
}

void DonutChartGeometry::dataSet() {
    // The previous target becomes the start, not what is on screen.
    m_old = m_started ? m_new : items();
    m_new = items();
    m_started = true;
    emit dataChanged();
    rebuild();
}

void DonutChartGeometry::setProgress(double progress) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    rebuild();
}

// Angles are in degrees, as donutGeometry converts them; QML reads them by these key names.
QVariantList DonutChartGeometry::arcs() const {
    QVariantList out;
    for (const DonutArc& arc : m_geometry.arcs) {
        out.append(QVariantMap{{QStringLiteral("startAngle"), arc.startAngle},
                               {QStringLiteral("sweep"), arc.sweep},
                               {QStringLiteral("color"), arc.color}});
    }
    return out;
}

void DonutChartGeometry::rebuild() {
    m_geometry =
        donutGeometry(interpolateDonut(m_old, m_new, m_progress), m_width, m_height, m_strokeWidth);
    emit geometryChanged();
}

} // namespace app::kit
