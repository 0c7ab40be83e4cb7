#pragma once

// What the node pages run in the client, over the controller's actions and the hosted runtime: a
// selection sent to the core and stored, the nodes fetched again, the delays and the snapshot's
// node visibility put in force.

#include "hosted/subscription/dashboard_cache.h"
#include "providers/container.h"

#include <QCoroTask>
#include <QString>

namespace app {

// ProxiesAction::changeProxy at once, then the choice stored with the current profile; nothing is
// stored when the core refuses.
QCoro::Task<void> selectProxyNow(ProviderContainer& container, QString group, QString proxy);
// The hosted node sync with a fresh subscription URL when signed in, else the current profile's
// update; nothing (a success) without either.
QCoro::Task<void> reloadNodesFromServer(ProviderContainer& container);
// The delays every screen shows, replaced.
void showDelays(ProviderContainer& container, const DashboardDelayMap& delays);
// A snapshot's node visibility, until the remote configuration arrives.
void applySnapshotVisibility(const DashboardGroupSnapshot& snapshot);

} // namespace app
