/*
 * Simulates a service manager holding a single service in memory. Sessions and handles keep only a
 * reference to the manager, so the state lives there and outlasts them. Their operations first
 * pass through enter(), which records the call and may throw a prepared error, and then change the
 * service. Changes that take time are queued by schedule() and applied by sleepFor(), the one
 * place where the clock moves, so a test sees no transition until the code under test sleeps.
 */
#include "fake_service_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace helper::test {

namespace {

using Op = FakeServiceManager::Op;

// The service holds its state as a raw number, so enum values are converted before they are stored
// or compared.
constexpr uint32_t stateValue(ServiceState state) {
    return static_cast<uint32_t>(state);
}

class FakeHandle : public ServiceHandle {
public:
    explicit FakeHandle(FakeServiceManager& manager)
        : m_manager(manager) {
        // Counted here and released in the destructor, so a test can tell whether handles are
        // still open.
        ++m_manager.openHandles;
    }
    ~FakeHandle() override { --m_manager.openHandles; }

    ServiceStatus queryStatus() override {
        m_manager.enter(Op::Query, "query");
        return {m_manager.service.state, m_manager.service.exitCode};
    }

    std::optional<ServiceStatus> sendStop() override {
        m_manager.enter(Op::Stop, "stop");
        auto& service = m_manager.service;
        // An empty result says there was nothing to stop; the state and the exit code stay as they
        // are.
        if (service.state == stateValue(ServiceState::Stopped)) {
            return std::nullopt;
        }
        service.state = stateValue(ServiceState::StopPending);
        if (!m_manager.behaviour.neverStops) {
            // Captures the manager's service rather than this handle, which may be gone when the
            // change comes due.
            m_manager.schedule(m_manager.behaviour.stopTime, [&service] {
                service.state = stateValue(ServiceState::Stopped);
                service.exitCode = {};
            });
        }
        // Without an override the answer is StopPending, since the queued change to Stopped cannot
        // run before the next sleep.
        return ServiceStatus{m_manager.behaviour.stopAnswerState.value_or(service.state),
                             service.exitCode};
    }

    void changeConfig(const ServiceConfig& config) override {
        m_manager.enter(Op::ChangeConfig, "changeConfig");
        m_manager.service.config = config;
    }

    void setDescription(const std::string& description) override {
        m_manager.enter(Op::Describe, "describe");
        m_manager.service.description = description;
    }

    bool start() override {
        m_manager.enter(Op::Start, "start");
        auto& service = m_manager.service;
        const auto& behaviour = m_manager.behaviour;
        // Only a running service refuses the start; from any other state it goes to StartPending.
        if (service.state == stateValue(ServiceState::Running)) {
            return false;
        }
        service.state = stateValue(ServiceState::StartPending);
        if (behaviour.neverRuns) {
            return true;
        }
        auto& manager = m_manager;
        // The behaviour is captured by value, so changing it after this call does not affect a
        // start already under way. The manager and the service are captured by reference and must
        // outlive the queued change.
        m_manager.schedule(behaviour.startTime, [&manager, &service, behaviour] {
            if (behaviour.startFailure) {
                service.state = stateValue(ServiceState::Stopped);
                service.exitCode = *behaviour.startFailure;
                return;
            }
            service.state = stateValue(ServiceState::Running);
            if (behaviour.stopsAfterRunning) {
                manager.schedule(*behaviour.stopsAfterRunning,
                                 [&service] { service.state = stateValue(ServiceState::Stopped); });
            }
        });
        return true;
    }

    void markForDeletion() override {
        m_manager.enter(Op::Delete, "delete");
        m_manager.markForDeletion(m_manager.behaviour.deletionTime);
    }

private:
    FakeServiceManager& m_manager;
};

class FakeSession : public ServiceManagerSession {
public:
    explicit FakeSession(FakeServiceManager& manager)
        : m_manager(manager) {
        ++m_manager.openSessions;
    }
    ~FakeSession() override { --m_manager.openSessions; }

    OpenResult openService(const std::string& name) override {
        m_manager.enter(Op::Open, "open");
        const auto& service = m_manager.service;
        // Existence and name are checked before the deletion mark, so another name gives NotFound
        // even while the service is being deleted.
        if (!service.exists || name != service.config.name) {
            return {Lookup::NotFound, nullptr};
        }
        if (service.markedForDeletion) {
            return {Lookup::MarkedForDeletion, nullptr};
        }
        return {Lookup::Opened, std::make_unique<FakeHandle>(m_manager)};
    }

