#pragma once

// The colour scheme of the application, the brightness in force, everything the tray shows, the
// trigger of the dashboard's network check, and the hot key of an action.

#include "models/config.h"
#include "models/state.h"
#include "providers/provider.h"
#include "theme/color_scheme.h"

namespace app {

// The argument of genColorSchemeProvider: the brightness, and the seed colour to use (none: the
// theme's colour or the platform's) and whether the theme's colour is passed over.
struct ColorSchemeRequest {
    Brightness brightness = Brightness::light;
    std::optional<uint32_t> color;
    bool ignoreConfig = false;

    bool operator==(const ColorSchemeRequest&) const = default;
    size_t hash() const;
    QString debugText() const;
};

// The seed the application itself asks its schemes for: opaque green in hosted mode while the
// user has chosen no colour, else none (the theme's colour or the platform's).
std::optional<uint32_t> appSchemeSeed(bool hosted, bool hasPrimaryColor);

// The Material 3 scheme of the request, with the theme's scheme variant; rebuilt only when the
// theme's primary colour or variant changes.
extern const ProviderFamily<ColorScheme, ColorSchemeRequest> genColorSchemeProvider;
// The application's scheme of a brightness: the hosted seed rule, and the pure-black form of the
// dark scheme when the theme asks for it.
extern const ProviderFamily<ColorScheme, Brightness> appColorSchemeProvider;
// Dark or light by the theme mode, the system's brightness for the system mode.
extern const Provider<Brightness> currentBrightnessProvider;
extern const Provider<TrayState> trayStateProvider;
// (initialised, check counter, the dashboard shows the network-detection card).
extern const Provider<VM3<bool, int64_t, bool>> checkIpProvider;
// The configured hot key of an action; one without a key when none is configured.
extern const ProviderFamily<HotKeyAction, HotAction> getHotKeyActionProvider;

} // namespace app
