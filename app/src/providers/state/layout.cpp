/*
 * Derives the layout from two reported sizes, the view size and the side width. The view width
 * decides the mode, the mode decides the mobile flag, and the content width is what the side
 * leaves over.
 */
#include "providers/state/layout.h"

#include "providers/app/runtime.h"
#include "window_ext/layout_metrics.h"

namespace app {

// Upper bounds are inclusive: 600 is mobile, 601 and 840 are laptop, 841 is desktop.
ViewMode viewModeForWidth(double width) {
    if (width <= 600) {
        return ViewMode::mobile;
    }
    if (width <= 840) {
        return ViewMode::laptop;
    }
    return ViewMode::desktop; // also NaN, which compares false above
}

const NotifierProvider<ViewSizeNotifier> viewSizeProvider("viewSizeProvider");
const NotifierProvider<SideWidth> sideWidthProvider("sideWidthProvider");

const Provider<double> viewWidthProvider("viewWidthProvider", [](Ref& ref) {
    // Selecting the width keeps a change of height from recomputing the mode.
    return ref.select(viewSizeProvider, [](const ViewSize& size) { return size.width; });
});

const Provider<ViewMode> viewModeProvider("viewModeProvider", [](Ref& ref) {
    return viewModeForWidth(ref.watch(viewWidthProvider));
});

const Provider<bool> isMobileViewProvider("isMobileViewProvider", [](Ref& ref) {
    return ref.watch(viewModeProvider) == ViewMode::mobile;
});

const Provider<double> contentWidthProvider(
    "contentWidthProvider",
    [](Ref& ref) { return ref.watch(viewWidthProvider) - ref.watch(sideWidthProvider); }, true);

const Provider<double> overlayTopOffsetProvider(
    "overlayTopOffsetProvider",
    [](Ref& ref) {
        // Watched so that the offset follows them where it depends on them; on the desktop it
        // does not.
        ref.watch(isMobileViewProvider);
        ref.watch(versionProvider);
        ref.watch(viewSizeProvider);
        return kHeaderHeight + 56;
    },
    true);

} // namespace app
