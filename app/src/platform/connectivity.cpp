/*
 * Finds out which kinds of network are up by asking the kernel over rtnetlink. links() dumps all
 * interfaces through a short-lived socket, and classifyLinks reduces them to a list of kinds. Once
 * started, the monitor keeps another socket subscribed to link and address events: onEvents drains
 * it and starts a timer, and report then takes a fresh dump and calls the handler only if the
 * kinds differ from m_last. The notifier and the timer need a running Qt event loop.
 */
#include "platform/connectivity.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app::platform {

namespace {

// groups is a bit mask of event groups to subscribe to; 0 gives a socket for requests and their
// replies only. The caller owns the descriptor and has to close it. Reads do not block, so a
// caller that wants to wait must poll.
int openRouteSocket(unsigned groups) {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) {
        return -1;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = groups;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The link info is itself a list of attributes nested in one attribute. The result is empty when
// the kernel names no kind.
QString linkKind(const rtattr* linkInfo) {
    int length = int(RTA_PAYLOAD(linkInfo));
    for (const rtattr* a = static_cast<const rtattr*>(RTA_DATA(linkInfo)); RTA_OK(a, length);
         a = RTA_NEXT(a, length)) {
        if (a->rta_type == IFLA_INFO_KIND) {
            // strnlen stops at the payload's end, so a name without a terminating zero is not read
            // beyond it.
            return QString::fromLatin1(
                static_cast<const char*>(RTA_DATA(a)),
                qsizetype(::strnlen(static_cast<const char*>(RTA_DATA(a)), RTA_PAYLOAD(a))));
        }
    }
    return {};
}

NetworkLink parseLink(const nlmsghdr* message) {
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(message));
    NetworkLink link;
    link.flags = info->ifi_flags;
    link.type = info->ifi_type;
    int length = int(IFLA_PAYLOAD(message));
    // RTA_NEXT takes each step off length, and RTA_OK ends the walk when the rest is too short for
    // another attribute.
    for (const rtattr* a = IFLA_RTA(info); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
        if (a->rta_type == IFLA_IFNAME) {
            const char* name = static_cast<const char*>(RTA_DATA(a));
            link.name = QString::fromLocal8Bit(name, qsizetype(::strnlen(name, RTA_PAYLOAD(a))));
        } else if (a->rta_type == IFLA_LINKINFO) {
            link.kind = linkKind(a);
        } else if (a->rta_type == IFLA_WIRELESS) {
            link.wireless = true;
        }
    }
    // The wireless extensions show in sysfs; in another network namespace the name still tells.
    link.wireless = link.wireless || link.name.startsWith(QLatin1String("wl")) ||
                    QFileInfo::exists(QStringLiteral("/sys/class/net/") + link.name +
                                      QStringLiteral("/wireless"));
    return link;
}

// The type catches tunnels that come without one of the known kinds: ARPHRD_NONE means the link
// has no hardware header.
bool isTunnel(const NetworkLink& link) {
    return link.kind == QLatin1String("tun") || link.kind == QLatin1String("wireguard") ||
           link.kind == QLatin1String("ppp") || link.type == ARPHRD_NONE || link.type == ARPHRD_PPP;
}

} // namespace

QString connectivityResultName(ConnectivityResult result) {
    switch (result) {
    case ConnectivityResult::wifi:
        return QStringLiteral("wifi");
    case ConnectivityResult::ethernet:
        return QStringLiteral("ethernet");
    case ConnectivityResult::vpn:
        return QStringLiteral("vpn");
    case ConnectivityResult::none:
        return QStringLiteral("none");
    }
    return {};
}

QStringList connectivityResultNames(const std::vector<ConnectivityResult>& results) {
    QStringList names;
    for (const ConnectivityResult result : results) {
        names << connectivityResultName(result);
    }
    return names;
}

