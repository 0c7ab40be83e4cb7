/*
 * Computes positions, sizes, opacities and group shapes for the kit's frames. Nearly all of it is
 * pure functions: a caller passes sizes or a progress value and gets numbers back, with the easing
 * taken from the curves in motion.h. Row shape follows from a single ItemPosition, from which
 * radii, open borders and dividers are derived. Only the KitLayout methods at the end touch live
 * items and windows.
 */
#include "kit/kit_layout.h"

#include "kit/motion.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>

namespace app::kit {

namespace {

constexpr double kPopupEdgeMargin = 16;
constexpr double kDialogViewMargin = 40;
constexpr double kDialogContentMaxWidth = 300;
constexpr double kDialogContentMaxHeight = 500;
constexpr double kGroupRadius = 24;
constexpr double kSharedAxisShift = 30;
constexpr double kSideSheetBarrierAlpha = 138;
constexpr CubicCurve kCssEase{0.25, 0.1, 0.25, 1.0};
// Material's standard-decelerate curve.
constexpr CubicCurve kSideSheetCurve{0.0, 0.0, 0.0, 1.0};

// v limited to low..high, or 0 when the range is empty (a popup larger than the room).
double clampOrZero(double v, double low, double high) {
    // std::clamp is undefined when its low bound exceeds the high one, so the empty range is
    // handled first.
    return high < low ? 0 : std::clamp(v, low, high);
}

} // namespace

// For an area of 400×300, a popup of 120×200 and an offset of (150, 90), x is 150 − 120 = 30, and
// y is lowered from 90 to 300 − 16 − 200 = 84.
QPointF popupPosition(QSizeF area, QSizeF popup, QPointF offset) {
    return {
        clampOrZero(offset.x() - popup.width(), 0, area.width() - kPopupEdgeMargin - popup.width()),
        clampOrZero(offset.y(), 0, area.height() - kPopupEdgeMargin - popup.height())};
}

QPointF popupAnchorOffset(QPointF anchorTopLeft) {
    return anchorTopLeft + QPointF(48, -8);
}

double dialogContentWidth(double viewWidth) {
    // A view 320 wide gives 280, one 1000 wide gives 300, and one narrower than 40 gives 0.
    return std::clamp(viewWidth - kDialogViewMargin, 0.0, kDialogContentMaxWidth);
}

double dialogContentMaxHeight(double viewHeight) {
    return std::max(0.0, std::min(viewHeight - kDialogViewMargin, kDialogContentMaxHeight));
}

double sideSheetEased(double value) {
    return kSideSheetCurve.transform(value);
}

double sideSheetLeft(double pageWidth, double panelWidth, double value) {
    // With a page of 800 and a panel of 300, the edge moves from 800 to 500 as the eased value
    // goes from 0 to 1.
    return pageWidth - panelWidth * sideSheetEased(value);
}

double sharedAxisEnterOffset(double p) {
    return kSharedAxisShift * (1 - curve(Curve::standard).transform(p));
}

double sharedAxisEnterOpacity(double p) {
    // Starts at 0.3, where the exit fade below ends, so the two pages are not seen fading through
    // each other.
    return intervalProgress(p, 0.3, 1.0, Curve::easeOut);
}

double sharedAxisExitOffset(double s) {
    return -kSharedAxisShift * curve(Curve::standard).transform(s);
}

double sharedAxisExitOpacity(double s) {
    return 1 - intervalProgress(s, 0.0, 0.3, Curve::easeIn);
}

QRectF containerTransformBox(QRectF origin, QSizeF full, double p) {
    // Progress is limited first, so the box starts at the row's rectangle and ends at the full
    // size with its corner at 0, 0.
    const double t = curve(Curve::standard).transform(std::clamp(p, 0.0, 1.0));
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return {lerp(origin.x(), 0), lerp(origin.y(), 0), lerp(origin.width(), full.width()),
            lerp(origin.height(), full.height())};
}

double containerTransformOpacity(double p) {
    return intervalProgress(p, 0.0, 0.3, Curve::linear);
}

double fadeAndSlideEnterOffset(double p, double height) {
    // For a height of 800 the page starts 200 below its place.
    return 0.25 * height * (1 - curve(Curve::standard).transform(p));
}

double fadeAndSlideEnterOpacity(double p) {
    return curve(Curve::easeIn).transform(p) * curve(Curve::easeInExpo).transform(p);
}

double fadeAndSlideExitOpacity(double s) {
    return 1 - 0.9 * curve(Curve::easeOutExpo).transform(s);
}

double dialogOpacity(double p, bool opening) {
    return opening ? intervalProgress(p, 0.0, 0.3, Curve::linear) : std::clamp(p, 0.0, 1.0);
}

double dialogScale(double p, bool opening) {
    // Closing keeps full size; the dialog then leaves by opacity alone.
    return opening ? 0.8 + 0.2 * curve(Curve::decelerate).transform(p) : 1.0;
}

double popupValue(double p) {
    return curve(Curve::easeOutBack).transform(p);
}

double sideSheetBarrierOpacity(double p) {
    // The peak is 138 / 255, about 0.54.
    return kSideSheetBarrierAlpha / 255.0 * kCssEase.transform(p);
}

ItemPosition::Position itemPositionOf(int index, int count) {
    // Must come first: a lone row also has index count − 1 and would otherwise be just an End.
    if (count == 1) {
        return ItemPosition::StartAndEnd;
    }
    if (index == count - 1) {
        return ItemPosition::End;
    }
    return index > 0 ? ItemPosition::Middle : ItemPosition::Start;
}

ItemPosition::Position sectionV3PositionOf(int index, int count) {
    const ItemPosition::Position position = itemPositionOf(index, count);
    // None still gets a divider and square corners from the functions below, just as Middle does.
    return position == ItemPosition::Middle ? ItemPosition::None : position;
}

double topRadiusOf(ItemPosition::Position position) {
    return position == ItemPosition::Start || position == ItemPosition::StartAndEnd ? kGroupRadius
                                                                                    : 0;
}

double bottomRadiusOf(ItemPosition::Position position) {
    return position == ItemPosition::End || position == ItemPosition::StartAndEnd ? kGroupRadius
                                                                                  : 0;
}

bool borderOpenAbove(ItemPosition::Position position) {
    return topRadiusOf(position) == 0;
}

bool borderOpenBelow(ItemPosition::Position position) {
    return bottomRadiusOf(position) == 0;
}

bool dividerAfter(ItemPosition::Position position, bool isError, bool dragProxy) {
    return !isError && !dragProxy && position != ItemPosition::End &&
           position != ItemPosition::StartAndEnd;
}

void KitLayout::setItemPosition(QObject* item, int position) {
    // The `true` creates the attached object if the item has none yet. A null item, or a failed
    // lookup, ends in the early return.
    auto* attached =
        item ? qobject_cast<ItemPosition*>(qmlAttachedPropertiesObject<ItemPosition>(item, true))
             : nullptr;
    if (!attached) {
        return;
    }
    // None clears the item's own value instead of storing None as one.
    if (position == ItemPosition::None) {
        attached->resetPosition();
    } else {
        attached->setPosition(ItemPosition::Position(position));
    }
}

bool KitLayout::isMobileView(QQuickItem* item) {
    // An item outside a window yields the default QSizeF, whose width is -1, and so counts as
    // mobile.
    return viewSize(item).width() <= kMobileViewMaxWidth;
}

QSizeF KitLayout::viewSize(QQuickItem* item) {
    QQuickWindow* window = item ? item->window() : nullptr;
    return window ? QSizeF(window->size()) : QSizeF();
}

} // namespace app::kit
