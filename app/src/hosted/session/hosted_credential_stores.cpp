/*
 * Keeps a credential, an account snapshot and a short list of logins as JSON texts in a key-value
 * store, and a sign-out marker as a plain file. On writing, each store turns its record into JSON
 * and puts the dumped text under its own fixed key; on reading it parses the text and checks its
 * shape before a record is built. The platform store blocks, so its calls go through a background
 * job that the caller awaits. Failures are treated by worth: credential errors reach the caller,
 * while snapshot reads and writes only log them. The login list is read and written as a whole, so
 * adding or removing one login rewrites the entry.
 */
#include "hosted/session/hosted_credential_stores.h"

#include "common/async/background.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "hosted/site/hosted_site_config.h"
#include "platform/file_system.h"
#include "platform/secret_store.h"

#include <QFileInfo>

#include <mutex>

namespace app {

namespace {

// The static inside the function is built on first use, so a factory can be set early, whatever
// order other statics are built in. An empty function means that the platform store is used.
std::function<std::shared_ptr<HostedValueStorage>()>& valueStorageFactory() {
    static std::function<std::shared_ptr<HostedValueStorage>()> factory;
    return factory;
}

// One platform store per process, so that a run that fell back to the file keeps using it.
std::shared_ptr<platform::SecureValueStorage> processSecretStore() {
    static std::mutex mutex;
    static std::shared_ptr<platform::SecureValueStorage> store;
    // The lock covers the check and the creation together, so two first callers cannot each make a
    // store.
    std::lock_guard lock(mutex);
    if (!store) {
        store = std::make_shared<platform::PlatformSecureValueStorage>(appPath().homeDir(),
                                                                       appPath().secretKeyDir());
    }
    return store;
}

// The JSON library works on std::string and expects UTF-8, which is what toStdString gives.
std::string storeText(const QString& text) {
    return text.toStdString();
}

// A member through its text form; a missing one gives the empty text.
QString memberText(const Json& map, const char* key) {
    // On a value that is no object, find gives the end iterator, so such a value also leads to the
    // empty text instead of an exception.
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}

int64_t memberMillis(const Json& map, const char* key) {
    // Times are stored as decimal strings, so "1700000000000" gives 1700000000000. Text such as
    // "12.5" or "abc", a number too large for 64 bits and a missing member all fail the conversion
    // and give 0.
    const QString text = memberText(map, key).trimmed();
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok ? value : 0;
}

// A discarded value when the text is not JSON.
Json parseOrNull(const QString& text) {
    // A discarded value is neither object nor array, so the callers' shape checks turn it away
    // too. The credential store alone asks for is_discarded, to tell broken text from sound JSON
    // of the wrong kind.
    return tryParseJson(text.toStdString()).value_or(Json(Json::value_t::discarded));
}

} // namespace

PlatformHostedValueStorage::PlatformHostedValueStorage(
    std::shared_ptr<platform::SecureValueStorage> storage)
    : m_storage(std::move(storage)) {}

QCoro::Task<std::optional<QString>> PlatformHostedValueStorage::read(QString key) {
    // The job owns a shared pointer to the store and a copy of the key, so it needs nothing of
    // this object while it runs on the worker. The write and remove jobs are built the same way.
    auto job = [storage = m_storage, key] { return storage->read(key); };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<void> PlatformHostedValueStorage::write(QString key, QString value) {
    auto job = [storage = m_storage, key, value] { storage->write(key, value); };
    co_await runInBackground(std::move(job));
}

QCoro::Task<void> PlatformHostedValueStorage::remove(QString key) {
    auto job = [storage = m_storage, key] { storage->remove(key); };
    co_await runInBackground(std::move(job));
}

std::shared_ptr<HostedValueStorage> createHostedValueStorage() {
    // The factory is looked up on each call, so setting one changes only the storages made
    // afterwards.
    if (const auto& factory = valueStorageFactory()) {
        return factory();
    }
    return std::make_shared<PlatformHostedValueStorage>(processSecretStore());
}

void setHostedValueStorageFactory(std::function<std::shared_ptr<HostedValueStorage>()> factory) {
    // Passing an empty function brings the platform store back.
    valueStorageFactory() = std::move(factory);
}

// --- records ---

HostedCredential HostedCredential::copyWith(std::optional<QString> newApiBaseUrl,
                                            std::optional<int64_t> validatedAt) const {
    // An argument without a value keeps the old member, while an empty URL text is a value and
    // does replace it.
    HostedCredential copy = *this;
    if (newApiBaseUrl) {
        copy.apiBaseUrl = *newApiBaseUrl;
    }
    if (validatedAt) {
        copy.validatedAtEpochMilliseconds = *validatedAt;
    }
    return copy;
}

Json HostedCredential::toJson() const {
    return Json{{"api_base_url", storeText(apiBaseUrl)},
                {"auth_data", storeText(authData)},
                {"validated_at_epoch_ms", std::to_string(validatedAtEpochMilliseconds)}};
}

HostedCredential HostedCredential::fromJson(const Json& map) {
    if (!map.is_object()) {
        // A missing member is accepted as empty text or 0, but a value that is no map throws, and
        // the credential store's read then deletes the entry.
        throw FormatError(QStringLiteral("Hosted credential is not a map."));
    }
    return {memberText(map, "api_base_url"), memberText(map, "auth_data"),
            memberMillis(map, "validated_at_epoch_ms")};
}

Json HostedAccountSnapshot::toJson() const {
    Json accountJson =
        Json{{"email", storeText(account.email)}, {"transfer_enable", account.transferEnable},
             {"expired_at", account.expiredAt},   {"balance", account.balance},
             {"plan_id", account.planId},         {"banned", account.banned}};
    // The member is written only when there is an avatar, so none and an empty text stay different
    // in the stored form.
    if (account.avatarUrl) {
        accountJson["avatar_url"] = storeText(*account.avatarUrl);
    }
    // The subscription part is read back through HostedSubscription::fromJson, so its keys and the
    // nested plan name must keep the shape which that function reads. The auth data stands beside
    // it so that a reader can tell which sign-in the snapshot belongs to.
    return Json{
        {"api_base_url", storeText(apiBaseUrl)},
        {"auth_data", storeText(authData)},
        {"account", std::move(accountJson)},
        {"subscription", Json{{"email", storeText(subscription.email)},
                              {"subscribe_url", storeText(subscription.subscribeUrl.trimmed())},
                              {"plan", Json{{"name", storeText(subscription.planName)}}},
                              {"plan_id", subscription.planId},
                              {"u", subscription.upload},
                              {"d", subscription.download},
                              {"transfer_enable", subscription.transferEnable},
                              {"expired_at", subscription.expiredAt},
                              {"reset_day", subscription.resetDay}}}};
}

HostedLoginCredential HostedLoginCredential::copyWith(QString newApiBaseUrl,
                                                      QString newEmail) const {
    // Password and saving time are carried over unchanged.
    HostedLoginCredential copy = *this;
    copy.apiBaseUrl = std::move(newApiBaseUrl);
    copy.email = std::move(newEmail);
    return copy;
}

Json HostedLoginCredential::toJson() const {
    return Json{{"api_base_url", storeText(apiBaseUrl)},
                {"email", storeText(email)},
                {"password", storeText(password)},
                {"saved_at_epoch_ms", std::to_string(savedAtEpochMilliseconds)}};
}

HostedLoginCredential HostedLoginCredential::fromJson(const Json& map) {
    // Nothing is checked here: a missing member becomes empty text, and isValid turns such a login
    // away afterwards because each of its three texts needs at least one character.
    return {memberText(map, "api_base_url"), memberText(map, "email"), memberText(map, "password"),
            memberMillis(map, "saved_at_epoch_ms")};
}

// --- credential store ---

SecureHostedCredentialStore::SecureHostedCredentialStore(
    std::shared_ptr<HostedValueStorage> storage)
    : m_storage(std::move(storage)) {}

QCoro::Task<std::optional<HostedCredential>> SecureHostedCredentialStore::read() {
    // A failure of the storage itself passes to the caller, who can so tell a store that does not
    // answer from one that holds nothing.
    const auto text = co_await m_storage->read(kKey);
    if (!text || text->isEmpty()) {
        co_return std::nullopt;
    }
    std::optional<HostedCredential> credential;
    // The language forbids co_await inside a catch handler, so the handler only notes the result
    // and the deletion follows after it.
    bool unreadable = false;
    const Json decoded = parseOrNull(*text);
    // A cut-off text such as {"auth_data": is discarded and leads to deletion, while a complete []
    // takes the next branch and stays in the store.
    if (decoded.is_discarded()) {
        unreadable = true;
    } else if (!decoded.is_object()) {
        co_return std::nullopt;
    } else {
        try {
            credential = HostedCredential::fromJson(decoded);
        } catch (const std::exception&) {
            unreadable = true;
        }
    }
    if (unreadable) {
        logWarning(QStringLiteral("Hosted credential entry is unreadable and was deleted."));
        // If the deletion fails too, its exception leaves this method in place of the empty
        // result.
        co_await m_storage->remove(kKey);
        co_return std::nullopt;
    }
    co_return credential;
}

QCoro::Task<void> SecureHostedCredentialStore::write(HostedCredential credential) {
    QString text = QString::fromStdString(credential.toJson().dump());
    co_await m_storage->write(kKey, std::move(text));
}

QCoro::Task<void> SecureHostedCredentialStore::clear() {
    co_await m_storage->remove(kKey);
}

// --- account snapshot store ---

SecureHostedAccountSnapshotStore::SecureHostedAccountSnapshotStore(
    std::shared_ptr<HostedValueStorage> storage)
    : m_storage(std::move(storage)) {}

QCoro::Task<std::optional<HostedSubscription>>
SecureHostedAccountSnapshotStore::readSubscription(QString authData) {
    std::optional<QString> text;
    try {
        text = co_await m_storage->read(kKey);
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted account snapshot could not be read."));
        co_return std::nullopt;
    }
    if (!text || text->isEmpty()) {
        co_return std::nullopt;
    }
    const Json decoded = parseOrNull(*text);
    // The order of the tests matters: the [] operator on a constant JSON object requires that the
    // key exists, so contains has to come first.
    if (!decoded.is_object() || !decoded.contains("subscription") ||
        !decoded["subscription"].is_object()) {
        co_return std::nullopt;
    }
    try {
        // After another sign-in the auth data differs, so the figures of the former account are
        // not handed out.
        if (memberText(decoded, "auth_data") != authData) {
            co_return std::nullopt;
        }
        co_return HostedSubscription::fromJson(decoded["subscription"]);
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted account snapshot is unreadable."));
        co_return std::nullopt;
    }
}

QCoro::Task<void> SecureHostedAccountSnapshotStore::write(HostedAccountSnapshot snapshot) {
    try {
        QString text = QString::fromStdString(snapshot.toJson().dump());
        co_await m_storage->write(kKey, std::move(text));
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted account snapshot was not saved."));
    }
}

QCoro::Task<void> SecureHostedAccountSnapshotStore::clear() {
    // Unlike in write, a failure is passed on, so the caller learns that the snapshot stayed
    // behind.
    co_await m_storage->remove(kKey);
}

// --- login store ---

SecureHostedLoginCredentialStore::SecureHostedLoginCredentialStore(
    std::shared_ptr<HostedValueStorage> storage)
    : m_storage(std::move(storage)) {}

QString SecureHostedLoginCredentialStore::normalizeBaseUrl(const QString& text) {
    // A text that is refused as an https URL still gets a stable form, so " Panel " becomes
    // "panel" and can be compared.
    return normalizeHostedHttpsUrl(text).value_or(text.trimmed().toLower());
}

namespace {
HostedLoginCredential normalizedLogin(const HostedLoginCredential& login) {
    // The email is trimmed but keeps its case, since sameIdentity lowers it only for comparing.
    // The password is left alone because blanks may belong to it.
    HostedLoginCredential copy = login;
    copy.apiBaseUrl = SecureHostedLoginCredentialStore::normalizeBaseUrl(login.apiBaseUrl);
    copy.email = login.email.trimmed();
    return copy;
}
} // namespace

bool SecureHostedLoginCredentialStore::sameIdentity(const HostedLoginCredential& a,
                                                    const HostedLoginCredential& b) {
    // Password and saving time do not count. "Ann " and "ann" at the same base URL are one
    // identity, so saving a changed password replaces the old login instead of adding a second.
    return normalizeBaseUrl(a.apiBaseUrl) == normalizeBaseUrl(b.apiBaseUrl) &&
           a.email.trimmed().toLower() == b.email.trimmed().toLower();
}

bool SecureHostedLoginCredentialStore::isValid(const HostedLoginCredential& login) {
    // Sizes are UTF-16 units, after trimming for the URL and the email but not for the password. A
    // URL of blanks has size 0 and fails, while a password of one blank passes.
    const auto origin = login.apiBaseUrl.trimmed().size();
    const auto email = login.email.trimmed().size();
    const auto password = login.password.size();
    return origin >= 1 && origin <= 512 && email >= 1 && email <= 320 && password >= 1 &&
           password <= 4096;
}

QCoro::Task<QList<HostedLoginCredential>> SecureHostedLoginCredentialStore::read() {
    std::optional<QString> text;
    try {
        text = co_await m_storage->read(kKey);
    } catch (const std::exception&) {
        throw;
    }
    QList<HostedLoginCredential> result;
    if (!text || text->isEmpty()) {
        co_return result;
    }
    try {
        const Json decoded = parseOrNull(*text);
        // Two shapes are accepted: the object that writeAll makes, with the list under
        // "credentials", and a bare array. The version member is not looked at.
        const Json* list = &decoded;
        if (decoded.is_object()) {
            const auto it = decoded.find("credentials");
            if (it == decoded.end()) {
                co_return result;
            }
            list = &*it;
        }
        if (!list->is_array()) {
            co_return result;
        }
        QList<HostedLoginCredential> taken;
        for (const Json& element : *list) {
            // The limit counts valid entries before repeats are dropped. From A, A, B, C, D, E the
            // first five are taken, and the result is A, B, C, D.
            if (taken.size() >= kMaximum) {
                break;
            }
            if (!element.is_object()) {
                continue;
            }
            const auto login = HostedLoginCredential::fromJson(element);
            if (isValid(login)) {
                taken.append(login);
            }
        }
        for (const auto& login : taken) {
            if (result.size() >= kMaximum) {
                break;
            }
            const auto normal = normalizedLogin(login);
            // The first of several equal logins is kept, which is the most recent one because
            // write puts new logins in front.
            const bool repeat = std::any_of(result.begin(), result.end(), [&](const auto& kept) {
                return sameIdentity(kept, normal);
            });
            if (!repeat) {
                result.append(normal);
            }
        }
    } catch (const std::exception&) {
        // A failure half-way gives an empty list, not the part that was read so far.
        result.clear();
    }
    co_return result;
}

QCoro::Task<void> SecureHostedLoginCredentialStore::write(HostedLoginCredential login) {
    // The check comes before the list is read, so an invalid login leaves the stored entry as it
    // was.
    if (!isValid(login)) {
        throw FormatError(QStringLiteral("Invalid hosted login credential."));
    }
    const auto current = co_await read();
    const auto fresh = normalizedLogin(login);
    // The new login goes first and its older twin is skipped. With A, B, C, D, E stored, writing F
    // gives F, A, B, C, D, and writing C gives C, A, B, D, E.
    QList<HostedLoginCredential> list{fresh};
    for (const auto& other : current) {
        if (!sameIdentity(other, fresh) && list.size() < kMaximum) {
            list.append(other);
        }
    }
    co_await writeAll(std::move(list));
}

QCoro::Task<void> SecureHostedLoginCredentialStore::remove(HostedLoginCredential login) {
    const auto current = co_await read();
    QList<HostedLoginCredential> rest;
    for (const auto& other : current) {
        if (!sameIdentity(other, login)) {
            rest.append(other);
        }
    }
    // Equal sizes mean that the login was not in the list, and then the store is not written.
    if (rest.size() != current.size()) {
        co_await writeAll(std::move(rest));
    }
}

QCoro::Task<void> SecureHostedLoginCredentialStore::writeAll(QList<HostedLoginCredential> logins) {
    Json list = Json::array();
    for (const auto& login : logins) {
        list.push_back(login.toJson());
    }
    const Json document = Json{{"version", 1}, {"credentials", std::move(list)}};
    QString text = QString::fromStdString(document.dump());
    co_await m_storage->write(kKey, std::move(text));
}

// --- sign-out marker ---

FileHostedSignOutMarker::FileHostedSignOutMarker(std::function<QCoro::Task<QString>()> directory)
    : m_directory(std::move(directory)) {}

QCoro::Task<QString> FileHostedSignOutMarker::path() {
    QString directory;
    // An empty function, the constructor's default, selects the application's own data folder.
    if (m_directory) {
        directory = co_await m_directory();
    } else {
        directory = co_await appPath().homeDirPath();
    }
    co_return platform::joinPath(directory, kFileName);
}

QCoro::Task<bool> FileHostedSignOutMarker::isSet() {
    const QString file = co_await path();
    // Presence alone is the signal and the content is not read, which is why set can write an
    // empty file.
    co_return platform::entryKind(file) != platform::EntryKind::missing;
}

QCoro::Task<void> FileHostedSignOutMarker::set() {
    const QString file = co_await path();
    platform::writeFile(file, QByteArray(), true);
    // The file's name is an entry of its folder, so the folder is synced after the file is
    // written; otherwise a crash soon afterwards could lose the new entry.
    platform::syncDirectory(QFileInfo(file).path());
}

QCoro::Task<void> FileHostedSignOutMarker::clear() {
    const QString file = co_await path();
    // The check makes clearing a marker that is not there a quiet step, so it can be repeated.
    if (platform::entryKind(file) != platform::EntryKind::missing) {
        platform::removeFile(file);
    }
}

} // namespace app
