#pragma once

// The user's settings for the proxy core: listeners, mode, TUN, the core's own resolver and the
// geo-data sources. Every JSON key is the core's own configuration key, so the stored form can be
// written into the core's configuration without renaming.

#include "models/enum/enums.h"
#include "models/values.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// When the resolver consults its fallback servers.
struct FallbackFilter {
    bool geoip = true;
    QString geoipCode = QStringLiteral("CN");
    QStringList geosite;
    QStringList ipcidr{QStringLiteral("240.0.0.0/4")};
    QStringList domain{QStringLiteral("+.google.com"), QStringLiteral("+.facebook.com"),
                       QStringLiteral("+.youtube.com")};

    bool operator==(const FallbackFilter&) const = default;
};

APP_RECORD(FallbackFilter, APP_FIELD(geoip), APP_FIELD_KEY(geoipCode, "geoip-code"),
           APP_FIELD(geosite), APP_FIELD(ipcidr), APP_FIELD(domain))

// The core's own resolver.
struct Dns {
    bool enable = true;
    QString listen = QStringLiteral("0.0.0.0:1053");
    bool preferH3 = false;
    bool useHosts = true;
    bool useSystemHosts = true;
    bool respectRules = false;
    bool ipv6 = false;
    QStringList defaultNameserver{QStringLiteral("223.5.5.5")};
    DnsMode enhancedMode = DnsMode::fakeIp;
    QString fakeIpRange = QStringLiteral("198.18.0.1/16");
    QStringList fakeIpFilter{QStringLiteral("*.lan"), QStringLiteral("localhost.ptlogin2.qq.com")};
    OrderedMap<QString, QString> nameserverPolicy{
        {QStringLiteral("www.baidu.com"), QStringLiteral("114.114.114.114")},
        {QStringLiteral("+.internal.example.com"), QStringLiteral("10.0.0.1")},
        {QStringLiteral("geosite:cn"), QStringLiteral("https://doh.pub/dns-query")}};
    QStringList nameserver{QStringLiteral("https://doh.pub/dns-query"),
                           QStringLiteral("https://dns.alidns.com/dns-query")};
    QStringList fallback{QStringLiteral("tls://8.8.4.4"), QStringLiteral("tls://1.1.1.1")};
    QStringList proxyServerNameserver{QStringLiteral("https://doh.pub/dns-query")};
    FallbackFilter fallbackFilter;

    // The settings read from the object, or the default resolver when anything in it fails.
    static Dns safeDnsFromJson(const Json& j);

    bool operator==(const Dns&) const = default;
};

APP_RECORD(Dns, APP_FIELD(enable), APP_FIELD(listen), APP_FIELD_KEY(preferH3, "prefer-h3"),
           APP_FIELD_KEY(useHosts, "use-hosts"), APP_FIELD_KEY(useSystemHosts, "use-system-hosts"),
           APP_FIELD_KEY(respectRules, "respect-rules"), APP_FIELD(ipv6),
           APP_FIELD_KEY(defaultNameserver, "default-nameserver"),
           APP_FIELD_KEY(enhancedMode, "enhanced-mode"),
           APP_FIELD_KEY(fakeIpRange, "fake-ip-range"),
           APP_FIELD_KEY(fakeIpFilter, "fake-ip-filter"),
           APP_FIELD_KEY(nameserverPolicy, "nameserver-policy"), APP_FIELD(nameserver),
           APP_FIELD(fallback), APP_FIELD_KEY(proxyServerNameserver, "proxy-server-nameserver"),
           APP_FIELD_KEY(fallbackFilter, "fallback-filter"))

// The virtual network interface the core may open.
struct Tun {
    bool enable = false;
    QString device = QStringLiteral("tun0");
    bool autoRoute = false;
    TunStack stack = TunStack::mixed;
    QStringList dnsHijack{QStringLiteral("any:53")};
    QStringList routeAddress;

    // The settings read from the object, or the default interface when there is none or anything
    // in it fails.
    static Tun safeFormJson(const Json& j);

