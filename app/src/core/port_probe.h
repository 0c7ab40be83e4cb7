#pragma once

#include <QCoroTask>
#include <optional>

namespace app {

// Whether the core could listen on `port` for its local proxy: a TCP listener and a UDP socket
// both bind to it, on 0.0.0.0 when connections from the local network are allowed and on
// 127.0.0.1 otherwise. Ports outside 1..65535 are not available. The probe's sockets are closed
// before the answer comes back.
QCoro::Task<bool> isLocalProxyPortAvailable(int port, bool allowLan);

// A loopback port free for TCP and UDP alike, as the system hands one out, or none after 5
// tries. Its sockets are closed before the answer comes back.
std::optional<int> findAvailableMixedPort();

} // namespace app
