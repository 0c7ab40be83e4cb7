#pragma once

// The colour picker's arithmetic: colours in HCT (hue, chroma, tone), the tone grid's and the
// scheme preview's columns, the tone a grid cell marks, and the two slider tracks painted as
// gradients of HCT colours.

#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace app::kit {

// The tone grid: tones 0, 10, ... 100, in rows of floor(width / 40) cells (1 to 11), 8 apart.
inline constexpr int kToneCount = 11;
inline constexpr double kToneGap = 8;
int toneColumns(double width);
double toneCellSize(double width);
// The cell a tone marks: the tone rounded, when it is a multiple of 10; none otherwise.
std::optional<int> markedTone(double tone);

// The scheme preview: floor(width / 68) swatches a row (1 to 8), 8 apart, 44 high.
inline constexpr double kSwatchGap = 8;
inline constexpr double kSwatchHeight = 44;
int previewColumns(double width);
double previewSwatchWidth(double width);

// The chroma slider's range: the whole width of its track (see PaletteTrack).
inline constexpr double kMaxChroma = 150;

// The slider tracks' colours, evenly spread from left to right: 37 hues at chroma 100 and tone
// 60, or 50 chromas from 0 to 150 at a hue and tone 60.
std::vector<uint32_t> hueTrackColors();
std::vector<uint32_t> chromaTrackColors(double hue);

// For QML.
class PaletteRules final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // {hue, chroma, tone} of an opaque colour.
    Q_INVOKABLE static QVariantMap hct(const QColor& color);
    // The opaque colour nearest to the hue, chroma and tone.
    Q_INVOKABLE static QColor color(double hue, double chroma, double tone);
    Q_INVOKABLE static int toneColumns(double width) { return kit::toneColumns(width); }
    Q_INVOKABLE static double toneCellSize(double width) { return kit::toneCellSize(width); }
    // -1 when no cell is marked.
    Q_INVOKABLE static int markedTone(double tone) { return kit::markedTone(tone).value_or(-1); }
    Q_INVOKABLE static int previewColumns(double width) { return kit::previewColumns(width); }
    Q_INVOKABLE static double previewSwatchWidth(double width) {
        return kit::previewSwatchWidth(width);
    }
    Q_INVOKABLE static double maxChroma() { return kMaxChroma; }
};

// A slider's track: a 24-high bar, rounded 12, filled with the hue or chroma gradient, with a
// light rim 1 inside its edge and a faint shadow line 2 above its bottom.
class PaletteTrack : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Chroma (the gradient at `hue`) instead of hue.
    Q_PROPERTY(bool chroma READ chroma WRITE setChroma NOTIFY changed)
    Q_PROPERTY(double hue READ hue WRITE setHue NOTIFY changed)

public:
    static constexpr double kHeight = 24;
    static constexpr double kRadius = 12;

    explicit PaletteTrack(QQuickItem* parent = nullptr);

    bool chroma() const { return m_chroma; }
    void setChroma(bool chroma);
    double hue() const { return m_hue; }
    void setHue(double hue);

    void paint(QPainter* painter) override;

signals:
    // One signal: either input repaints the whole track.
    void changed();

private:
    bool m_chroma = false;
    double m_hue = 0;
};

} // namespace app::kit
