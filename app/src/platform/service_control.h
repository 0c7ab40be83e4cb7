#pragma once

// The system's service manager and the elevated start of a program, for the installation of the
// helper service: systemd's `systemctl show` and polkit's `pkexec` here.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace app::platform {

class ServiceControlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServiceQuery {
    bool found = false;  // installed
    bool active = false; // running
    bool operator==(const ServiceQuery&) const = default;
};

// A program started with raised rights, still running or ended.
class ElevatedRun {
public:
    virtual ~ElevatedRun() = default;
    // The user refused the prompt, or the program could not be run with raised rights.
    virtual bool refused() const = 0;
};

class ServiceControl {
public:
    virtual ~ServiceControl() = default;
    // The service's state; throws ServiceControlError when the service manager cannot be asked.
    virtual ServiceQuery query(const QString& serviceName) = 0;
    // Starts program with arguments (each passed as it stands) under raised rights, without
    // waiting for it; none when it could not be started at all.
    virtual std::shared_ptr<ElevatedRun> runElevated(const QString& program,
                                                     const QStringList& arguments) = 0;
};

// systemd and polkit. A query past 3 s is killed and fails.
class SystemdServiceControl final : public ServiceControl {
public:
    ServiceQuery query(const QString& serviceName) override;
    std::shared_ptr<ElevatedRun> runElevated(const QString& program,
                                             const QStringList& arguments) override;
};

// The reading of `systemctl show --property=LoadState,ActiveState` output.
ServiceQuery parseSystemctlShow(const QString& output);

} // namespace app::platform
