#pragma once

// What the profile screens share: the timing their tests replace, and two form rules. Their
// file dialogs are the kit's FileDialogs; the profile, setup and core commands are reached
// through the provider container and the model services.

#include "common/async/debouncer.h"
#include "common/base/datetime.h"
#include "models/profile.h"

#include <QString>
#include <functional>

namespace app::profiles {

// The running client leaves both empty; tests set their own.
struct ProfilesTiming {
    // Runs action after a quiet time of ms milliseconds (the event loop's timer when empty).
    std::function<void(int ms, std::function<void()> action)> later;
    // The debouncer of the editors' batches and the icon search; the process-wide one when none.
    Debouncer* debouncer = nullptr;
};
ProfilesTiming& profilesTiming();

// Only http and https links with a host are taken: the client cannot download anything else.
bool isProfileUrl(const QString& text);

// The edit form's interval text in whole minutes, rounded down.
QString intervalMinutesText(Duration duration);

} // namespace app::profiles
