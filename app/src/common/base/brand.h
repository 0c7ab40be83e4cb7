#pragma once

#include <QString>

namespace app {

// The brand values that the foundation reads. The hosted client loads the brand configuration
// asset and publishes these through setBrandValues(); before that every reader sees the neutral
// defaults below and loaded is false.
struct BrandValues {
    bool loaded = false;
    QString id;               // brand.id, a lower-case slug
    QString displayName;      // brand.displayName
    QString userAgentProduct; // brand.userAgentProduct
    QString applicationId;    // platforms.applicationId
    QString buildVersion;     // build.version, e.g. "2.3.4+17"
    QString projectLink;      // links.project, may be empty
    int helperPort = 0;       // platforms.windows.helperPort
    QString helperServiceName;
    QString logoAssetPath;
    bool operator==(const BrandValues&) const = default;
};

const BrandValues& brandValues();
void setBrandValues(const BrandValues& values);

} // namespace app
