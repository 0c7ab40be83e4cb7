#pragma once

// Brings the stored settings to the current data version at start-up. Current data (version 2)
// is read directly; older data is converted into a MigrationData bundle that the caller's
// handler turns into the live settings and database rows, and the version is then set to 2.

#include "models/config.h"
#include "models/generation.h"

#include <QCoroTask>
#include <functional>
#include <optional>

namespace app {

class Preferences;

// Converts settings of the oldest layout (legacy core settings merged under
// "patchClashConfig") and the old files of the data directory; installed by core control.
using OldToNowTask = std::function<QCoro::Task<MigrationData>(Json settings)>;
// Turns a bundle into the live settings: writes its rows and saves the settings it returns.
using MigrationHandler = std::function<QCoro::Task<Config>(MigrationData data)>;

class Migration {
public:
    static constexpr int kCurrentVersion = 2;
    // Theme colours stored under "themeProps" → "primaryColor".
    static constexpr int64_t kLegacyDefaultThemeColor = 0xFF006DCF;
    static constexpr int64_t kDefaultThemeColor = 0xFF16A34A;
    static constexpr const char* kDamaged =
        "Local data is damaged. A reset is required to fix this issue.";

    // Works on the given store; the process-wide one by default.
    explicit Migration(Preferences* preferences = nullptr);

    void setOldToNowTask(OldToNowTask task) { m_oldToNow = std::move(task); }

    // The settings document for the stored map. The handler runs, and the version is written,
    // only when the stored data is not current; its errors and those of the conversion reach
    // the caller and leave the version as it was.
    QCoro::Task<Config> migrationIfNeeded(std::optional<Json> settings, MigrationHandler handler);

    // The version found by the last migrationIfNeeded (0 for data of the older layout).
    int oldVersion() const { return m_oldVersion; }

    // A copy of the map whose theme colour, when it is the old default, is the current one.
    static Json migrateLegacyDefaultThemeColor(const Json& settings);

private:
    Preferences& preferences() const;

    Preferences* m_preferences;
    OldToNowTask m_oldToNow;
    int m_oldVersion = 0;
};

// The process-wide migration, on the process-wide preference store.
Migration& migration();

} // namespace app
