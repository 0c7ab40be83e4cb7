#pragma once

#include <QCoroTask>

namespace app {

// Whether the core could listen on `port` for its local proxy: a TCP listener and a UDP socket
// both bind to it, on 0.0.0.0 when connections from the local network are allowed and on
// 127.0.0.1 otherwise. Ports outside 1..65535 are not available. The probe's sockets are closed
// before the answer comes back.
QCoro::Task<bool> isLocalProxyPortAvailable(int port, bool allowLan);

} // namespace app
