/*
 * Finds the user id behind the far end of a TCP connection by looking for the far end's own socket
 * in this machine's kernel tables. endsOf reads both addresses of the connected socket, and both
 * look-ups search with them reversed, since the peer's source is our destination. The netlink
 * query is tried first; the text table is walked only when that query yields no user, whatever the
 * cause. Both look-ups report failure as an empty optional and close what they opened.
 */
#include "service/hub/peer_user.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace helper {

namespace {

struct Ends {
    sockaddr_in peer{};
    sockaddr_in local{};
};

std::optional<Ends> endsOf(int socket) {
    Ends ends;
    socklen_t length = sizeof ends.peer;
    // Both look-ups below are built for IPv4 addresses, so a peer of another family ends the
    // search here.
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&ends.peer), &length) != 0 ||
        ends.peer.sin_family != AF_INET) {
        return std::nullopt;
    }
    // getpeername wrote the peer's address size into this variable, so it is set again before the
    // next call.
    length = sizeof ends.local;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&ends.local), &length) != 0) {
        return std::nullopt;
    }
    return ends;
}

// The peer's own socket is the one whose source is our peer and whose destination is us.
std::optional<uid_t> askSocketDiagnostics(const Ends& ends) {
    const int link = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (link < 0) {
        return std::nullopt;
    }
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // Without a dump flag the kernel looks up the one socket described by the id instead of
    // listing the table.
    query.header.nlmsg_flags = NLM_F_REQUEST;
    query.request.sdiag_family = AF_INET;
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = ~0u;
    // Ports and addresses stay in network byte order on both sides, so they are copied and later
    // compared without conversion.
    query.request.id.idiag_sport = ends.peer.sin_port;
    query.request.id.idiag_dport = ends.local.sin_port;
    query.request.id.idiag_src[0] = ends.peer.sin_addr.s_addr;
    query.request.id.idiag_dst[0] = ends.local.sin_addr.s_addr;
    // The socket's kernel cookie is unknown here; this value tells the kernel not to match on it.
    query.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    query.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    std::optional<uid_t> user;
    // One second, no microseconds: recv gives up after that, and the caller goes on to the table
    // walk.
    const timeval limit{1, 0};
    ::setsockopt(link, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::sendto(link, &query, sizeof query, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) == ssize_t(sizeof query)) {
        alignas(nlmsghdr) char answer[8192];
        const ssize_t received = ::recv(link, answer, sizeof answer, 0);
        if (received > 0) {
            auto* header = reinterpret_cast<nlmsghdr*>(answer);
            int left = int(received);
            for (; NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
                // An error reply has another message type and is skipped here, which leaves the
                // user empty. The length test comes before the payload is read as inet_diag_msg.
                if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
                    header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                    continue;
                }
                const auto* socketInfo = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
                // The answer counts only if its source is the peer's address and port.
                if (socketInfo->id.idiag_sport == ends.peer.sin_port &&
                    socketInfo->id.idiag_src[0] == ends.peer.sin_addr.s_addr) {
                    user = socketInfo->idiag_uid;
                    break;
                }
            }
        }
    }
    ::close(link);
    return user;
}

// /proc/net/tcp lists "sl local rem st queues tr retransmits uid ...", addresses as the hex of
// the address word in memory order and the port in host order.
std::optional<uid_t> walkProcTable(const Ends& ends) {
    std::FILE* table = std::fopen("/proc/net/tcp", "re");
    if (!table) {
        return std::nullopt;
    }
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%08X:%04X %08X:%04X", ends.peer.sin_addr.s_addr,
                  ntohs(ends.peer.sin_port), ends.local.sin_addr.s_addr,
                  ntohs(ends.local.sin_port));
    std::optional<uid_t> user;
    char line[512];
    while (std::fgets(line, sizeof line, table)) {
        char local[32];
        char remote[32];
        unsigned state = 0;
        unsigned long uid = 0;
        // The heading line does not start with a number, so it converts nothing and is skipped.
        // Starred fields are read but not counted, which leaves four: both addresses, state and
        // uid.
        if (std::sscanf(line, " %*d: %31s %31s %x %*s %*s %*s %lu", local, remote, &state, &uid) !=
            4) {
            continue;
        }
        const std::string pair = std::string(local) + ' ' + remote;
        if (pair == wanted) {
            user = uid_t(uid);
            break;
        }
    }
    std::fclose(table);
    return user;
}

} // namespace

std::optional<uid_t> loopbackPeerUser(int socket) {
    const std::optional<Ends> ends = endsOf(socket);
    if (!ends) {
        return std::nullopt;
    }
    if (const std::optional<uid_t> user = askSocketDiagnostics(*ends)) {
        return user;
    }
    return walkProcTable(*ends);
}

} // namespace helper
