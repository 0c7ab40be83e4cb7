#pragma once

#include <functional>
#include <memory>

namespace app::platform {

// SIGTERM, SIGINT and SIGHUP, which ask the process to end on this system, delivered on the
// event loop of the thread that creates the watcher instead of interrupting it. While a
// watcher lives, those signals no longer end the process by themselves.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace app::platform
