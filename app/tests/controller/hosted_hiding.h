#pragma once

// Hosted mode with the automatic-selection entries hidden, while the object lives.

#include "hosted/site/hosted_config_runtime.h"

namespace app::test {

class HostedHidingAuto {
public:
    HostedHidingAuto() {
        HostedSiteConfig::Values values;
        values.enabled = true;
        hostedConfig().configure(HostedSiteConfig(values));
        hostedConfig().apply(hostedConfig().current().copyWith(std::nullopt, false));
    }
    ~HostedHidingAuto() { hostedConfig().configure(HostedSiteConfig()); }
    HostedHidingAuto(const HostedHidingAuto&) = delete;
    HostedHidingAuto& operator=(const HostedHidingAuto&) = delete;
};

} // namespace app::test