    // The settings handed to the core: routes always set by the core, no explicit routes.
    Tun getRealTun(RouteMode routeMode) const;

    bool operator==(const Tun&) const = default;
};

APP_RECORD(Tun, APP_FIELD(enable), APP_FIELD(device), APP_FIELD_KEY(autoRoute, "auto-route"),
           APP_FIELD(stack), APP_FIELD_KEY(dnsHijack, "dns-hijack"),
           APP_FIELD_KEY(routeAddress, "route-address"))

using GeoXUrl = OrderedMap<GeoResource, QString>;

// The download URL of each geo-data file, "latest" release of a public repository.
GeoXUrl defaultGeoXUrl();
// The map keyed by the core's names of the files ("mmdb", "asn", "geo-ip", "geo-site").
OrderedMap<QString, QString> geoXUrlRaw(const GeoXUrl& urls);

// Reads the URL map: keys by geoResourceFromJson, exactly the entries given.
struct GeoXUrlCodec {
    static Json write(const GeoXUrl& urls);
    static void read(const Json& j, GeoXUrl& out);
};

// A "find-process-mode" text that names no mode reads as `always`.
struct FindProcessModeCodec {
    static Json write(FindProcessMode mode) { return toJsonValue(mode); }
    static void read(const Json& j, FindProcessMode& out);
};

struct PatchClashConfig {
    int64_t mixedPort = 7890;
    int64_t socksPort = 0;
    int64_t port = 0;
    int64_t redirPort = 0;
    int64_t tproxyPort = 0;
    Mode mode = Mode::rule;
    bool allowLan = false;
    LogLevel logLevel = LogLevel::error;
    bool ipv6 = false;
    FindProcessMode findProcessMode = FindProcessMode::always;
    int64_t keepAliveInterval = 30;
    bool unifiedDelay = true;
    bool tcpConcurrent = true;
    Tun tun;
    Dns dns;
    GeoXUrl geoXUrl = defaultGeoXUrl();
    GeodataLoader geodataLoader = GeodataLoader::memconservative;
    // User agent for downloads; when set it also replaces the client's own for profile downloads.
    std::optional<QString> globalUa;
    ExternalControllerStatus externalController = ExternalControllerStatus::close;
    OrderedMap<QString, QString> hosts;
    bool geoAutoUpdate = false;
    int64_t geoUpdateInterval = 24;

    bool operator==(const PatchClashConfig&) const = default;
};

APP_RECORD(PatchClashConfig, APP_FIELD_KEY(mixedPort, "mixed-port"),
           APP_FIELD_KEY(socksPort, "socks-port"), APP_FIELD(port),
           APP_FIELD_KEY(redirPort, "redir-port"), APP_FIELD_KEY(tproxyPort, "tproxy-port"),
           APP_FIELD(mode), APP_FIELD_KEY(allowLan, "allow-lan"),
           APP_FIELD_KEY(logLevel, "log-level"), APP_FIELD(ipv6),
           APP_FIELD_CODEC(findProcessMode, "find-process-mode", FindProcessModeCodec),
           APP_FIELD_KEY(keepAliveInterval, "keep-alive-interval"),
           APP_FIELD_KEY(unifiedDelay, "unified-delay"),
           APP_FIELD_KEY(tcpConcurrent, "tcp-concurrent"),
           APP_FIELD_CODEC(tun, "tun", SafeObjectCodec<Tun>),
           APP_FIELD_CODEC(dns, "dns", SafeObjectCodec<Dns>),
           APP_FIELD_CODEC(geoXUrl, "geox-url", GeoXUrlCodec),
           APP_FIELD_KEY(geodataLoader, "geodata-loader"), APP_FIELD_KEY(globalUa, "global-ua"),
           APP_FIELD_KEY(externalController, "external-controller"), APP_FIELD(hosts),
           APP_FIELD_KEY(geoAutoUpdate, "geo-auto-update"),
           APP_FIELD_KEY(geoUpdateInterval, "geo-update-interval"))

} // namespace app
