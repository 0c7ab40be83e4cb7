#pragma once

// The measured view size and side-bar width, written by layout code after the frame that
// measured them, and what the shells, pages and overlays derive from them: the view width, the
// view mode with its breakpoints, the mobile flag, the width left to the content and the top
// offset of overlays.

#include "models/app.h"
#include "models/enum/enums.h"
#include "providers/provider.h"

namespace app {

class ViewSizeNotifier final : public Notifier<ViewSize> {
protected:
    ViewSize build(Ref&) override { return {}; }
};

class SideWidth final : public Notifier<double> {
protected:
    double build(Ref&) override { return 0; }
};

// Up to 600 logical pixels mobile, up to 840 laptop, wider (or not a number) desktop.
ViewMode viewModeForWidth(double width);

extern const NotifierProvider<ViewSizeNotifier> viewSizeProvider;
extern const NotifierProvider<SideWidth> sideWidthProvider;
extern const Provider<double> viewWidthProvider;
extern const Provider<ViewMode> viewModeProvider;
extern const Provider<bool> isMobileViewProvider;
// View width minus side width, not clamped (auto-dispose).
extern const Provider<double> contentWidthProvider;
// Where overlays start below the window header (auto-dispose).
extern const Provider<double> overlayTopOffsetProvider;

} // namespace app
