/*
 * Serves the hub's HTTP routes and decides which requests may reach the managed core. attach sends
 * requests from the server into handle, which finds the route, checks the caller's secret except
 * on ping, and then answers or passes on to handleStart. That method reads and decodes the body,
 * and start makes a private copy of the named file, compares its digest with the expected one and
 * only then has ManagedCore replace the running core. The request body is read or drained before
 * the reply is written, and ping and start replies can carry a proof that the hub holds the
 * secret.
 */
#include "service/hub/hub.h"

#include "service/error_chain.h"
#include "service/hub/core_copy.h"
#include "service/hub/media_type.h"
#include "service/hub/start_params.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>

namespace helper {

namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";

std::array<unsigned char, 32> sha256(std::string_view text) {
    std::array<unsigned char, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return digest;
}

bool declaresBody(const httplib::Request& request) {
    return request.has_header("Content-Length") || request.has_header("Transfer-Encoding");
}

enum class BodyRead { Complete, TooLarge, Broken };

// Reads the declared body, keeping at most `limit` bytes (none when `keep` is null). What lies
// beyond is read and dropped, up to a bound, so that the connection stays in step for the next
// request; a request that declares no body has an empty one.
BodyRead readBody(const httplib::Request& request, const httplib::ContentReader* reader,
                  size_t limit, std::string* keep) {
    if (!reader || !declaresBody(request)) {
        return BodyRead::Complete;
    }
    // With the default limit of 65536 bytes, draining stops once more than 1048576 bytes have been
    // seen.
    const size_t dropLimit = 16 * limit;
    size_t seen = 0;
    const bool complete = (*reader)([&](const char* data, size_t size) {
        seen += size;
        // A chunk that crosses the limit is left out whole. With a limit of 65536, chunks of 60000
        // and 10000 bytes leave 60000 in keep, and the result is TooLarge, so callers must not use
        // keep unless the result is Complete.
        if (keep && seen <= limit) {
            keep->append(data, size);
        }
        return seen <= dropLimit;
    });
    // Size is tested before completeness, because giving up at the drop limit also makes the
    // reader report failure, and that case must count as too large, not broken.
    if (seen > limit) {
        return BodyRead::TooLarge;
    }
    return complete ? BodyRead::Complete : BodyRead::Broken;
}

void reply(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text, kPlainText);
}

} // namespace

HubRoute matchRoute(std::string_view method, std::string_view path) {
    if (!path.starts_with('/')) {
        return HubRoute::None;
    }
    const std::string_view rest = path.substr(1);
    // Without a second slash, find returns npos and substr takes the whole rest: "/stop" and
    // "/stop/now" both give "stop", "/stopped" matches nothing, and "/" gives an empty word.
    const std::string_view word = rest.substr(0, rest.find('/'));
    if (method == "GET") {
        if (word == "ping") {
            return HubRoute::Ping;
        }
        if (word == "logs") {
            return HubRoute::Logs;
        }
    } else if (method == "POST") {
        if (word == "start") {
            return HubRoute::Start;
        }
        if (word == "stop") {
            return HubRoute::Stop;
        }
    }
    return HubRoute::None;
}

std::string hubProof(std::string_view secret, std::string_view route, std::string_view challenge,
                     std::string_view answer) {
    std::string message;
    // The line feeds keep the three parts apart. The routes passed in this class are fixed words
    // and prove admits only letters and digits in a challenge, so neither can contain a line feed
    // and shift the boundaries.
    message.append(route).append("\n").append(challenge).append("\n").append(answer);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac,
              &length)) {
        // An empty result means that no proof could be computed; prove then leaves the header out.
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[mac[i] >> 4];
        hex += kHex[mac[i] & 0xf];
    }
    return hex;
}

std::string digestMismatchText(std::string_view computed, std::string_view expected) {
    return "The SHA256 hash of the program requesting execution is: " + std::string(computed) +
           ". The helper program only allows execution of applications with the SHA256 hash: " +
           std::string(expected) + ".";
}

