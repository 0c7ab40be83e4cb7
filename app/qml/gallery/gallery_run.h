#pragma once

// The gallery's pages as the modules register them, and their rendering into PNG files.

#include <QSize>
#include <QString>
#include <QUrl>

#include <vector>

namespace app::gallery {

struct GalleryPage {
    QString module; // "kit"
    QString name;   // "cards"
    QString title;  // shown in the gallery's list
    QUrl source;    // the page's QML file
};

// The pages of the registry files ":/gallery/<module>.json", in module and list order. A file
// that cannot be read or lacks a field is an error: false, with the reason.
bool readRegistries(std::vector<GalleryPage>& pages, QString& error);

struct ShotSize {
    QSize size;
    QString name; // "1280x800"
};
const std::vector<ShotSize>& shotSizes();

// Renders every page at every size, light and dark, into
// <dir>/<module>-<page>-<size>-<theme>.png. Returns the number of problems: QML warnings, pages
// that did not load, files not written.
int renderScreenshots(const std::vector<GalleryPage>& pages, const QString& dir);

// Shows every screen's page (the kit's samples aside) in each language but English (ja, ru,
// zh_CN) and names each text or accessible name it shows that is an English catalogue text which
// that language's catalogue gives otherwise: a text left untranslated. Returns the number of such
// texts and of pages that did not load.
int checkEnglishLeft(const std::vector<GalleryPage>& pages);

// Shows the pages in a window to browse; returns the event loop's exit code.
int browse(const std::vector<GalleryPage>& pages);

} // namespace app::gallery
