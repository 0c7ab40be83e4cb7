/*
 * Passes geo-data refreshes to the core and writes a user's download URL into the patched clash
 * config, reaching both through the container.
 */
#include "controller/geo_resource_action.h"

#include "common/base/errors.h"
#include "common/data/string_ext.h"
#include "core/core_controller.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"

namespace app {

const Provider<std::shared_ptr<GeoResourceAction>>
    geoResourceActionProvider("geoResourceActionProvider", [](Ref& ref) {
        return std::make_shared<GeoResourceAction>(ref.container());
    });

GeoResourceAction::GeoResourceAction(ProviderContainer& container)
    : m_container(container) {}

QCoro::Task<void> GeoResourceAction::updateGeoResource(GeoResource resource) {
    auto updating = m_container.read(coreControllerProvider)->updateGeoData(enumName(resource));
    co_await std::move(updating);
}

void GeoResourceAction::updateGeoResourceUrl(GeoResource resource, const QString& url) {
    if (!isUrl(url)) {
        throw ArgumentError(QStringLiteral("Invalid url"));
    }
    // Works on a copy of the config and replaces one key of geoXUrl, so other resources keep their
    // URLs. The checks above run first, so a bad URL never gets here.
    m_container.notifier(patchClashConfigProvider)->update([resource, url](PatchClashConfig c) {
        c.geoXUrl.insert(resource, url);
        return c;
    });
}

} // namespace app
