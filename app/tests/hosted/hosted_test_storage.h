/*
 * Stands in for the secret store in tests: values live in a public map that a test can fill or
 * inspect, and two switches make calls throw the store's own error type.
 */
#pragma once

// A HostedValueStorage in memory that counts its calls and can be made to fail.

#include "hosted/session/hosted_credential_stores.h"
#include "platform/secret_store.h"

#include <map>

namespace app::test {

class MemoryHostedValueStorage : public HostedValueStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (failReads) {
            throw platform::SecretStoreError("keyring locked");
        }
        const auto it = values.find(key);
        co_return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        // Counted before the failure check, so failed attempts are included.
        ++writes;
        if (failWrites) {
            throw platform::SecretStoreError("keyring locked");
        }
        values[key] = value;
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        ++removals;
        // Removals share the switch of the writes; reads have their own.
        if (failWrites) {
            throw platform::SecretStoreError("keyring locked");
        }
        values.erase(key);
        co_return;
    }

    std::map<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    int writes = 0;
    int removals = 0;
};

} // namespace app::test
