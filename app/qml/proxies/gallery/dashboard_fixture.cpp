/*
 * Writes fixed sample values straight into the shared QML container's providers, where the
 * dashboard's cards read them. Construction and every setAllCards() call run the same apply(),
 * which writes the whole set again. Nothing is put back when the fixture goes.
 */
#include "proxies/gallery/dashboard_fixture.h"

#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/qml/qml_container.h"
#include "proxies/dashboard_cards_state.h"
#include "proxies/dashboard_page_state.h"
#include "proxies/memory_poller.h"
#include "proxies/start_button_state.h"

#include <cmath>

namespace app::proxies {

DashboardFixture::DashboardFixture(QObject* parent)
    : QObject(parent) {
    apply();
}

void DashboardFixture::setAllCards(bool all) {
    m_allCards = all;
    apply();
}

void DashboardFixture::apply() {
    ProviderContainer& container = qmlContainer();
    AppSettingProps settings = container.read(appSettingProvider);
    // Only the card list is replaced; the other settings stay as they were read.
    settings.dashboardWidgets = defaultDashboardWidgets();
    if (m_allCards) {
        settings.dashboardWidgets.clear();
        for (const auto& entry : EnumWire<DashboardWidget>::values) {
            if (widgetOffered(entry.value)) {
                settings.dashboardWidgets.push_back(entry.value);
            }
        }
    }
    container.notifier(appSettingProvider)->setState(settings);
    FixedList<Traffic> samples(30);
    for (int i = 0; i < 30; ++i) {
        // The wave runs between 0 and 1, so the first figure stays within 20,000 to 110,000 and
        // the second within 200,000 to 1,600,000. At i = 0 it is 0.5, giving 65,000 and 550,000;
        // squaring makes the second curve's peaks sharper.
        const double wave = 0.5 + 0.5 * std::sin(i / 3.0);
        samples.add(Traffic{20'000 + 90'000 * wave, 200'000 + 1'400'000 * wave * wave});
    }
    container.notifier(trafficsProvider)->setState(samples);
    container.notifier(totalTrafficProvider)->setState(Traffic{148'897'792, 2'576'980'377});
    container.notifier(networkDetectionProvider)
        ->setState(NetworkDetectionState{
            false, IpInfo{QStringLiteral("203.0.113.24"), QStringLiteral("jp")}});
    container.notifier(localIpProvider)->setState(QStringLiteral("192.168.1.23"));
    container.notifier(coreStatusProvider)->setState(CoreStatus::connected);
    container.notifier(profilesProvider)->setState({Profile::normal(QStringLiteral("Gallery"))});
    // 3600 + 1380 + 7 is 4987 s, stored in milliseconds; runTimeText() shows it as "01:23:07".
    container.notifier(runTimeProvider)->setState(int64_t((3600 + 23 * 60 + 7) * 1000));
}

} // namespace app::proxies
