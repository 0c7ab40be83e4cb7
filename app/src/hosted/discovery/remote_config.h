#pragma once

// The remote configuration a site publishes through object storage: a strictly validated,
// immutable override of the site's API domains, contact, built-in route, IP pool, server-name
// replacements, node visibility and client update offers.

#include "common/data/json.h"
#include "config/brand_config.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <map>

namespace app {

enum class HostedRemotePlatform { android, windows, macos, ios };
// "HostedRemotePlatform.<name>".
QString toString(HostedRemotePlatform platform);

struct HostedRemotePlatformUpdate {
    QString version;
    QString url;
    bool force = false;
    bool operator==(const HostedRemotePlatformUpdate&) const = default;
};

struct HostedRemoteUpdate {
    QString minVersion;
    QString changelog;
    // Always android, windows and macos; ios only when published.
    std::map<HostedRemotePlatform, HostedRemotePlatformUpdate> platforms;
    bool operator==(const HostedRemoteUpdate&) const = default;

    // "android", "windows", "macos" or "ios" in any case and with blanks around; another name is
    // ArgumentError "clientName". A platform without an entry gives the empty update.
    HostedRemotePlatformUpdate forClient(const QString& clientName) const;
};

struct HostedRemoteConfig {
    int configVersion = 1;
    QString panelType = QStringLiteral("v2board");
    QStringList domains;
    QString website;
    QString crispWebsiteId;
    // The same shapes as the brand configuration's services.builtinProxy and services.ipPool.
    BrandBuiltinProxy builtinProxy;
    BrandIpPool ipPool;
    bool ipPoolEnabled = false;
    bool serverReplaceEnabled = false;
    QMap<QString, QString> serverReplace;
    bool showSsNodes = true;
    bool showAutoSelect = true;
    bool showFallback = true;
    QStringList hiddenNodeIds;
    HostedRemoteUpdate update;
    bool operator==(const HostedRemoteConfig&) const = default;

    HostedRemotePlatformUpdate updateForClient(const QString& clientName) const {
        return update.forClient(clientName);
    }
};

// Validates a remote configuration document; the first broken rule fails the whole document
// with FormatError naming the offending member.
HostedRemoteConfig parseHostedRemoteConfig(const Json& document);

} // namespace app
