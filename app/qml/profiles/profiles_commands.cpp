/*
 * Keeps the module's commands in one slot that is looked up at each use, so they must be installed
 * before a page runs one.
 */
#include "profiles/profiles_commands.h"

#include "common/base/service_slot.h"
#include "common/log/log.h"

namespace app::profiles {

namespace {
ServiceSlot<std::shared_ptr<ProfilesCommands>> profilesCommandsSlot("profiles commands");
} // namespace

void setProfilesCommands(std::shared_ptr<ProfilesCommands> commands) {
    profilesCommandsSlot.install(std::move(commands));
}

ProfilesCommands& profilesCommands() {
    return *profilesCommandsSlot.require();
}

void applyCurrentProfileOnLeaving() {
    try {
        // The lookup is inside the try too, so missing commands are logged like a failed apply.
        profilesCommands().applyCurrentProfile();
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("The current profile was not applied again: %1")
                       .arg(QString::fromUtf8(error.what())));
    }
}

} // namespace app::profiles
