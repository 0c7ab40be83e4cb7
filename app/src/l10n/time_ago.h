#pragma once

#include "common/base/datetime.h"
#include "l10n/app_localizations.h"

namespace app {

// "N units ago" texts of a localisation. They are looked up on every call, so a language change
// reaches the next text made.
TimeAgoTexts timeAgoTexts(const AppLocalizations& l);

// The same for the current language, for code without a localisation at hand.
const TimeAgoTexts& currentTimeAgoTexts();

} // namespace app
