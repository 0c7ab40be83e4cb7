/*
 * Asks fontconfig which files it offers for a family, and checks that after preferPlainIconFont
 * the icon family is left with .ttf files only, while the emoji family still has files.
 */
#include "kit/font_setup.h"
#include "kit/type_scale.h"

#include <QStandardPaths>
#include <QString>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::kit {
namespace {

// The files the current font configuration offers for a family.
std::vector<std::string> filesOf(const QString& family) {
    const QByteArray name = family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    // The listed patterns carry just the file property; the nullptr ends the variable argument
    // list.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::vector<std::string> files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to the pattern, so it is copied before the font set is destroyed.
            files.emplace_back(reinterpret_cast<const char*>(file));
        }
    }
    if (fonts) {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return files;
}

TEST(KitFonts, IconFontIsOfferedOnlyAsItsTrueTypeFile) {
    if (QStandardPaths::locate(
            QStandardPaths::GenericDataLocation,
            QStringLiteral(
                "fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"))
            .isEmpty()) {
        GTEST_SKIP() << "the icon font's package is not installed";
    }
    // filesOf reads the current configuration, so this has to run before the listing.
    preferPlainIconFont();
    const std::vector<std::string> files = filesOf(kIconFamily);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        EXPECT_TRUE(file.ends_with(".ttf")) << file;
    }
    // Other families keep all their files.
    EXPECT_FALSE(filesOf(kEmojiFamily).empty());
}

} // namespace
} // namespace app::kit