// Several interfaces of one kind give one entry, and the order is fixed, so two results can be
// compared directly. With wlan0 up and running and a tun0 that is up without IFF_RUNNING, the
// result is wifi, vpn; with only a wlan0 that has lost its carrier, it is none.
std::vector<ConnectivityResult> classifyLinks(const std::vector<NetworkLink>& links) {
    bool wifi = false;
    bool ethernet = false;
    bool vpn = false;
    for (const NetworkLink& link : links) {
        if ((link.flags & IFF_LOOPBACK) || !(link.flags & IFF_UP)) {
            continue;
        }
        // A tunnel's carrier comes and goes with its owner's traffic; up is enough.
        if (isTunnel(link)) {
            vpn = true;
        } else if (!(link.flags & IFF_RUNNING)) {
            continue;
        } else if (link.wireless) {
            // Tested before the type, because Wi-Fi interfaces commonly report ARPHRD_ETHER too
            // and would pass as ethernet.
            wifi = true;
        } else if (link.type == ARPHRD_ETHER) {
            ethernet = true;
        }
    }
    std::vector<ConnectivityResult> results;
    if (wifi) {
        results.push_back(ConnectivityResult::wifi);
    }
    if (ethernet) {
        results.push_back(ConnectivityResult::ethernet);
    }
    if (vpn) {
        results.push_back(ConnectivityResult::vpn);
    }
    if (results.empty()) {
        results.push_back(ConnectivityResult::none);
    }
    return results;
}

// Blocks the calling thread while the kernel answers. An empty list from a failure classifies as
// none.
std::vector<NetworkLink> ConnectivityMonitor::links() {
    const int fd = openRouteSocket(0);
    if (fd < 0) {
        return {};
    }
    struct {
        nlmsghdr header;
        ifinfomsg info;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.info.ifi_family = AF_UNSPEC;
    std::vector<NetworkLink> result;
    if (::send(fd, &request, request.header.nlmsg_len, 0) < 0) {
        ::close(fd);
        return {};
    }
    // The headers are read in place, so the buffer needs their alignment. One read can hold
    // several messages.
    alignas(nlmsghdr) char buffer[32768];
    bool done = false;
    while (!done) {
        pollfd wait{fd, POLLIN, 0};
        // Waits at most 2 seconds for each read; on a timeout the links gathered so far are
        // returned.
        if (::poll(&wait, 1, 2000) <= 0) {
            break;
        }
        const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
        if (received <= 0) {
            break;
        }
        int length = int(received);
        for (const auto* message = reinterpret_cast<const nlmsghdr*>(buffer);
             NLMSG_OK(message, length); message = NLMSG_NEXT(message, length)) {
            // The kernel closes a dump with NLMSG_DONE. An error ends the loop as well, since
            // nothing more would follow.
            if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            if (message->nlmsg_type == RTM_NEWLINK) {
                result.push_back(parseLink(message));
            }
        }
    }
    ::close(fd);
    return result;
}

ConnectivityMonitor::ConnectivityMonitor(QObject* parent)
    : QObject(parent) {}

ConnectivityMonitor::~ConnectivityMonitor() {
    stop();
}

std::vector<ConnectivityResult> ConnectivityMonitor::current() const {
    return classifyLinks(links());
}

bool ConnectivityMonitor::start(Handler handler) {
    // Drops any earlier run first, so a start that fails leaves the monitor stopped and without a
    // handler.
    stop();
    m_socket = openRouteSocket(RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR);
    if (m_socket < 0) {
        return false;
    }
    m_handler = std::move(handler);
    // Read after the socket has subscribed: a change during the read waits in the socket and leads
    // to a report later.
    m_last = current();
    m_coalesce = std::make_unique<QTimer>();
    m_coalesce->setSingleShot(true);
    m_coalesce->setInterval(kCoalesceMs);
    connect(m_coalesce.get(), &QTimer::timeout, this, &ConnectivityMonitor::report);
    m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ConnectivityMonitor::onEvents);
    return true;
}

void ConnectivityMonitor::announce() {
    QTimer::singleShot(0, this, [this] {
        if (m_handler) {
            // Updating m_last here keeps the next report from repeating the state just announced.
            m_last = current();
            m_handler(m_last);
        }
    });
}

void ConnectivityMonitor::stop() {
    // The notifier goes before the descriptor is closed, or it would watch a number that may by
    // then belong to another file. Dropping the timer cancels a report still due.
    m_notifier.reset();
    m_coalesce.reset();
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    m_handler = nullptr;
}

void ConnectivityMonitor::onEvents() {
    alignas(nlmsghdr) char buffer[8192];
    // The events only say that something changed; the state is read again once they settle.
    while (::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    // A running timer is not restarted, so a steady stream of events cannot put the report off.
    // Events at 0, 100 and 200 ms lead to one report at about 250 ms.
    if (!m_coalesce->isActive()) {
        m_coalesce->start();
    }
}

// Many events, such as a second address on the same interface, leave the kinds as they were and
// end here without a call.
void ConnectivityMonitor::report() {
    std::vector<ConnectivityResult> now = current();
    if (now == m_last) {
        return;
    }
    m_last = now;
    if (m_handler) {
        m_handler(now);
    }
}

} // namespace app::platform
