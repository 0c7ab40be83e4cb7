#pragma once

// The desktop's open and save dialogs as the screens see them: the profile, backup, provider and
// editor pages pick and save files through the one implementation the composition root
// installs. A page whose program installed none (a gallery, a test) offers no file road.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace app::kit {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // One file of any type; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile() = 0;
    // Stores bytes where the user chooses; the chosen path, none when cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString name, QByteArray bytes) = 0;
    // Offers the file at sourcePath under name, then deletes it whatever the answer; the chosen
    // path, none when cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFileWithPath(QString name,
                                                                 QString sourcePath) = 0;
};

void setFileDialogs(std::shared_ptr<FileDialogs> dialogs);
// The installed dialogs, or a StateError naming them.
FileDialogs& fileDialogs();
bool hasFileDialogs();

} // namespace app::kit
