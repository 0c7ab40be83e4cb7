#pragma once

// Whether a loopback connection to one of our listening sockets was opened by this process, and
// whose a process is.

#include <QtGlobal>
#include <optional>

namespace app::platform {

// True when the TCP connection from clientPort to serverPort on the loopback interface has its
// client end held by this process (Linux: the socket's inode in /proc/net/tcp{,6} is one of
// /proc/self/fd). False when it cannot be told.
bool isLoopbackConnectionOfThisProcess(quint16 clientPort, quint16 serverPort);

// The effective user id of the running process `pid`; none when there is no such process or it
// cannot be read.
std::optional<uint> processUser(qint64 pid);

} // namespace app::platform
