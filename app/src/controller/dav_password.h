#pragma once

// The WebDAV account's password is kept in the secret store, never in the settings document: the
// entry "webdav.password.v1" holds the bound account's address, user and password together, so
// that a password is only ever handed to the account it was typed for. Start-up reads it (and
// moves the password an earlier document held into the store); every settings save brings the
// entry in line with the bound account. Calls block on the store, so they run in a worker.

#include "models/config.h"
#include "platform/secret_store.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace app {

class Preferences;

inline QString davPasswordEntry() {
    return QStringLiteral("webdav.password.v1");
}

// The process's secret store (the secure-file store's).
std::shared_ptr<platform::SecureValueStorage> davPasswordStorage();

// The password an earlier settings document holds for its account, "" when none.
QString documentDavPassword(const Json& document);

// The stored password of the account, "" when none is stored for this address and user.
QCoro::Task<QString> readDavPassword(std::shared_ptr<platform::SecureValueStorage> storage,
                                     DAVProps account);

// Makes the entry match the account: written when the account has a password that the entry
// lacks, removed when there is no account or the entry is another account's; an account without
// a password (one not read this run) leaves its own entry. A failing store reaches the caller.
QCoro::Task<void> syncDavPassword(std::shared_ptr<platform::SecureValueStorage> storage,
                                  std::optional<DAVProps> account);

// Start-up, once the document is read (without the password): the settings with the account's
// password. A password the stored document still held (documentPassword) moves into the store
// and the document is saved again without it; otherwise the store's is read. A failing store is
// logged and the document left as it is; the password held in memory is stored again at every
// settings save. A null storage is davPasswordStorage().
QCoro::Task<Config> withDavPassword(Preferences& preferences,
                                    std::shared_ptr<platform::SecureValueStorage> storage,
                                    Config config, QString documentPassword);

} // namespace app
