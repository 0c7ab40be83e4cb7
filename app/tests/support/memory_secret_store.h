#pragma once

// A secret store in memory for tests: any thread may call it; `failing` makes every read and
// write fail as a locked keyring would, and the counters tell how often the store was asked.

#include "platform/secret_store.h"

#include <QString>
#include <map>
#include <mutex>
#include <optional>

namespace app::test {

class MemorySecretStore : public platform::SecureValueStorage {
public:
    std::optional<QString> read(const QString& entry) override {
        std::lock_guard lock(m_mutex);
        ++reads;
        if (failing) {
            throw platform::SecretStoreError("keyring locked");
        }
        const auto it = values.find(entry);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    void write(const QString& entry, const QString& value) override {
        std::lock_guard lock(m_mutex);
        ++writes;
        if (failing) {
            throw platform::SecretStoreError("keyring locked");
        }
        values[entry] = value;
    }
    void remove(const QString& entry) override {
        std::lock_guard lock(m_mutex);
        values.erase(entry);
    }

    std::map<QString, QString> values;
    bool failing = false;
    int reads = 0;
    int writes = 0;

private:
    std::mutex m_mutex;
};

} // namespace app::test
