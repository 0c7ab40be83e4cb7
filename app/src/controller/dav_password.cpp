/*
 * Keeps one JSON entry of the secret store in line with the WebDAV account in the settings. The
 * blocking store calls are packed into jobs for runInBackground, and each job holds its own
 * storage pointer and account copy, so it borrows nothing from the coroutine that waits for it.
 * Reading and syncing share one parser and one account comparison, which decides whether a stored
 * password may be handed out, kept or removed. At start-up withDavPassword uses both, and the
 * secret is written before the settings document is saved.
 */
#include "controller/dav_password.h"

#include "common/async/background.h"
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/data/json.h"
#include "common/log/log.h"
#include "common/storage/preferences.h"
#include "common/storage/secure_file.h"
#include "models/services.h"

namespace app {

namespace {

// A field that is missing from the entry or is not a string comes out empty, so an entry without
// its uri matches only an account whose uri is empty too.
struct StoredDavPassword {
    QString uri;
    QString user;
    QString password;
};

// Gives nullopt for no entry, an empty one, or text that is not a JSON object, so callers treat a
// damaged entry like a missing one. Nothing is caught here: a store that throws is not mistaken
// for an empty one.
std::optional<StoredDavPassword> readDavEntry(platform::SecureValueStorage& storage) {
    const std::optional<QString> text = storage.read(davPasswordEntry());
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    const QByteArray bytes = text->toUtf8();
    const std::optional<Json> value =
        tryParseJson(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!value || !value->is_object()) {
        // Never logged as it is: it may hold the password.
        logWarning(QStringLiteral("the stored WebDAV password is unreadable; it is ignored"));
        return std::nullopt;
    }
    const auto textOf = [&](const char* key) {
        const auto it = value->find(key);
        return it != value->end() && it->is_string() ? toQ(it->get<std::string>()) : QString();
    };
    return StoredDavPassword{textOf("uri"), textOf("user"), textOf("password")};
}

// The password is left out on purpose: a new password for the same uri and user is an update, not
// another account. The match is exact, so even an added trailing slash makes it another account.
bool isDavEntryOf(const StoredDavPassword& stored, const DAVProps& account) {
    return stored.uri == account.uri && stored.user == account.user;
}

} // namespace

std::shared_ptr<platform::SecureValueStorage> davPasswordStorage() {
    return modelServices().secureFileStore().secretStorage();
}

QString documentDavPassword(const Json& document) {
    if (!document.is_object()) {
        return {};
    }
    const auto dav = document.find("davProps");
    if (dav == document.end() || !dav->is_object()) {
        return {};
    }
    const auto password = dav->find("password");
    return password != dav->end() && password->is_string() ? toQ(password->get<std::string>())
                                                           : QString();
}

QCoro::Task<QString> readDavPassword(std::shared_ptr<platform::SecureValueStorage> storage,
                                     DAVProps account) {
    auto job = [storage, account]() -> QString {
        const std::optional<StoredDavPassword> stored = readDavEntry(*storage);
        return stored && isDavEntryOf(*stored, account) ? stored->password : QString();
    };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<void> syncDavPassword(std::shared_ptr<platform::SecureValueStorage> storage,
                                  std::optional<DAVProps> account) {
    auto job = [storage, account] {
        if (!account) {
            storage->remove(davPasswordEntry());
            return;
        }
        // For a stored entry (A, ann, p): account (A, ann, "") leaves it, (B, ann, "") removes it,
        // (A, ann, q) overwrites it, and (A, ann, p) ends without a write.
        const std::optional<StoredDavPassword> stored = readDavEntry(*storage);
        const bool same = stored && isDavEntryOf(*stored, *account);
        if (account->password.isEmpty()) {
            // A password that could not be read this run stays; another account's goes.
            if (stored && !same) {
                storage->remove(davPasswordEntry());
            }
            return;
        }
        if (same && stored->password == account->password) {
            return;
        }
        // The entry is replaced as a whole, so one account's address is never paired with
        // another's password.
        Json entry = Json::object();
        entry["uri"] = toStd(account->uri);
        entry["user"] = toStd(account->user);
        entry["password"] = toStd(account->password);
        storage->write(davPasswordEntry(), toQ(dumpJson(entry)));
    };
    co_await runInBackground(std::move(job));
}

QCoro::Task<Config> withDavPassword(Preferences& preferences,
                                    std::shared_ptr<platform::SecureValueStorage> storage,
                                    Config config, QString documentPassword) {
    if (!config.davProps) {
        co_return config;
    }
    bool moved = false;
    try {
        if (!storage) {
            storage = davPasswordStorage();
        }
        if (!documentPassword.isEmpty()) {
            // Set before the store is tried, so the returned settings carry the password even when
            // the write throws.
            config.davProps->password = documentPassword;
            auto moving = syncDavPassword(storage, config.davProps);
            co_await std::move(moving);
            // Reached only when the sync did not throw. After a failure it stays false, the
            // document is not saved again, and the password it holds is not lost.
            moved = true;
        } else {
            auto reading = readDavPassword(storage, *config.davProps);
            config.davProps->password = co_await std::move(reading);
        }
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("the WebDAV password is not in the secret store (%1)")
                       .arg(errorTypeName(e)));
    }
    // Outside the try, so an exception from saving the document is not logged as a secret store
    // failure but goes to the caller. A false result only skips the log line.
    if (moved) {
        auto saving = preferences.saveConfig(toJsonValue(config));
        if (co_await std::move(saving)) {
            logInfo(QStringLiteral("the WebDAV password moved into the secret store"));
        }
    }
    co_return config;
}

} // namespace app