Hub::Hub(HubConfig config, ManagedCore& core)
    : m_config(std::move(config))
    , m_core(core) {
    // The digest is computed once for authorised, while the token itself stays in m_config because
    // hubProof needs it as the key.
    if (m_config.token) {
        m_tokenDigest = sha256(*m_config.token);
    }
}

void Hub::attach(httplib::Server& server) {
    // Requests that may carry a body reach the handlers with a reader, so that every body is
    // read (or drained) by the hub itself and the connection stays in step; the rest are
    // answered before the server's own routing.
    server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            const std::string& method = request.method;
            // This list must match the four registrations below. A method named here but not
            // registered would fall to the server's own routing, and a registered one missing here
            // would be handled without a reader, leaving its body unread.
            if (method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE") {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            handle(request, response, nullptr);
            return httplib::Server::HandlerResponse::Handled;
        });
    // Both handlers capture this, so the hub must stay at its address for as long as the server
    // can call them.
    const auto withBody = [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) {
        handle(request, response, &reader);
    };
    // The pattern matches any path, which leaves the choice of route, and the refusal of unknown
    // ones, to handle.
    server.Post(".*", withBody);
    server.Put(".*", withBody);
    server.Patch(".*", withBody);
    server.Delete(".*", withBody);
    // Failures that the server finds itself (a malformed request line, say) get a text too.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Error replies that the hub wrote itself already have a body and keep it.
        if (response.body.empty()) {
            response.set_content(response.status == 400
                                     ? "Bad Request"
                                     : "HTTP error " + std::to_string(response.status),
                                 kPlainText);
        }
    });
}

bool Hub::authorised(const httplib::Request& request) const {
    if (!m_tokenDigest) {
        return false;
    }
    const std::string value = request.get_header_value(std::string(kAuthorizationHeader).c_str());
    // The scheme is matched with its case and its trailing space; a missing header reads as an
    // empty string and fails here too.
    if (!value.starts_with(kAuthorizationScheme)) {
        return false;
    }
    // Digests of equal length, compared in constant time, so timing tells nothing of the secret.
    const auto presented = sha256(std::string_view(value).substr(kAuthorizationScheme.size()));
    return CRYPTO_memcmp(presented.data(), m_tokenDigest->data(), presented.size()) == 0;
}

void Hub::prove(const httplib::Request& request, httplib::Response& response, const char* route,
                const std::string& answer) const {
    const std::string challenge = request.get_header_value(std::string(kChallengeHeader).c_str());
    // Letters and digits only, and not long: nothing a caller sends reaches the reply unchecked.
    const bool wellFormed = !challenge.empty() && challenge.size() <= 128 &&
                            std::all_of(challenge.begin(), challenge.end(), [](char c) {
                                // isalnum is undefined for negative values, which a plain char
                                // above 127 can have, hence the cast.
                                return std::isalnum(static_cast<unsigned char>(c));
                            });
    // The request is still answered normally, just without a proof header, so a caller that needs
    // proof must check that the header is there.
    if (!m_config.token || !wellFormed) {
        return;
    }
    const std::string proof = hubProof(*m_config.token, route, challenge, answer);
    if (!proof.empty()) {
        response.set_header(std::string(kProofHeader), proof);
    }
}

