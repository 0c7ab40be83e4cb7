#pragma once

// The open and save dialogs. The desktop's own serve them through its portal, the application
// root's dialog host (the kit's dialog) where the desktop has none; tests answer them by hand.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace app::platform {

class FilePicker {
public:
    using Answer = std::function<void(std::optional<QString> path)>;
    virtual ~FilePicker() = default;

    // One existing file, starting in folder; nameFilters as Qt's ("Images (*.png *.jpg)"), all
    // files when empty. done(none) when cancelled.
    virtual void pickOpenFile(const QString& folder, const QStringList& nameFilters,
                              Answer done) = 0;
    // Where to save a file, proposing name in folder. done(none) when cancelled.
    virtual void pickSavePath(const QString& folder, const QString& name, Answer done) = 0;
};

} // namespace app::platform
