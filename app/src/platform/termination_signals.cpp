/*
 * Turns SIGTERM, SIGINT and SIGHUP into plain calls on the event loop. The signal handler writes
 * the signal's number as one byte into a socket pair; a notifier on the other end wakes the event
 * loop, which reads the byte and hands it to the callback, so SIGTERM arrives as 15. The handlers
 * go in only once the pair and notifier exist, and come out before the pair is closed.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace app::platform {

namespace {

constexpr std::array<int, 3> kTerminationSignals{SIGTERM, SIGINT, SIGHUP};
// The write end of the one live watcher's pipe; the handler may only write to it.
volatile sig_atomic_t signalWriteFd = -1;

// Runs in signal context, where only async-signal-safe calls such as write() are allowed, so the
// callback cannot be called from here.
void onTerminationSignal(int signal) {
    const int fd = signalWriteFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

} // namespace

struct TerminationSignals::Impl {
    std::array<int, 2> fds{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    std::array<struct sigaction, 3> previous{};
};

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : m_impl(std::make_unique<Impl>()) {
    // Checked before anything global changes, so a refused second watcher leaves the first one
    // working.
    if (signalWriteFd >= 0) {
        throw std::logic_error("only one termination-signal watcher may live at a time");
    }
    // Non-blocking matters at both ends: a full socket cannot hang the handler, and the read loop
    // ends once the socket is drained.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_impl->fds.data()) !=
        0) {
        throw std::runtime_error("cannot create the termination-signal pipe");
    }
    signalWriteFd = m_impl->fds[0];
    m_impl->notifier = std::make_unique<QSocketNotifier>(m_impl->fds[1], QSocketNotifier::Read);
    QObject::connect(m_impl->notifier.get(), &QSocketNotifier::activated, m_impl->notifier.get(),
                     [fd = m_impl->fds[1], onSignal = std::move(onSignal)] {
                         unsigned char byte = 0;
                         // One wake-up may cover several signals, so read until nothing is left.
                         while (::read(fd, &byte, 1) == 1) {
                             onSignal(byte);
                         }
                     });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kTerminationSignals.size(); ++i) {
        ::sigaction(kTerminationSignals[i], &action, &m_impl->previous[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    for (size_t i = 0; i < kTerminationSignals.size(); ++i) {
        ::sigaction(kTerminationSignals[i], &m_impl->previous[i], nullptr);
    }
    signalWriteFd = -1;
    m_impl->notifier.reset();
    ::close(m_impl->fds[0]);
    ::close(m_impl->fds[1]);
}

} // namespace app::platform
