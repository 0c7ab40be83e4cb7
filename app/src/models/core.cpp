/*
 * Prepares requests and settings payloads for the core and reads the subscription figures it
 * reports. The codec for provider records delegates to the subscription reader, which accepts two
 * spellings of each key.
 */
#include "models/core.h"

#include "common/base/utils.h"

namespace app {

Action Action::create(ActionMethod method, JsonContent data) {
    return Action{method, std::move(data), enumName(method) + QLatin1Char('#') + Utils::id()};
}

// The TUN settings inside the given settings are not read; the caller passes the effective ones
// separately. A field added to the record must be copied here too, or the core is sent its initial
// value, such as 0 for mixedPort.
UpdateParams UpdateParams::from(const PatchClashConfig& settings, const Tun& tun) {
    UpdateParams params;
    params.tun = tun;
    params.mixedPort = settings.mixedPort;
    params.allowLan = settings.allowLan;
    params.findProcessMode = settings.findProcessMode;
    params.mode = settings.mode;
    params.logLevel = settings.logLevel;
    params.ipv6 = settings.ipv6;
    params.tcpConcurrent = settings.tcpConcurrent;
    params.externalController = settings.externalController;
    params.unifiedDelay = settings.unifiedDelay;
    params.geoAutoUpdate = settings.geoAutoUpdate;
    params.geoUpdateInterval = settings.geoUpdateInterval;
    return params;
}

std::optional<SubscriptionInfo> subscriptionInfoFormCore(const Json& map) {
    if (map.is_null()) {
        return std::nullopt;
    }
    if (!map.is_object()) {
        jsonTypeError("object", map);
    }
    // The capitalised key wins unless it is absent or null. A zero counts as present, so "Upload":
    // 0 beside "upload": 5 gives 0; with neither key the figure is 0.
    const auto take = [&](const char* key, const char* ownKey) -> int64_t {
        auto it = map.find(key);
        if (it == map.end() || it->is_null()) {
            it = map.find(ownKey);
        }
        if (it == map.end() || it->is_null()) {
            return 0;
        }
        try {
            return fromJsonValue<int64_t>(*it);
        } catch (const JsonReadError& e) {
            // The iterator stands on the key that was really used, so the error names the spelling
            // found in the input.
            throw e.under(it.key());
        }
    };
    return SubscriptionInfo{take("Upload", "upload"), take("Download", "download"),
                            take("Total", "total"), take("Expire", "expire")};
}

void CoreSubscriptionInfoCodec::read(const Json& j, std::optional<SubscriptionInfo>& out) {
    out = subscriptionInfoFormCore(j);
}

QString ExternalProvider::updatingKey() const {
    return QStringLiteral("provider_") + name;
}

} // namespace app
