/*
 * Keeps the one installed SettingsCommands in a slot shared by the whole module, to be filled
 * before a page runs a command.
 */
#include "settings/settings_commands.h"

#include "common/base/service_slot.h"
#include "common/log/log.h"

namespace app::settings {

namespace {
ServiceSlot<std::shared_ptr<SettingsCommands>> settingsCommandsSlot("settings commands");
} // namespace

void setSettingsCommands(std::shared_ptr<SettingsCommands> commands) {
    settingsCommandsSlot.install(std::move(commands));
}

SettingsCommands& settingsCommands() {
    return *settingsCommandsSlot.require();
}

bool hasSettingsCommands() {
    return settingsCommandsSlot.filled();
}

// The lookup sits inside the try, so an empty slot is logged like a failure of the call itself.
// Only what is thrown before follow returns is caught.
void followSettingsCommand(const char* name, const std::function<void(SettingsCommands&)>& follow) {
    try {
        follow(settingsCommands());
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("settings: %1 failed (%2)")
                       .arg(QLatin1String(name), QString::fromUtf8(e.what())));
    }
}

} // namespace app::settings
