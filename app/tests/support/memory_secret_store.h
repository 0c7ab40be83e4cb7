#pragma once

// A secret store in memory for tests: any thread may call it; `failing` makes every read and
// write fail as a locked keyring would, hold() makes every call wait (a keyring asking for its
// password) until release(), and the counters tell how often the store was asked.

#include "platform/secret_store.h"

#include <QString>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace app::test {

class MemorySecretStore : public platform::SecureValueStorage {
public:
    std::optional<QString> read(const QString& entry) override {
        std::unique_lock lock(m_mutex);
        waitWhileHeld(lock);
        ++reads;
        if (failing) {
            throw platform::SecretStoreError("keyring locked");
        }
        const auto it = values.find(entry);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    void write(const QString& entry, const QString& value) override {
        std::unique_lock lock(m_mutex);
        waitWhileHeld(lock);
        ++writes;
        if (failing) {
            throw platform::SecretStoreError("keyring locked");
        }
        values[entry] = value;
    }
    void remove(const QString& entry) override {
        std::unique_lock lock(m_mutex);
        waitWhileHeld(lock);
        values.erase(entry);
    }

    void hold() {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_wake.notify_all();
    }
    // A copy of the entry, taken under the store's lock.
    std::optional<QString> value(const QString& entry) {
        std::lock_guard lock(m_mutex);
        const auto it = values.find(entry);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }

    std::map<QString, QString> values;
    bool failing = false;
    int reads = 0;
    int writes = 0;

private:
    void waitWhileHeld(std::unique_lock<std::mutex>& lock) {
        m_wake.wait(lock, [this] { return !m_held; });
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_held = false;
};

} // namespace app::test
