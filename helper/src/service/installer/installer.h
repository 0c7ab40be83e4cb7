#pragma once

#include "service/helper_settings.h"
#include "service/windows/service_manager.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace helper {

// Installs, repairs and removes the helper service. Every failure is a HelperError whose chain
// names the step; every service handle is closed again before a job returns.
class Installer {
public:
    // Each wait polls at this pace and gives up after the limit; the check after start waits for
    // the settle time.
    static constexpr std::chrono::milliseconds kPollInterval{200};
    static constexpr std::chrono::seconds kWaitLimit{30};
    static constexpr std::chrono::milliseconds kSettleTime{500};
    // The longest caller secret that a token file may hold.
    static constexpr size_t kMaxTokenBytes = 1024;
    static constexpr size_t kMinTokenBytes = 16;

    Installer(ServiceManager& manager, HelperSettings settings);

    // Installs or repairs the service. With a token file, its secret replaces the stored one.
    void install(const std::optional<std::filesystem::path>& tokenFile);
    void uninstall();

private:
    using Handle = std::unique_ptr<ServiceHandle>;

    std::unique_ptr<ServiceManagerSession> connect();
    Handle openExistingService(ServiceManagerSession& session);
    void stopServiceAndWait(ServiceHandle& service);
    void waitForRunning(ServiceHandle& service);
    void probeHelperPort(uint16_t port);
    void protectHelperDirectory(const std::filesystem::path& directory);
    void removeStaleCopies(const std::filesystem::path& kept);
    void removeHelperDirectory();
    bool pastDeadline(std::chrono::steady_clock::time_point start);

    ServiceManager& m_manager;
    HelperSettings m_settings;
};

// The protected directory of this brand's helper; throws HelperError.
std::filesystem::path resolveHelperDirectory(const HelperSettings& settings,
                                             ServiceManager& manager);

// Reads and checks the caller secret of a token file; throws HelperError.
std::string readTokenFile(const std::filesystem::path& path);

} // namespace helper
