/*
 * Holds the installed commands in one named slot; a caller gets a plain reference, which does not
 * keep the object alive by itself.
 */
#include "proxies/proxies_commands.h"

#include "common/base/service_slot.h"

namespace app::proxies {

namespace {
ServiceSlot<std::shared_ptr<ProxiesCommands>> proxiesCommandsSlot("proxies commands");
} // namespace

void setProxiesCommands(std::shared_ptr<ProxiesCommands> commands) {
    proxiesCommandsSlot.install(std::move(commands));
}

ProxiesCommands& proxiesCommands() {
    return *proxiesCommandsSlot.require();
}

} // namespace app::proxies
