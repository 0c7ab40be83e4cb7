#pragma once

// The three records the hosted session keeps between runs (the panel's credential, the last
// account snapshot and the remembered logins), each one JSON text in the platform secret store.

#include "hosted/panel/hosted_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace app {

namespace platform {
class SecureValueStorage;
}

// A small asynchronous key-value store of secret texts.
class HostedValueStorage {
public:
    virtual ~HostedValueStorage() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // A missing entry is no error.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// Over the platform secret store; its blocking calls run on a worker.
class PlatformHostedValueStorage : public HostedValueStorage {
public:
    explicit PlatformHostedValueStorage(std::shared_ptr<platform::SecureValueStorage> storage);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    std::shared_ptr<platform::SecureValueStorage> m_storage;
};

// A new storage over the platform secret store of the application's folders. Start-up may set
// another factory (tests hand in their own store).
std::shared_ptr<HostedValueStorage> createHostedValueStorage();
void setHostedValueStorageFactory(std::function<std::shared_ptr<HostedValueStorage>()> factory);

struct HostedCredential {
    QString apiBaseUrl;
    QString authData;
    int64_t validatedAtEpochMilliseconds = 0;

    HostedCredential copyWith(std::optional<QString> apiBaseUrl,
                              std::optional<int64_t> validatedAt = std::nullopt) const;
    Json toJson() const;
    // Members through their text form; a missing or non-integer validation time gives 0.
    static HostedCredential fromJson(const Json& map);
    bool operator==(const HostedCredential&) const = default;
};

struct HostedAccountSnapshot {
    QString apiBaseUrl;
    QString authData;
    HostedAccount account;
    HostedSubscription subscription;
    Json toJson() const;
    bool operator==(const HostedAccountSnapshot&) const = default;
};

struct HostedLoginCredential {
    QString apiBaseUrl;
    QString email;
    QString password;
    int64_t savedAtEpochMilliseconds = 0;

    HostedLoginCredential copyWith(QString apiBaseUrl, QString email) const;
    Json toJson() const;
    static HostedLoginCredential fromJson(const Json& map);
    bool operator==(const HostedLoginCredential&) const = default;
};

class HostedCredentialStore {
public:
    virtual ~HostedCredentialStore() = default;
    virtual QCoro::Task<std::optional<HostedCredential>> read() = 0;
    virtual QCoro::Task<void> write(HostedCredential credential) = 0;
    virtual QCoro::Task<void> clear() = 0;
};

class HostedAccountSnapshotStore {
public:
    virtual ~HostedAccountSnapshotStore() = default;
    // The subscription of the last snapshot written for the credential's auth data, or none.
    virtual QCoro::Task<std::optional<HostedSubscription>> readSubscription(QString authData) = 0;
    virtual QCoro::Task<void> write(HostedAccountSnapshot snapshot) = 0;
    virtual QCoro::Task<void> clear() = 0;
};

class HostedLoginCredentialStore {
public:
    virtual ~HostedLoginCredentialStore() = default;
    virtual QCoro::Task<QList<HostedLoginCredential>> read() = 0;
    virtual QCoro::Task<void> write(HostedLoginCredential login) = 0;
    virtual QCoro::Task<void> remove(HostedLoginCredential login) = 0;
};

class SecureHostedCredentialStore : public HostedCredentialStore {
public:
    static inline const QString kKey = QStringLiteral("hosted.session.v1");
    explicit SecureHostedCredentialStore(std::shared_ptr<HostedValueStorage> storage);
    // None for a missing or empty entry and for JSON that is no map; an entry that cannot be
    // read at all is deleted.
    QCoro::Task<std::optional<HostedCredential>> read() override;
    QCoro::Task<void> write(HostedCredential credential) override;
    QCoro::Task<void> clear() override;

private:
    std::shared_ptr<HostedValueStorage> m_storage;
};

class SecureHostedAccountSnapshotStore : public HostedAccountSnapshotStore {
public:
    static inline const QString kKey = QStringLiteral("hosted.account_snapshot.v1");
    explicit SecureHostedAccountSnapshotStore(std::shared_ptr<HostedValueStorage> storage);
    // An unreadable or foreign snapshot gives none: it is a convenience copy.
    QCoro::Task<std::optional<HostedSubscription>> readSubscription(QString authData) override;
    // A failed write is ignored: the snapshot is a convenience copy.
    QCoro::Task<void> write(HostedAccountSnapshot snapshot) override;
    QCoro::Task<void> clear() override;

private:
    std::shared_ptr<HostedValueStorage> m_storage;
};

class SecureHostedLoginCredentialStore : public HostedLoginCredentialStore {
public:
    static inline const QString kKey = QStringLiteral("hosted.login.credentials.v1");
    static constexpr int kMaximum = 5;
    explicit SecureHostedLoginCredentialStore(std::shared_ptr<HostedValueStorage> storage);
    // At most five valid logins without repeats, most recent first; never fails.
    QCoro::Task<QList<HostedLoginCredential>> read() override;
    // Puts the login first; FormatError "Invalid hosted login credential." for an invalid one.
    QCoro::Task<void> write(HostedLoginCredential login) override;
    QCoro::Task<void> remove(HostedLoginCredential login) override;

    // The base URL in its one written form (normalizeHostedHttpsUrl), so that equal ones compare
    // equal; any other text trimmed and lower-cased.
    static QString normalizeBaseUrl(const QString& text);
    static bool sameIdentity(const HostedLoginCredential& a, const HostedLoginCredential& b);
    static bool isValid(const HostedLoginCredential& login);

private:
    QCoro::Task<void> writeAll(QList<HostedLoginCredential> logins);
    std::shared_ptr<HostedValueStorage> m_storage;
};

// A note kept beside the secret store, not in it: the user signed out but the stored credential
// could not be deleted. While it stands a start restores no session and deletes the credential
// again; a new sign-in takes it away.
class HostedSignOutMarker {
public:
    virtual ~HostedSignOutMarker() = default;
    virtual QCoro::Task<bool> isSet() = 0;
    virtual QCoro::Task<void> set() = 0;
    virtual QCoro::Task<void> clear() = 0;
};

// The marker as the file "hosted_signed_out" in the folder that `directory` gives (the client's
// data folder by default). Failures of the file system propagate.
class FileHostedSignOutMarker : public HostedSignOutMarker {
public:
    static inline const QString kFileName = QStringLiteral("hosted_signed_out");
    explicit FileHostedSignOutMarker(std::function<QCoro::Task<QString>()> directory = {});
    QCoro::Task<bool> isSet() override;
    QCoro::Task<void> set() override;
    QCoro::Task<void> clear() override;

private:
    QCoro::Task<QString> path();
    std::function<QCoro::Task<QString>()> m_directory;
};

// Hands session data to a mobile extension on other platforms; here every call completes at
// once without effect.
struct NativeIosSessionBridge {
    static inline const QString kChannel = QStringLiteral("com.quillonapp.client/service");
    static QCoro::Task<bool> save() { co_return false; }
    static QCoro::Task<bool> saveAccountSnapshot() { co_return false; }
    static QCoro::Task<bool> saveNodeSnapshot() { co_return false; }
    static QCoro::Task<bool> clear() { co_return true; }
};

} // namespace app
