#pragma once

// The file dialogs of the profile, backup, editor and diagnostics features.

#include "platform/file_picker.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace app {

class Picker {
public:
    // Asks whether the existing file at path may be replaced; true to replace it.
    using ConfirmReplace = std::function<QCoro::Task<bool>(QString path)>;

    // downloadsDir: where every dialog starts.
    Picker(platform::FilePicker& dialogs, std::function<QCoro::Task<QString>()> downloadsDir,
           ConfirmReplace confirmReplace);

    // One file of any type; none when cancelled.
    QCoro::Task<std::optional<QString>> pickerFile();
    // The web address in the QR code of a picture the user picks; none when cancelled. Fails
    // with "Please upload a valid QR code" when the picture holds no QR code with an http or
    // https address.
    QCoro::Task<std::optional<QString>> pickerConfigQRCode();
    // One picture (the support chat's uploads): the image kinds the chat takes; none when
    // cancelled.
    QCoro::Task<std::optional<QString>> pickImage();
    // Stores bytes where the user chooses; the chosen path, none when cancelled. An existing file
    // is replaced only when the user confirms it (none otherwise), and whole: the bytes go to a
    // sibling that is renamed over it, so a failed write leaves the earlier file as it was.
    QCoro::Task<std::optional<QString>> saveFile(QString fileName, QByteArray bytes);
    // Offers the file at sourcePath under fileName, then deletes it whatever the answer.
    QCoro::Task<std::optional<QString>> saveFileWithPath(QString fileName, QString sourcePath);

private:
    QCoro::Task<std::optional<QString>> ask(bool save, QString name, QStringList filters);

    platform::FilePicker& m_dialogs;
    std::function<QCoro::Task<QString>()> m_downloadsDir;
    ConfirmReplace m_confirmReplace;
};

} // namespace app
