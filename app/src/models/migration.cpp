/*
 * Decides from the stored version whether settings can be read directly or must pass through
 * conversion, the theme colour change and the caller's handler. The steps run in sequence in one
 * coroutine, and the version is written only after the handler succeeds, so an exception before
 * that allows a retry.
 */
#include "models/migration.h"

#include "common/storage/preferences.h"

namespace app {

Migration::Migration(Preferences* preferences)
    : m_preferences(preferences) {}

// The app:: qualifier is needed: a plain preferences() would find this method and recurse.
Preferences& Migration::preferences() const {
    return m_preferences ? *m_preferences : app::preferences();
}

QCoro::Task<Config> Migration::migrationIfNeeded(std::optional<Json> settings,
                                                 MigrationHandler handler) {
    const int version = co_await preferences().getVersion();
    m_oldVersion = version;
    if (version == kCurrentVersion) {
        if (!settings) {
            co_return Config{};
        }
        try {
            co_return recordFromJson<Config>(*settings);
        } catch (const Error&) {
            // Settings of the older layout that were marked current: convert them again.
            const auto older = settings->find("proxiesStyle");
            if (older == settings->end() || older->is_null()) {
                throw StateError(kDamaged);
            }
        }
        // Treating the data as version 0 makes both the conversion and the colour step below run.
        m_oldVersion = 0;
    }

    MigrationData bundle;
    bundle.configMap = settings ? JsonContent(*settings) : JsonContent();
    bool mergedLegacy = false;
    // Version 1 skips this block and keeps its map; version 0 without settings hands the handler a
    // null configMap.
    if (m_oldVersion == 0 && settings) {
        Json converted = *settings;
        if (const auto legacy = co_await preferences().getClashConfigMap()) {
            converted["patchClashConfig"] = *legacy;
            mergedLegacy = true;
        }
        if (!m_oldToNow) {
            throw StateError("No conversion of old data is installed");
        }
        // Replaces the whole bundle, so the colour step below works on the converted map.
        bundle = co_await m_oldToNow(std::move(converted));
    }
    if (m_oldVersion < kCurrentVersion && !bundle.configMap.isNull()) {
        bundle.configMap = migrateLegacyDefaultThemeColor(bundle.configMap.json());
    }
    Config result = co_await handler(std::move(bundle));
    co_await preferences().setVersion();
    // The legacy entry goes only once the migration has gone through, so that a failed one
    // can be repeated from the same data.
    if (mergedLegacy) {
        co_await preferences().clearClashConfig();
    }
    co_return result;
}

Json Migration::migrateLegacyDefaultThemeColor(const Json& settings) {
    Json copy = settings;
    if (!copy.is_object()) {
        return copy;
    }
    const auto theme = copy.find("themeProps");
    if (theme == copy.end() || !theme->is_object()) {
        return copy;
    }
    const auto color = theme->find("primaryColor");
    // Only the old default 0xFF006DCF is replaced, by 0xFF16A34A; other colours and non-numeric
    // values stay.
    if (color != theme->end() && color->is_number() &&
        jsonEquivalent(*color, Json(kLegacyDefaultThemeColor))) {
        (*theme)["primaryColor"] = kDefaultThemeColor;
    }
    return copy;
}

// setOldToNowTask must be called on this instance before it meets version 0 settings, or
// migrationIfNeeded throws StateError.
Migration& migration() {
    static Migration instance;
    return instance;
}

} // namespace app
