#pragma once

// What the profile screens ask of the layers above them: the desktop's file dialogs, the
// clipboard and a delay. Start-up sets them; tests set their own. The profile, setup and core
// commands are reached through the provider container and the model services.

#include "common/async/debouncer.h"
#include "common/base/datetime.h"
#include "models/profile.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace app::profiles {

struct ProfilesHooks {
    // Picker.pickerFile: a picked file's path; none when cancelled or without a picker.
    std::function<QCoro::Task<std::optional<QString>>()> pickFile;
    // Picker.saveFile: the chosen path once the bytes are written; none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString name, QByteArray bytes)> saveFile;
    // Clipboard text.
    std::function<void(QString)> copyText;
    // Runs action after a quiet time of ms milliseconds (the event loop's timer by default).
    std::function<void(int ms, std::function<void()> action)> later;
    // The debouncer of the editors' batches and the icon search; the process-wide one when none.
    Debouncer* debouncer = nullptr;
};

// The process-wide hooks; start-up and tests fill them in.
ProfilesHooks& profilesHooks();

// Only http and https links with a host are taken: the client cannot download anything else.
bool isProfileUrl(const QString& text);

// The edit form's interval text in whole minutes, rounded down.
QString intervalMinutesText(Duration duration);

} // namespace app::profiles
