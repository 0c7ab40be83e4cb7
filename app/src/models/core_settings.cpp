/*
 * Reads, writes and adapts the core's settings. TUN and resolver settings are read as whole
 * records with a fallback to defaults, while the geo-data map is read strictly, entry by entry.
 * Writing that map first turns its resource keys into the core's names, and reading turns names
 * back into resources.
 */
#include "models/core_settings.h"

namespace app {

Dns Dns::safeDnsFromJson(const Json& j) {
    return safeRecordFromJson<Dns>(j);
}

Tun Tun::safeFormJson(const Json& j) {
    return j.is_null() ? Tun{} : safeRecordFromJson<Tun>(j);
}

// Changes a copy, so the user's own route settings stay as stored.
Tun Tun::getRealTun(RouteMode) const {
    Tun real = *this;
    real.autoRoute = true;
    real.routeAddress.clear();
    return real;
}

GeoXUrl defaultGeoXUrl() {
    // Built once: every default settings record starts from it.
    static const GeoXUrl defaults = [] {
        const QString base =
            QStringLiteral("https://github.com/MetaCubeX/meta-rules-dat/releases/download/latest/");
        return GeoXUrl{{GeoResource::MMDB, base + QStringLiteral("geoip.metadb")},
                       {GeoResource::ASN, base + QStringLiteral("GeoLite2-ASN.mmdb")},
                       {GeoResource::GEOIP, base + QStringLiteral("geoip.dat")},
                       {GeoResource::GEOSITE, base + QStringLiteral("geosite.dat")}};
    }();
    return defaults;
}

OrderedMap<QString, QString> geoXUrlRaw(const GeoXUrl& urls) {
    OrderedMap<QString, QString> raw;
    for (const auto& [resource, url] : urls) {
        // The names are spelled out because they differ from the enumerators: GEOIP becomes
        // "geo-ip". There is no default branch, so a resource without a case would be missing from
        // the written map.
        switch (resource) {
        case GeoResource::MMDB:
            raw.insert(QStringLiteral("mmdb"), url);
            break;
        case GeoResource::ASN:
            raw.insert(QStringLiteral("asn"), url);
            break;
        case GeoResource::GEOIP:
            raw.insert(QStringLiteral("geo-ip"), url);
            break;
        case GeoResource::GEOSITE:
            raw.insert(QStringLiteral("geo-site"), url);
            break;
        }
    }
    return raw;
}

Json GeoXUrlCodec::write(const GeoXUrl& urls) {
    return toJsonValue(geoXUrlRaw(urls));
}

void GeoXUrlCodec::read(const Json& j, GeoXUrl& out) {
    if (!j.is_object()) {
        jsonTypeError("object", j);
    }
    // A settings record starts with the default URLs; without clearing, they would remain beside
    // the entries read. An object with one entry therefore gives a map of one, and an empty object
    // an empty map.
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        GeoResource resource{};
        try {
            resource = geoResourceFromJson(QString::fromStdString(it.key()));
        } catch (const ArgumentError& e) {
            // An unknown name becomes the same kind of error as a bad URL value, with the key
            // attached, so callers need to handle only one.
            throw JsonReadError(it.key(), e.what());
        }
        QString url;
        try {
            fromJsonValue(it.value(), url);
        } catch (const JsonReadError& e) {
            throw e.under(it.key());
        }
        out.insert(resource, url);
    }
}

// Only an unknown text falls back to the default mode; a value that is not a string, null
// included, is a type error.
void FindProcessModeCodec::read(const Json& j, FindProcessMode& out) {
    if (!j.is_string()) {
        jsonTypeError("string", j);
    }
    out = enumFromWire<FindProcessMode>(j.get_ref<const std::string&>())
              .value_or(FindProcessMode::always);
}

} // namespace app
