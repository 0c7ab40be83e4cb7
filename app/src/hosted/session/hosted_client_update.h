#pragma once

// The client update check of hosted mode: the release named by the object-storage manifest
// against the running version. The client only announces a release and opens its page; it
// downloads and runs nothing.

#include "hosted/panel/hosted_records.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace app {

enum class HostedClientUpdateStatus { updateAvailable, upToDate, unavailable };

struct HostedClientUpdateResult {
    HostedClientUpdateStatus status = HostedClientUpdateStatus::unavailable;
    std::optional<HostedClientAppVersion> version;
    bool mandatory = false;
    bool operator==(const HostedClientUpdateResult&) const = default;
};

// What the update check reads of a manifest: its status (1 for a usable one) and this
// platform's release.
struct HostedClientUpdateManifest {
    int status = 0;
    HostedClientAppVersion release;
};

// The manifest discovery the check uses: fetch (none when discovery is off or has no endpoint),
// and apply a fetched manifest to the hosted runtime while its site settings are still those the
// fetch was made with (never fails).
struct HostedClientUpdateDiscovery {
    std::function<QCoro::Task<std::optional<HostedClientUpdateManifest>>()> fetchManifest;
    std::function<QCoro::Task<void>(HostedClientUpdateManifest)> applyManifest;
};

bool isHostedVersionValid(const QString& text);
// Negative, zero or positive as a is older than, equal to or newer than b; 0 when either does
// not parse.
int compareHostedVersions(const QString& a, const QString& b);

// Never fails: every failure gives the unavailable result.
QCoro::Task<HostedClientUpdateResult>
checkHostedClientUpdate(QString currentVersion, HostedClientUpdateDiscovery discovery);

class HostedClientUpdateCoordinator {
public:
    explicit HostedClientUpdateCoordinator(
        std::function<HostedClientUpdateDiscovery()> discoveryFactory);

    // Checks started while one runs share it, whatever version they pass.
    QCoro::Task<HostedClientUpdateResult> check(QString currentVersion);
    // Whether the caller may show the prompt for this version: one prompt at a time, and a
    // version only once unless forced.
    bool beginPresentation(const QString& version, bool force);
    void endPresentation(const QString& version);

    bool checkRunning() const;

private:
    struct Flight;
    std::function<HostedClientUpdateDiscovery()> m_discoveryFactory;
    std::shared_ptr<Flight> m_flight;
    std::optional<QString> m_presentingVersion;
    std::optional<QString> m_lastPresentedVersion;
};

// The process-wide coordinator; start-up sets the discovery factory before the first check.
HostedClientUpdateCoordinator& hostedClientUpdateCoordinator();
void setHostedClientUpdateDiscoveryFactory(std::function<HostedClientUpdateDiscovery()> factory);

} // namespace app
