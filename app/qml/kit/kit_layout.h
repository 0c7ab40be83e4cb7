#pragma once

// The arithmetic of the kit's frames, in one place that tests run without a window: where a
// popup menu hangs, how large a dialog's content box may be, where a side sheet stands during its
// motion, where a row stands in its group and how that rounds it, and which view a window is.

#include "kit/scopes.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace app::kit {

// Narrow views (mobile) are at most this wide.
inline constexpr double kMobileViewMaxWidth = 600;

// The popup's top-left in an area of `area`: its right edge at offset.x, its top at offset.y,
// kept 16 from the right and bottom edges and never past the left or top one; a popup larger
// than the room on an axis goes to 0 on it.
QPointF popupPosition(QSizeF area, QSizeF popup, QPointF offset);
// The point a menu hangs from: the anchor's top-left moved 48 right and 8 up.
QPointF popupAnchorOffset(QPointF anchorTopLeft);

// A dialog's content box: (view width − 40) limited to 0 to 300 wide, at most the smaller of
// (view height − 40) and 500 high.
double dialogContentWidth(double viewWidth);
double dialogContentMaxHeight(double viewHeight);

// The side sheet's eased motion (Material's standard deceleration) and the panel's left edge:
// off the right edge when hidden, flush with it when shown.
double sideSheetEased(double value);
double sideSheetLeft(double pageWidth, double panelWidth, double value);

// Route motion, from the route's linear progress p (0 hidden, 1 shown). A page pushed in a
// narrow view comes in along the horizontal shared axis: 30 from the right and fading in, while
// the page it covers leaves 30 to the left and fades out; s is the covering page's progress.
double sharedAxisEnterOffset(double p);
double sharedAxisEnterOpacity(double p);
double sharedAxisExitOffset(double s);
double sharedAxisExitOpacity(double s);
// A container transform (a row growing into the page it opens): the container's rectangle on
// its way from the row's rectangle to the whole stack along the standard curve, and the opened
// page's opacity, which fades in over the first 30 % above the row.
QRectF containerTransformBox(QRectF origin, QSizeF full, double p);
double containerTransformOpacity(double p);
// The custom editors' sheet pages: the standard fade-upwards motion (a quarter of the height
// below, rising along the standard curve while fading in) with the incoming page's opacity also
// along ease-in-exponential; the page it covers fades to 0.1 along ease-out-exponential.
double fadeAndSlideEnterOffset(double p, double height);
double fadeAndSlideEnterOpacity(double p);
double fadeAndSlideExitOpacity(double s);
// A dialog fades in over the first 30 % while it grows from 0.8; it only fades out.
double dialogOpacity(double p, bool opening);
double dialogScale(double p, bool opening);
// A popup menu's value along ease-out-back: it overshoots a little before it settles.
double popupValue(double p);
// The side sheet's scrim: black at this alpha fraction (0 to 138/255) along the CSS ease.
double sideSheetBarrierOpacity(double p);

// The place of row `index` of `count` in a group.
ItemPosition::Position itemPositionOf(int index, int count);
// The same for the grouped section, whose middle rows are left without a position.
ItemPosition::Position sectionV3PositionOf(int index, int count);
// The corner radius a row takes at its top and bottom, and whether a divider follows it.
double topRadiusOf(ItemPosition::Position position);
double bottomRadiusOf(ItemPosition::Position position);
// A grouped row's border leaves out the edges it shares with its neighbours (every edge but the
// group's own top and bottom), so the rows of a group read as one card.
bool borderOpenAbove(ItemPosition::Position position);
bool borderOpenBelow(ItemPosition::Position position);
bool dividerAfter(ItemPosition::Position position, bool isError, bool dragProxy);

