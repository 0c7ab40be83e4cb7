#pragma once

// The geo-data files: a refresh asked of the core, and the download URL the user enters for one.

#include "models/enum/enums.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <memory>

namespace app {

class GeoResourceAction {
public:
    explicit GeoResourceAction(ProviderContainer& container);

    // Asks the core to update the file; progress and outcome come by the core's geo events.
    QCoro::Task<void> updateGeoResource(GeoResource resource);
    // Stores the URL for that resource only; a text that is no http, https or ftp URL with a host
    // fails with "Invalid url" and stores nothing.
    void updateGeoResourceUrl(GeoResource resource, const QString& url);

private:
    ProviderContainer& m_container;
};

extern const Provider<std::shared_ptr<GeoResourceAction>> geoResourceActionProvider;

} // namespace app