void Hub::handle(const httplib::Request& request, httplib::Response& response,
                 const httplib::ContentReader* reader) {
    const HubRoute route = matchRoute(request.method, request.path);
    const auto refuse = [&](int status, const std::string& text) {
        // A null keep drains the body without storing it, so a refused caller's data is never held
        // in memory as a whole.
        readBody(request, reader, m_config.maxBodyBytes, nullptr);
        reply(response, status, text);
    };
    // Unknown paths and wrong methods end alike: both GET /start and POST /nothing get 405, before
    // the secret is looked at.
    if (route == HubRoute::None) {
        return refuse(405, "HTTP method not allowed");
    }
    if (route != HubRoute::Ping && !authorised(request)) {
        return refuse(403, "The request does not carry the helper's caller secret");
    }
    switch (route) {
    case HubRoute::Ping:
        // The proof covers the same digest that is sent as the body, so a changed body no longer
        // fits its proof.
        prove(request, response, "ping", m_config.expectedDigest);
        return reply(response, 200, m_config.expectedDigest);
    case HubRoute::Logs:
        response.set_content(m_core.logsText(), "text/plain");
        return;
    case HubRoute::Stop:
        readBody(request, reader, m_config.maxBodyBytes, nullptr);
        m_core.stop();
        return reply(response, 200, "");
    case HubRoute::Start:
        return handleStart(request, response, reader);
    // Refused above already; the case is here only to complete the switch.
    case HubRoute::None:
        break;
    }
}

void Hub::handleStart(const httplib::Request& request, httplib::Response& response,
                      const httplib::ContentReader* reader) {
    // The type is checked first, so a body of another type is drained and never stored or decoded.
    if (!request.has_header("Content-Type") ||
        !isJsonMediaType(request.get_header_value("Content-Type"))) {
        readBody(request, reader, m_config.maxBodyBytes, nullptr);
        return reply(response, 415, "The request's content-type is not supported");
    }
    std::string body;
    switch (readBody(request, reader, m_config.maxBodyBytes, &body)) {
    case BodyRead::TooLarge:
        return reply(response, 413,
                     "Request body read error: the body is longer than " +
                         std::to_string(m_config.maxBodyBytes) + " bytes");
    case BodyRead::Broken:
        return reply(response, 400, "Request body read error: the body ended early");
    case BodyRead::Complete:
        break;
    }
    StartParams params;
    try {
        params = decodeStartParams(body);
    } catch (const StartParamsError& error) {
        return reply(response, 400, std::string("Request body deserialize error: ") + error.what());
    }
    // Stays 0 on the paths where start returns before calling replace, and then neither the
    // process id nor a proof is added.
    pid_t started = 0;
    // A start that fails in here also answers 200, with the reason as its text; callers must look
    // at the body or the process id header, not the status.
    reply(response, 200, start(params.path, params.arg, &started));
    if (started > 0) {
        response.set_header(std::string(kCorePidHeader), std::to_string(started));
        prove(request, response, "start", std::to_string(started));
    }
}

std::string Hub::start(const std::string& path, const std::string& argument, pid_t* started) {
    // Lives until this method returns, so the copied file still exists while replace runs and is
    // unlinked afterwards. It stays empty for a path with a NUL, which then gets the mismatch text
    // with an empty digest.
    std::optional<CoreCopy> copy;
    // A path with a NUL names no file (the system would cut it short).
    if (path.find('\0') == std::string::npos) {
        try {
            copy.emplace(CoreCopy::make(path, m_config.coreFolder, m_config.expectedSize));
        } catch (const SystemError& error) {
            const std::string text = "unable to make a private copy of the core: " + error.text();
            m_core.pushLog(text);
            return text;
        }
    }
    const std::string digest = copy ? copy->digest() : std::string();
    // The length test matters when no copy was made: without it, an empty digest would equal an
    // empty expected one. Past this point copy surely holds a value, which the use of copy->path()
    // below relies on.
    if (digest.size() != 64 || digest != m_config.expectedDigest) {
        return digestMismatchText(digest, m_config.expectedDigest);
    }
    // Refused before the running core is stopped: a start that cannot succeed must not leave
    // the user without the core that was running.
    if (argument.find('\0') != std::string::npos) {
        const std::string text = "nul byte found in provided data";
        m_core.pushLog(text);
        return text;
    }
    // The first argument is the checked copy, not the caller's path, whose file may have changed
    // since it was read.
    return m_core.replace(copy->path(), path, argument, started);
}

} // namespace helper
