#pragma once

#include <sys/types.h>

#include <optional>

namespace helper {

// The user that owns the other end of a TCP connection made on this machine (the hub listens on
// loopback only), from the kernel's socket table: an exact look-up through the socket
// diagnostics interface, else a walk of /proc/net/tcp. Nothing when neither finds it.
std::optional<uid_t> loopbackPeerUser(int socket);

} // namespace helper
