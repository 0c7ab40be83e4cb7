#pragma once

#include <QString>
#include <optional>

namespace app {

// The client's identity, computed from the brand values (brand.h) whenever it is read.

// The product word of the client's User-Agent.
QString clientUserAgentProduct();
// The brand's version name (build version before "+") once the brand is loaded and it is not
// blank; else version, trimmed, when not blank; else "0.0.0".
QString effectiveClientVersion(const std::optional<QString>& version = std::nullopt);
// The word of an operating system's lower-case platform name: "linux" gives "Linux",
// "windows" "Windows", "macos" "macOS", "android" "Android", "ios" "iOS", others "Unknown".
QString operatingSystemWord(const QString& platformName);
// The platform name of this build ("linux" here).
QString currentPlatformName();
// product-OS-version, e.g. "Lumeri-Linux-1.2.3": the User-Agent of the client's own requests.
QString
clientUserAgentForOperatingSystem(const std::optional<QString>& runtimeVersion = std::nullopt);

// What the running package says of itself.
struct PackageInfo {
    QString version;

    // The application's own version (QCoreApplication::applicationVersion()).
    static PackageInfo current();
    // The User-Agent with this package's version as the runtime version: that of profile
    // downloads when the core settings name none, and the runtime configuration's default.
    QString ua() const;
};

int helperPort();
QString appHelperService();
QString appLogoAsset();

// The name the core's channel is created under: brand id, "_" and a random number 0-9999, drawn
// once per process. It is a bare name without the Windows pipe root; the platform socket layer
// places it in a private directory.
QString windowsPipeName();

// The brand's project link as it stands.
QString projectUrl();
// The release page: the project link without trailing "/", then "/releases/latest"; empty when
// there is no project link.
QString projectLatestReleaseUrl();

// Where the project's releases are published; settings of the release check.
struct ReleaseHost {
    QString host = QStringLiteral("github.com");
    QString apiBase = QStringLiteral("https://api.github.com");
};

// The release API address of a project link of the form https://<host>/<owner>/<repository>;
// empty for any other link.
QString projectLatestReleaseApiUrl(const ReleaseHost& releaseHost = {});

} // namespace app
