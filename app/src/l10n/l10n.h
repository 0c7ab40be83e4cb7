#pragma once

#include "l10n/app_localizations.h"
#include "l10n/locale.h"

namespace app {

// The accessor for code without a screen at hand (actions, managers, the tray). Must not be
// read before the first AppLocalizations::load; start-up always loads first.
const AppLocalizations& currentAppLocalizations();

// The text of the catalogue key equal to the name (page labels, modes, hotkey actions ...), or
// the name itself when no catalogue has it.
QString localizedName(const QString& name);

// The frame's localisation delegate for AppLocalizations.
class AppLocalizationDelegate {
public:
    // True for every locale of a supported language, so every Chinese locale is supported.
    static bool isSupported(const Locale& locale);
    static AppLocalizations load(const Locale& locale) { return AppLocalizations::load(locale); }
    static bool shouldReload() { return false; }
};

} // namespace app
