#pragma once

#include "service/windows/service_manager.h"

#include <string>
#include <string_view>
#include <vector>

namespace helper {

// The service manager of a systemd machine: the service is a unit file in /etc/systemd/system
// driven with systemctl, the data folder is /var/lib and protection is ownership by the
// installing (root) account with mode 0755.
class LinuxServiceManager : public ServiceManager {
public:
    std::unique_ptr<ServiceManagerSession> connect() override;
    std::filesystem::path programDataDirectory() override { return "/var/lib"; }
    int protectDirectory(const std::filesystem::path& directory) override;
    OpenExecutable openCurrentExecutable() override;
    std::optional<PortInUse> probePort(uint16_t port) override;
    std::chrono::steady_clock::time_point now() override;
    void sleepFor(std::chrono::milliseconds duration) override;
};

// The unit that runs `config` as a notify-type service, wanted by the multi-user target. Only
// the main process gets the stop signal, so that helper itself stops the core it manages.
std::string systemdUnitText(const ServiceConfig& config, const std::string& description);

// The unit text with its description replaced.
std::string withUnitDescription(std::string_view unitText, const std::string& description);

// The status that `systemctl show -p ActiveState -p ExecMainCode -p ExecMainStatus` reports.
ServiceStatus parseSystemdStatus(std::string_view showOutput);

// The options of a loopback listener: the address may be taken over from connections that are
// closing, never from another listener.
void setListenerOptions(int socket);

} // namespace helper
