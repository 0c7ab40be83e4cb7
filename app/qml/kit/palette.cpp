/*
 * Fits cells into a width, converts between colours and HCT, and paints the slider tracks. The
 * free functions hold the arithmetic, PaletteRules carries HCT values to and from QML, and
 * PaletteTrack samples its colours anew on each paint. Either of its setters leads through
 * changed() to a repaint.
 */
#include "kit/palette.h"

#include "theme/hct.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace app::kit {

int toneColumns(double width) {
    return std::clamp(int(std::floor(width / 40)), 1, kToneCount);
}

// The gaps come out of the cells: a width of 300 gives 7 columns of (300 - 48) / 7 = 36. At least
// one column means no division by zero.
double toneCellSize(double width) {
    const int n = toneColumns(width);
    return (width - (n - 1) * kToneGap) / n;
}

std::optional<int> markedTone(double tone) {
    const int rounded = int(roundHalfUp(tone));
    // 49.6 marks 50 and 54 marks nothing; the range test is needed because -10 and 110 are
    // multiples of 10 too.
    if (rounded % 10 != 0 || rounded < 0 || rounded > 100) {
        return std::nullopt;
    }
    return rounded;
}

int previewColumns(double width) {
    return std::clamp(int(std::floor(width / 68)), 1, 8);
}

// A width of 300 gives 4 columns of (300 - 24) / 4 = 69.
double previewSwatchWidth(double width) {
    const int n = previewColumns(width);
    return (width - (n - 1) * kSwatchGap) / n;
}

std::vector<uint32_t> hueTrackColors() {
    std::vector<uint32_t> colors;
    // Both 0 and 360 are included, so the track ends on the hue it starts with.
    for (int hue = 0; hue <= 360; hue += 10) {
        colors.push_back(solveHct(hue, 100, 60));
    }
    return colors;
}

std::vector<uint32_t> chromaTrackColors(double hue) {
    std::vector<uint32_t> colors;
    for (int i = 0; i < 50; ++i) {
        // Dividing by 49, not 50, makes the last sample reach kMaxChroma exactly.
        colors.push_back(solveHct(hue, i / 49.0 * kMaxChroma, 60));
    }
    return colors;
}

QVariantMap PaletteRules::hct(const QColor& color) {
    // Alpha is overwritten, so a translucent colour reads as its opaque self.
    const Hct hct = Hct::fromArgb(color.rgba() | 0xFF000000u);
    return {{QStringLiteral("hue"), hct.hue},
            {QStringLiteral("chroma"), hct.chroma},
            {QStringLiteral("tone"), hct.tone}};
}

QColor PaletteRules::color(double hue, double chroma, double tone) {
    return QColor::fromRgba(solveHct(hue, chroma, tone));
}

PaletteTrack::PaletteTrack(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &PaletteTrack::changed, this, [this] { update(); });
}

void PaletteTrack::setChroma(bool chroma) {
    // Setting the same value again neither signals nor repaints.
    if (chroma != m_chroma) {
        m_chroma = chroma;
        emit changed();
    }
}

void PaletteTrack::setHue(double hue) {
    if (hue != m_hue) {
        m_hue = hue;
        emit changed();
    }
}

void PaletteTrack::paint(QPainter* painter) {
    const QRectF track(0, (height() - kHeight) / 2, width(), kHeight);
    if (track.width() <= 0) {
        return;
    }
    const std::vector<uint32_t> colors = m_chroma ? chromaTrackColors(m_hue) : hueTrackColors();
    QLinearGradient gradient(track.topLeft(), track.topRight());
    for (size_t i = 0; i < colors.size(); ++i) {
        // Stops must run from 0 to 1, hence size - 1: of 37 hues, index 18 sits at 0.5.
        gradient.setColorAt(double(i) / double(colors.size() - 1), QColor::fromRgba(colors[i]));
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(track, kRadius, kRadius);

    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(255, 255, 255, int(std::lround(0.35 * 255))), 1));
    painter->drawRoundedRect(track.adjusted(1, 1, -1, -1), kRadius, kRadius);
    painter->setPen(QPen(QColor(0, 0, 0, int(std::lround(0.12 * 255))), 1));
    // Stops a radius short of each end, keeping the line clear of the rounded corners.
    painter->drawLine(QPointF(track.left() + kRadius, track.bottom() - 2),
                      QPointF(track.right() - kRadius, track.bottom() - 2));
}

} // namespace app::kit
