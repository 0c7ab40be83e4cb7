#pragma once

// The kit's named animation curves (cubic Béziers), for Qt's Easing.Bezier and for the C++ that
// computes an animation's frame, and the frame tables of the kit's timed animations.

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace app::kit {

struct CubicCurve {
    double x1, y1, x2, y2;
    // y at progress x (0 to 1); the identity outside 0 to 1 is clamped to the ends.
    double transform(double x) const;
};

enum class Curve {
    linear,
    easeIn,
    easeOut,
    easeInOut,
    easeInBack,
    easeOutBack,
    standard, // Material standard ("legacy" easing): 0.4, 0, 0.2, 1
    decelerate,
    accelerate,
    easeOutCubic,
    easeInExpo,
    easeOutExpo,
};
CubicCurve curve(Curve which);

// The share of an interval: 0 before begin, 1 after end, linear between, then the curve.
double intervalProgress(double t, double begin, double end, Curve which);

// Programmatic dismissal of a list row: 400 ms, two effects.
enum class DismissEffect { normal, resize };
constexpr int kDismissDurationMs = 400;
struct DismissFrame {
    double slide;   // fraction of the row's width moved to the right
    double opacity; // 1 to 0
    double size;    // fraction of the row's height shown
};
DismissFrame dismissFrame(DismissEffect effect, double elapsedMs);

// The curves and frame tables for QML: `easing.bezierCurve: Curves.easeOut`.
class Curves final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<qreal> easeIn READ easeIn CONSTANT)
    Q_PROPERTY(QList<qreal> easeOut READ easeOut CONSTANT)
    Q_PROPERTY(QList<qreal> easeInOut READ easeInOut CONSTANT)
    Q_PROPERTY(QList<qreal> easeInBack READ easeInBack CONSTANT)
    Q_PROPERTY(QList<qreal> easeOutBack READ easeOutBack CONSTANT)
    Q_PROPERTY(QList<qreal> standard READ standard CONSTANT)
    Q_PROPERTY(QList<qreal> decelerate READ decelerate CONSTANT)
    Q_PROPERTY(QList<qreal> accelerate READ accelerate CONSTANT)
    Q_PROPERTY(QList<qreal> easeOutCubic READ easeOutCubic CONSTANT)

public:
    using QObject::QObject;

    static QList<qreal> bezier(Curve which);
    QList<qreal> easeIn() const { return bezier(Curve::easeIn); }
    QList<qreal> easeOut() const { return bezier(Curve::easeOut); }
    QList<qreal> easeInOut() const { return bezier(Curve::easeInOut); }
    QList<qreal> easeInBack() const { return bezier(Curve::easeInBack); }
    QList<qreal> easeOutBack() const { return bezier(Curve::easeOutBack); }
    QList<qreal> standard() const { return bezier(Curve::standard); }
    QList<qreal> decelerate() const { return bezier(Curve::decelerate); }
    QList<qreal> accelerate() const { return bezier(Curve::accelerate); }
    QList<qreal> easeOutCubic() const { return bezier(Curve::easeOutCubic); }

    // The enter animation of a card: from the eased progress e, opacity min(1, e / 0.3) and
    // scale 0.7 + 0.3 × decelerate(e).
    Q_INVOKABLE static double enterOpacity(double e);
    Q_INVOKABLE static double enterScale(double e);
    // A row's dismissal at elapsed ms (0 to 400) for effect 0 (normal) or 1 (resize).
    Q_INVOKABLE static double dismissSlide(int effect, double elapsedMs);
    Q_INVOKABLE static double dismissOpacity(int effect, double elapsedMs);
    Q_INVOKABLE static double dismissSize(int effect, double elapsedMs);
    // The fade-through switch: the outgoing child's opacity at progress t (0 to 1), and the
    // incoming child's opacity and scale.
    Q_INVOKABLE static double fadeThroughOut(double t);
    Q_INVOKABLE static double fadeThroughInOpacity(double t);
    Q_INVOKABLE static double fadeThroughInScale(double t);
    // The Material standard curve at t, for the reflow and the expand icon.
    Q_INVOKABLE static double standardAt(double t);
    // The same curve run backwards (x1, y1, x2, y2 of 1 − c(1 − t)): a value that falls from 1
    // to 0 along a switch-out curve is a NumberAnimation from 1 to 0 with the flipped curve.
    Q_INVOKABLE static QList<qreal> flipped(const QList<qreal>& bezier);
    Q_INVOKABLE static double easeInOutAt(double t);
    Q_INVOKABLE static double easeOutAt(double t);
};

} // namespace app::kit
