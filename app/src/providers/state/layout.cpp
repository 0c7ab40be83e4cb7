#include "providers/state/layout.h"

namespace app {

const NotifierProvider<ViewSizeNotifier> viewSizeProvider("viewSizeProvider");
const NotifierProvider<SideWidth> sideWidthProvider("sideWidthProvider");

} // namespace app
