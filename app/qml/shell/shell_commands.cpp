/*
 * Holds the process's one ShellCommands object in a slot, which must be filled by setShellCommands
 * before shellCommands is called.
 */
#include "shell/shell_commands.h"

#include "common/base/service_slot.h"

namespace app::shell {

namespace {
ServiceSlot<std::shared_ptr<ShellCommands>> shellCommandsSlot("shell commands");
} // namespace

void setShellCommands(std::shared_ptr<ShellCommands> commands) {
    shellCommandsSlot.install(std::move(commands));
}

ShellCommands& shellCommands() {
    return *shellCommandsSlot.require();
}

bool hasShellCommands() {
    return shellCommandsSlot.filled();
}

} // namespace app::shell
