#pragma once

#include "common/data/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class SerialQueue;

// The client's small typed key-value store for what is not in the database: the settings
// document, the data version and the legacy core settings here; the subsystems above keep their
// own entries through value() and setValue().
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

    // The entry stored under key (without the prefix); nothing when absent.
    const Json* value(const QString& key) const;
    // Stores or removes one entry; false when unavailable or the write failed.
    QCoro::Task<bool> setValue(QString key, Json value);
    QCoro::Task<bool> remove(QString key);

    // Removes every entry of the store.
    QCoro::Task<void> clearPreferences();

    // Why the latest write failed (logged when it did); null once a write lands, and while the
    // store is unavailable (nothing is written then).
    std::exception_ptr lastWriteFailure() const { return *m_lastWriteFailure; }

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
    std::shared_ptr<std::exception_ptr> m_lastWriteFailure = std::make_shared<std::exception_ptr>();
    // Declared last: destroyed first, it lets the writes still queued land.
    std::unique_ptr<SerialQueue> m_writes;
};

// The process-wide store, in the data directory of appPath().
Preferences& preferences();

} // namespace app
