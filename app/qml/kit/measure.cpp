#include "kit/measure.h"

#include <QTextLayout>

#include <cmath>

namespace app::kit {

namespace {

constexpr double kUnbounded = 1e9;

// What laying the text out at a width (unbounded when absent) gave.
struct Laid {
    double naturalWidth = 0;
    double widestLine = 0;
    double height = 0;
    int lines = 0;
};

Laid layOut(const QString& text, const QFont& font, std::optional<double> width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    Laid laid;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line is laid out only when given a width; an unbounded one gets the largest.
        line.setLineWidth(width ? *width : kUnbounded);
        line.setPosition({0, laid.height});
        laid.height += line.height();
        laid.widestLine = std::max(laid.widestLine, double(line.naturalTextWidth()));
        ++laid.lines;
    }
    layout.endLayout();
    laid.naturalWidth = laid.widestLine;
    return laid;
}

// Widths come from summed advances; a text that fits to the last bit must not count as cut.
constexpr double kWidthTolerance = 1e-6;

} // namespace

Measure::Measure(double textScale, QObject* parent)
    : QObject(parent)
    , m_textScale(textScale) {}

QSizeF Measure::computeTextSize(const QString& text, const QFont& font) const {
    ++m_layouts;
    const Laid laid = layOut(text, font, std::nullopt);
    return {laid.naturalWidth, laid.height};
}

bool Measure::computeTextIsOverflow(const QString& text, const QFont& font, int maxLines,
                                    double maxWidth) const {
    ++m_layouts;
    if (maxLines <= 1) {
        return layOut(text, font, std::nullopt).naturalWidth > maxWidth + kWidthTolerance;
    }
    const Laid laid = layOut(text, font, std::max(0.0, maxWidth));
    return laid.lines > maxLines || laid.widestLine > maxWidth + kWidthTolerance;
}

double Measure::height(TextStyle style) const {
    std::optional<double>& cached = m_heights[size_t(style)];
    if (!cached) {
        cached = computeTextSize(QStringLiteral("X"), typeScaleFont(style, m_textScale)).height();
    }
    return *cached;
}

} // namespace app::kit
