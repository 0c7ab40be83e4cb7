#pragma once

// The measured view size and side-bar width, written by layout code after the frame that
// measured them.

#include "models/app.h"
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

extern const NotifierProvider<ViewSizeNotifier> viewSizeProvider;
extern const NotifierProvider<SideWidth> sideWidthProvider;

} // namespace app