class KitLayout final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Whether the view the item is shown in is narrow (600 wide or less). Read once by the
    // caller when it chooses a route or a sheet.
    Q_INVOKABLE static bool isMobileView(QQuickItem* item);
    Q_INVOKABLE static QSizeF viewSize(QQuickItem* item);

    Q_INVOKABLE static QPointF popupPosition(double areaWidth, double areaHeight, double popupWidth,
                                             double popupHeight, double offsetX, double offsetY) {
        return kit::popupPosition({areaWidth, areaHeight}, {popupWidth, popupHeight},
                                  {offsetX, offsetY});
    }
    Q_INVOKABLE static double dialogContentWidth(double viewWidth) {
        return kit::dialogContentWidth(viewWidth);
    }
    Q_INVOKABLE static double dialogContentMaxHeight(double viewHeight) {
        return kit::dialogContentMaxHeight(viewHeight);
    }
    Q_INVOKABLE static double sideSheetLeft(double pageWidth, double panelWidth, double value) {
        return kit::sideSheetLeft(pageWidth, panelWidth, value);
    }
    Q_INVOKABLE static double sharedAxisEnterOffset(double p) {
        return kit::sharedAxisEnterOffset(p);
    }
    Q_INVOKABLE static double sharedAxisEnterOpacity(double p) {
        return kit::sharedAxisEnterOpacity(p);
    }
    Q_INVOKABLE static double sharedAxisExitOffset(double s) {
        return kit::sharedAxisExitOffset(s);
    }
    Q_INVOKABLE static double sharedAxisExitOpacity(double s) {
        return kit::sharedAxisExitOpacity(s);
    }
    Q_INVOKABLE static QRectF containerTransformBox(QRectF origin, double fullWidth,
                                                    double fullHeight, double p) {
        return kit::containerTransformBox(origin, {fullWidth, fullHeight}, p);
    }
    Q_INVOKABLE static double containerTransformOpacity(double p) {
        return kit::containerTransformOpacity(p);
    }
    Q_INVOKABLE static double fadeAndSlideEnterOffset(double p, double height) {
        return kit::fadeAndSlideEnterOffset(p, height);
    }
    Q_INVOKABLE static double fadeAndSlideEnterOpacity(double p) {
        return kit::fadeAndSlideEnterOpacity(p);
    }
    Q_INVOKABLE static double fadeAndSlideExitOpacity(double s) {
        return kit::fadeAndSlideExitOpacity(s);
    }
    Q_INVOKABLE static double dialogOpacity(double p, bool opening) {
        return kit::dialogOpacity(p, opening);
    }
    Q_INVOKABLE static double dialogScale(double p, bool opening) {
        return kit::dialogScale(p, opening);
    }
    Q_INVOKABLE static double popupValue(double p) { return kit::popupValue(p); }
    Q_INVOKABLE static double sideSheetBarrierOpacity(double p) {
        return kit::sideSheetBarrierOpacity(p);
    }
    Q_INVOKABLE static int itemPosition(int index, int count) {
        return kit::itemPositionOf(index, count);
    }
    Q_INVOKABLE static int sectionV3Position(int index, int count) {
        return kit::sectionV3PositionOf(index, count);
    }
    // Tells an item (and the rows below it) its place in a group; None leaves it to the
    // item's ancestors.
    Q_INVOKABLE static void setItemPosition(QObject* item, int position);
    Q_INVOKABLE static double topRadius(int position) {
        return topRadiusOf(ItemPosition::Position(position));
    }
    Q_INVOKABLE static double bottomRadius(int position) {
        return bottomRadiusOf(ItemPosition::Position(position));
    }
    Q_INVOKABLE static bool borderOpenAbove(int position) {
        return kit::borderOpenAbove(ItemPosition::Position(position));
    }
    Q_INVOKABLE static bool borderOpenBelow(int position) {
        return kit::borderOpenBelow(ItemPosition::Position(position));
    }
    Q_INVOKABLE static bool dividerAfter(int position, bool isError, bool dragProxy) {
        return kit::dividerAfter(ItemPosition::Position(position), isError, dragProxy);
    }
};

} // namespace app::kit
