#pragma once

#include "service/hub/managed_core.h"

#include <httplib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace helper {

enum class HubRoute { None, Ping, Start, Stop, Logs };

// The route a request goes to: its method must be the route's, and the first segment of its
// path the route's word exactly; later segments do not matter.
HubRoute matchRoute(std::string_view method, std::string_view path);

// The reply to a start request naming a file of another digest (empty when unreadable).
std::string digestMismatchText(std::string_view computed, std::string_view expected);

// The proof of the secret for a challenge on a route ("ping" with the digest the hub gives,
// "start" with the id of the process it started): lower-case hex of HMAC-SHA256 keyed with the
// secret over route, LF, challenge, LF, answer.
std::string hubProof(std::string_view secret, std::string_view route, std::string_view challenge,
                     std::string_view answer);

struct HubConfig {
    std::string expectedDigest;
    // Size in bytes of the expected core; a file of another size is refused unread.
    uint64_t expectedSize = 0;
    // The secret that callers of start, stop and logs present; without one those routes refuse
    // every caller.
    std::optional<std::string> token;
    // Where the private copies of started cores go.
    std::filesystem::path coreFolder;
    size_t maxBodyBytes = 64 * 1024;
};

// The hub's routes on the loopback listener: ping, start, stop and logs. Every reply is plain
// text; start and stop answer the empty text on success.
class Hub {
public:
    // Callers prove they may use the hub with "Authorization: Bearer <secret>".
    static constexpr std::string_view kAuthorizationHeader = "Authorization";
    static constexpr std::string_view kAuthorizationScheme = "Bearer ";
    // A successful start names the process it created here (decimal), so that the caller admits
    // that process alone to its socket.
    static constexpr std::string_view kCorePidHeader = "X-Core-Pid";
    // A caller sends a fresh challenge with ping and start; a hub that holds the secret answers
    // it with its proof (hubProof), so that the caller can tell this hub from any other program
    // that listens on the port before it sends the secret, and trusts the process a start names.
    static constexpr std::string_view kChallengeHeader = "X-Hub-Challenge";
    static constexpr std::string_view kProofHeader = "X-Hub-Proof";

    Hub(HubConfig config, ManagedCore& core);

    void attach(httplib::Server& server);

private:
    void handle(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader* reader);
    void handleStart(const httplib::Request& request, httplib::Response& response,
                     const httplib::ContentReader* reader);
    // The failure's text (empty on success) and, on success, the new core's process id.
    std::string start(const std::string& path, const std::string& argument, pid_t* started);
    bool authorised(const httplib::Request& request) const;
    // Adds the proof for the request's challenge, when it carries a well-formed one and the hub
    // has a secret.
    void prove(const httplib::Request& request, httplib::Response& response, const char* route,
               const std::string& answer) const;

    HubConfig m_config;
    ManagedCore& m_core;
    std::optional<std::array<unsigned char, 32>> m_tokenDigest;
};

} // namespace helper
