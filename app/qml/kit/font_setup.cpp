#include "kit/font_setup.h"

#include <QStandardPaths>
#include <QString>

#include <fontconfig/fontconfig.h>

namespace app::kit {

namespace {

// The icon font's Debian package: the TrueType file, and its web forms in another folder.
constexpr char kPlainIconFont[] =
    "fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
constexpr char kWithoutWebForms[] = R"(<?xml version="1.0"?>
<fontconfig>
  <selectfont>
    <rejectfont>
      <glob>*/material-design-icons-iconfont/*.woff</glob>
      <glob>*/material-design-icons-iconfont/*.woff2</glob>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

} // namespace

void preferPlainIconFont() {
    if (QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QString::fromLatin1(kPlainIconFont))
            .isEmpty()) {
        return; // without the TrueType file a web form is all there is
    }
    // The system's configuration with the rule added, read and made current before anything
    // asks for a font, so the rule is in force when the fonts are listed.
    FcConfig* config = FcInitLoadConfig();
    if (!config) {
        return;
    }
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kWithoutWebForms),
                                       FcFalse) &&
        FcConfigBuildFonts(config)) {
        FcConfigSetCurrent(config);
    }
    FcConfigDestroy(config);
}

} // namespace app::kit
