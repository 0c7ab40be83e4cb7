#include "shell/shell_commands.h"

#include "common/base/errors.h"

namespace app::shell {

namespace {
ShellCommands& commandsSlot() {
    static ShellCommands commands;
    return commands;
}
} // namespace

void setShellCommands(ShellCommands commands) {
    commandsSlot() = std::move(commands);
}

const ShellCommands& shellCommands() {
    return commandsSlot();
}

void throwMissingCommand(const char* name) {
    throw StateError(QStringLiteral("%1 is not available").arg(QLatin1String(name)));
}

} // namespace app::shell