    std::unique_ptr<ServiceHandle> createService(const ServiceConfig& config) override {
        m_manager.enter(Op::Create, "create");
        // Starting from a fresh Service drops the description, exit code and deletion mark of an
        // earlier one.
        m_manager.service = {};
        m_manager.service.exists = true;
        m_manager.service.config = config;
        return std::make_unique<FakeHandle>(m_manager);
    }

private:
    FakeServiceManager& m_manager;
};

} // namespace

// m_now is initialized from m_start, which relies on m_start being declared first. Both begin
// equal, so elapsed() starts at zero.
FakeServiceManager::FakeServiceManager()
    : m_start(std::chrono::steady_clock::time_point() + std::chrono::hours(1))
    , m_now(m_start) {}

void FakeServiceManager::failOn(Op op, SystemError error, int skip) {
    // A second call for the same operation replaces the first and starts its count again.
    m_failures.insert_or_assign(op, Failure{std::move(error), skip});
}

void FakeServiceManager::setState(ServiceState state) {
    service.state = stateValue(state);
}

void FakeServiceManager::markForDeletion(std::optional<std::chrono::milliseconds> after) {
    service.markedForDeletion = true;
    if (after) {
        // Resetting the whole service clears `exists`, so a later open gives NotFound instead of
        // MarkedForDeletion.
        schedule(*after, [this] { service = {}; });
    }
}

std::chrono::milliseconds FakeServiceManager::elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_now - m_start);
}

void FakeServiceManager::enter(Op op, const std::string& name) {
    // Recorded before the failure check, so a call that throws is in the list as well.
    calls.push_back(name);
    const auto failure = m_failures.find(op);
    // The count rises with each call once a failure is set. With skip 1, the first call compares 0
    // with 1 and passes; the second compares 1 with 1 and throws, as do those after it.
    if (failure != m_failures.end() && failure->second.seen++ >= failure->second.skip) {
        throw failure->second.error;
    }
}

void FakeServiceManager::schedule(std::chrono::milliseconds after, std::function<void()> change) {
    m_pending.push_back({m_now + after, std::move(change)});
}

void FakeServiceManager::sleepFor(std::chrono::milliseconds duration) {
    // The clock jumps to the end of the sleep before changes run, so a change that schedules
    // another counts from there. With a start time of 400 ms, a sleep of 1000 ms and a stop 100 ms
    // after running, the stop is due at 1100 ms.
    m_now += duration;
    // Changes due by now happen in the order of their times; a change may schedule another.
    for (;;) {
        // Among equal times the earliest queued is found first, so ties run in the order they were
        // scheduled.
        const auto due =
            std::min_element(m_pending.begin(), m_pending.end(),
                             [](const Pending& a, const Pending& b) { return a.at < b.at; });
        if (due == m_pending.end() || due->at > m_now) {
            return;
        }
        // Taken out of the queue before it runs: the change may append to m_pending, which can
        // invalidate `due`.
        const auto change = std::move(due->change);
        m_pending.erase(due);
        change();
    }
}

std::unique_ptr<ServiceManagerSession> FakeServiceManager::connect() {
    enter(Op::Connect, "connect");
    return std::make_unique<FakeSession>(*this);
}

std::filesystem::path FakeServiceManager::programDataDirectory() {
    if (knownFolderFailure) {
        throw KnownFolderError{*knownFolderFailure};
    }
    return dataRoot;
}

int FakeServiceManager::protectDirectory(const std::filesystem::path& directory) {
    // Recorded without enter(), so failOn has no effect here; a failure is simulated through
    // protectExitCode.
    calls.push_back("protect");
    protectedDirectories.push_back(directory);
    return protectExitCode;
}

ServiceManager::OpenExecutable FakeServiceManager::openCurrentExecutable() {
    FileDescriptor file(::open(executable.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        throw SystemError::last();
    }
    return {std::move(file), executable};
}

std::optional<ServiceManager::PortInUse> FakeServiceManager::probePort(uint16_t) {
    enter(Op::Probe, "probe");
    // The port number is ignored. With the default of zero the port is free at once, as 0 < 0 is
    // false.
    if (elapsed() < portBusyFor) {
        return PortInUse{98};
    }
    return std::nullopt;
}

} // namespace helper::test
