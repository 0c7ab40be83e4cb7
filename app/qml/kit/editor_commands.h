#pragma once

// What the code editor asks of the layers above the screens: downloads, the file picker and the
// status messages. The application root sets them at start-up; tests set their own. An import
// whose command was never set fails like any other import: with a status message.

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace app::kit {

struct EditorCommands {
    // Request.getTextResponseForUrl: the body as text; fails with a user-facing message.
    std::function<QCoro::Task<QString>(QString url)> fetchText;
    // Picker.pickerFile: the picked file's path; none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>()> pickFile;
    // A transient status message (globalState().showNotifier).
    std::function<void(QString text)> notify;
};

void setEditorCommands(EditorCommands commands);
const EditorCommands& editorCommands();

// The largest file an import reads, as the largest profile.
inline constexpr qint64 editorImportMaxBytes = qint64(16) << 20;

// The text of the file at path: refused unread above editorImportMaxBytes, and when it is not
// UTF-8. Throws FormatError (or the file's IoError) with a user-facing message.
QString readEditorImportFile(const QString& path);

} // namespace app::kit
