/*
 * Turns progress or elapsed time into curve values and animation frames. curve() gives a name's
 * control points, CubicCurve::transform solves them for an x, and intervalProgress applies that to
 * a slice of the progress; the dismissal and fade-through values are built from such slices. No
 * state is kept, so calls may come in any order.
 */
#include "kit/motion.h"

#include <algorithm>
#include <cmath>

namespace app::kit {

namespace {

double bezierAt(double a, double b, double t) {
    // One coordinate of a cubic Bézier from (0, 0) through a and b to (1, 1).
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

double bezierSlope(double a, double b, double t) {
    const double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

} // namespace

double CubicCurve::transform(double x) const {
    if (x <= 0) {
        return 0;
    }
    if (x >= 1) {
        return 1;
    }
    // The parameter whose x is the given one: Newton's steps, bisection when they stall.
    double t = x;
    // Newton's result is returned only once its x is within 1e-7 of the wanted one; after eight
    // steps without that, bisection starts afresh.
    for (int i = 0; i < 8; ++i) {
        const double error = bezierAt(x1, x2, t) - x;
        if (std::abs(error) < 1e-7) {
            return bezierAt(y1, y2, t);
        }
        const double slope = bezierSlope(x1, x2, t);
        // Dividing by a slope near 0 would throw t far outside 0 to 1.
        if (std::abs(slope) < 1e-6) {
            break;
        }
        t -= error / slope;
    }
    double lo = 0;
    double hi = 1;
    t = x;
    // Halving relies on x rising with t, which holds while x1 and x2 lie in 0 to 1, as they do for
    // each entry of curve().
    for (int i = 0; i < 60; ++i) {
        const double value = bezierAt(x1, x2, t);
        if (std::abs(value - x) < 1e-9) {
            break;
        }
        (value < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return bezierAt(y1, y2, t);
}

CubicCurve curve(Curve which) {
    switch (which) {
    case Curve::linear:
        return {0, 0, 1, 1};
    case Curve::easeIn:
        return {0.42, 0, 1, 1};
    case Curve::easeOut:
        return {0, 0, 0.58, 1};
    case Curve::easeInOut:
        return {0.42, 0, 0.58, 1};
    // The back curves have a y outside 0 to 1, so their results dip below 0 or pass 1 on the way.
    case Curve::easeInBack:
        return {0.6, -0.28, 0.735, 0.045};
    case Curve::easeOutBack:
        return {0.175, 0.885, 0.32, 1.275};
    case Curve::standard:
        return {0.4, 0, 0.2, 1};
    case Curve::decelerate:
        return {0, 0, 0.2, 1};
    case Curve::accelerate:
        return {0.4, 0, 1, 1};
    case Curve::easeOutCubic:
        return {0.215, 0.61, 0.355, 1};
    case Curve::easeInExpo:
        return {0.95, 0.05, 0.795, 0.035};
    case Curve::easeOutExpo:
        return {0.19, 1, 0.22, 1};
    }
    return {0, 0, 1, 1};
}

// end must be greater than begin, since the share divides by their difference. With 0.3 to 1.0, t
// = 0.65 gives a share of 0.5.
double intervalProgress(double t, double begin, double end, Curve which) {
    const double share = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
    return which == Curve::linear ? share : curve(which).transform(share);
}

DismissFrame dismissFrame(DismissEffect effect, double elapsedMs) {
    const double t = std::clamp(elapsedMs / kDismissDurationMs, 0.0, 1.0);
    if (effect == DismissEffect::normal) {
        // The row slides from the start but keeps its full height until 120 ms (0.3 of 400).
        return {intervalProgress(t, 0.0, 1.0, Curve::standard), 1.0,
                1.0 - intervalProgress(t, 0.3, 1.0, Curve::standard)};
    }
    // No slide here: the row has faded out by 240 ms, while its height shrinks from 80 ms on.
    return {0.0, 1.0 - intervalProgress(t, 0.0, 0.6, Curve::standard),
            1.0 - intervalProgress(t, 0.2, 1.0, Curve::standard)};
}

// Qt's bezierCurve wants the end point too, hence the closing 1, 1.
QList<qreal> Curves::bezier(Curve which) {
    const CubicCurve c = curve(which);
    return {c.x1, c.y1, c.x2, c.y2, 1, 1};
}

double Curves::enterOpacity(double e) {
    return std::min(1.0, std::max(0.0, e) / 0.3);
}

double Curves::enterScale(double e) {
    return 0.7 + 0.3 * curve(Curve::decelerate).transform(e);
}

// An effect other than 1 counts as normal.
double Curves::dismissSlide(int effect, double elapsedMs) {
    return dismissFrame(DismissEffect(effect == 1), elapsedMs).slide;
}

double Curves::dismissOpacity(int effect, double elapsedMs) {
    return dismissFrame(DismissEffect(effect == 1), elapsedMs).opacity;
}

double Curves::dismissSize(int effect, double elapsedMs) {
    return dismissFrame(DismissEffect(effect == 1), elapsedMs).size;
}

// Reaches 0 at t = 0.3, just where the incoming child starts to appear, so the two never show
// together.
double Curves::fadeThroughOut(double t) {
    return 1.0 - intervalProgress(t, 0.0, 0.3, Curve::accelerate);
}

double Curves::fadeThroughInOpacity(double t) {
    return intervalProgress(t, 0.3, 1.0, Curve::decelerate);
}

double Curves::fadeThroughInScale(double t) {
    return 0.92 + 0.08 * intervalProgress(t, 0.3, 1.0, Curve::decelerate);
}

double Curves::standardAt(double t) {
    return curve(Curve::standard).transform(t);
}

// Running backwards swaps the control points and mirrors each: easeIn (0.42, 0, 1, 1) becomes (0,
// 0, 0.58, 1), which is easeOut. A list that isn't a single segment comes back unchanged.
QList<qreal> Curves::flipped(const QList<qreal>& bezier) {
    if (bezier.size() != 6) {
        return bezier;
    }
    return {1 - bezier[2], 1 - bezier[3], 1 - bezier[0], 1 - bezier[1], 1, 1};
}

double Curves::easeInOutAt(double t) {
    return curve(Curve::easeInOut).transform(t);
}

double Curves::easeOutAt(double t) {
    return curve(Curve::easeOut).transform(t);
}

} // namespace app::kit
