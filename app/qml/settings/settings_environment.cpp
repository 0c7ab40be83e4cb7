#include "settings/settings_environment.h"

#include "controller/global_state.h"
#include "hosted/site/hosted_config_runtime.h"

#include <QGuiApplication>

namespace app::settings {

bool SettingsEnvironment::hostedMode() const {
    return m_hostedMode.value_or(hostedConfig().site().enabled);
}

bool SettingsEnvironment::legalPromptsEnabled() const {
    return m_legalPrompts.value_or(hostedConfig().site().legalPromptsEnabled);
}

bool SettingsEnvironment::preRelease() const {
    return m_preRelease.value_or(globalState().preReleaseBuild());
}

bool SettingsEnvironment::hotKeysAvailable() const {
    // The hot keys are X11 key grabs: a Wayland session gives an X client no global keys.
    return m_hotKeys.value_or(qEnvironmentVariable("XDG_SESSION_TYPE") != u"wayland" &&
                              !qEnvironmentVariableIsEmpty("DISPLAY"));
}

} // namespace app::settings
