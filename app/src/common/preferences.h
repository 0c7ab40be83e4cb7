#pragma once

#include "common/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class SerialQueue;

// The client's small typed key-value store for what is not in the database: the settings
// document, the data version, the legacy core settings, the brand's network-policy revision and
// the Orlest edition's identification state.
//
// Entries live in one JSON object in a file, each under its key with kKeyPrefix in front; the
// whole file is rewritten atomically after every change, writes in the order they were made.
// A missing or empty file, or JSON that is not an object, opens as an empty store. A file that
// cannot be read or is not JSON leaves the store unavailable for the process: reads answer their
// defaults, writes do nothing (the file is never overwritten) and isInit answers false.
class Preferences {
public:
    static constexpr const char* kKeyPrefix = "app.";
    static constexpr int kCurrentVersion = 2;
    static constexpr int kMaxRecentCodes = 5;

    // Opens the store in the file that `filePath` names; a throwing `filePath` leaves it
    // unavailable.
    explicit Preferences(const std::function<QString()>& filePath);
    ~Preferences();

    QCoro::Task<bool> isInit();

    // Stores the settings document's JSON, compact, under "config".
    QCoro::Task<bool> saveConfig(Json config);
    // "config" decoded; nothing when absent, not JSON or not an object.
    QCoro::Task<std::optional<Json>> getConfigMap();
    QCoro::Task<std::optional<Json>> getClashConfigMap();
    QCoro::Task<void> clearClashConfig();

    QCoro::Task<int> getVersion();
    // Stores the current data version.
    QCoro::Task<void> setVersion();

    QCoro::Task<int64_t> getBrandNetworkPolicyRevision(QString brandId);
    QCoro::Task<bool> setBrandNetworkPolicyRevision(QString brandId, int64_t revision);
    QCoro::Task<void> clearBrandNetworkPolicyRevision(QString brandId);

    // The code trimmed and lower-cased; nothing stores empty text.
    QCoro::Task<bool> setOrlestActiveCode(std::optional<QString> code);
    QCoro::Task<std::optional<QString>> getOrlestActiveCode();
    // Whether the active-code entry exists at all, empty text included.
    QCoro::Task<bool> hasOrlestActiveCodeState();
    // Trims and lower-cases, drops blank codes and keeps the first five.
    QCoro::Task<bool> setOrlestRecentCodes(QStringList codes);
    QCoro::Task<QStringList> getOrlestRecentCodes();
    QCoro::Task<bool> getOrlestConsent();
    QCoro::Task<bool> setOrlestConsent(bool accepted);

    // Removes every entry of the store.
    QCoro::Task<void> clearPreferences();

private:
    const Json* find(const char* key) const;
    const Json* find(const QString& key) const;
    std::optional<Json> decodedObject(const char* key) const;
    // Changes the entries at once and writes the file; false when unavailable or the write
    // failed.
    QCoro::Task<bool> change(std::function<void(Json& document)> edit);

    bool m_available = false;
    QString m_path;
    Json m_document = Json::object();
    // Declared last: destroyed first, it lets the writes still queued land.
    std::unique_ptr<SerialQueue> m_writes;
};

// The process-wide store, in the data directory of appPath().
Preferences& preferences();

} // namespace app
