#pragma once

// Small records that several screens share: a navigation destination, a file's size and age,
// and an installed application.

#include "common/base/datetime.h"
#include "models/enum/enums.h"
#include "models/values.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace app {

// One destination of the main navigation. The screen layer builds the page for the label, so
// the record carries data only: the icon by name.
struct NavigationItem {
    QString icon;
    PageLabel label = PageLabel::dashboard;
    // Localisation key of a one-line description in the list of further tools ("requestsDesc").
    std::optional<QString> description;
    // The page keeps its state while another page is shown.
    bool keep = true;
    // Where the destination is shown; empty hides it.
    std::vector<NavigationItemMode> modes;

    bool operator==(const NavigationItem&) const = default;
};

APP_RECORD(NavigationItem, APP_FIELD(icon), APP_FIELD(label), APP_FIELD(description),
           APP_FIELD(keep), APP_FIELD(modes))

// Size and age of a file shown under a file entry.
struct FileInfo {
    int64_t size = 0;
    QDateTime lastModified;

    // "1.5KB  ·  1 minute ago": the size and the age in the language of the given texts.
    QString getDesc(const TimeAgoTexts& texts = englishTimeAgoTexts(),
                    const QDateTime& now = QDateTime::currentDateTime()) const;

    bool operator==(const FileInfo&) const = default;
};

APP_RECORD(FileInfo, APP_FIELD(size), APP_FIELD(lastModified))

// An installed application offered by the per-application VPN filter; this platform lists none.
struct Package {
    bool operator==(const Package&) const = default;
};

APP_RECORD(Package)

} // namespace app
