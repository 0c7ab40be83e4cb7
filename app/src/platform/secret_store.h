#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace app::platform {

// A secret store that could not answer; the message never carries a stored value.
class SecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The secret store did not answer within its time, or the process is ending and no longer waits
// for it (a keyring that asks for its password while nobody answers).
class SecretStoreTimeout : public SecretStoreError {
public:
    using SecretStoreError::SecretStoreError;
};

// Ends every wait on the desktop's secret store at once and lets no new one begin: each fails
// with SecretStoreTimeout, and the keyring's open prompts are dismissed. The process's exit runs
// it (before Qt's thread pool waits for its workers); anyone may call it earlier.
void abandonSecretStoreCalls();
// Lets calls wait again after abandonSecretStoreCalls() (tests that exit more than once).
void resumeSecretStoreCallsForTesting();

// A per-user store of small secret texts by entry name. Calls block (a desktop keyring may ask
// the user to unlock it), so callers run them off the UI thread; any thread may call.
class SecureValueStorage {
public:
    virtual ~SecureValueStorage() = default;
    // The stored text, nothing when the entry does not exist.
    virtual std::optional<QString> read(const QString& entry) = 0;
    virtual void write(const QString& entry, const QString& value) = 0;
    // Deletes the entry; an entry that does not exist is no error.
    virtual void remove(const QString& entry) = 0;
};

// The desktop Secret Service (GNOME Keyring, KWallet) through libsecret, in the default
// collection. Throws SecretStoreError when the service does not answer.
class SecretServiceStorage : public SecureValueStorage {
public:
    std::optional<QString> read(const QString& entry) override;
    void write(const QString& entry, const QString& value) override;
    void remove(const QString& entry) override;

    // Cancels every call in progress in this process (a prompt waiting for the user is
    // dismissed); each fails.
    static void cancelAll();
};

// All entries in one AES-256-GCM encrypted file whose random key sits in a separate 0600 file.
// The key lives in a private directory of its own, away from the data folder, so that a copy or
// backup of the data never carries the key that opens it; an empty key directory fails every
// call. A key that an earlier version left beside the data is moved there on first use. A file
// that cannot be opened (damaged, or its key lost) fails every call and is never overwritten.
class EncryptedFileStorage : public SecureValueStorage {
public:
    EncryptedFileStorage(QString directory, QString keyDirectory);
    std::optional<QString> read(const QString& entry) override;
    void write(const QString& entry, const QString& value) override;
    void remove(const QString& entry) override;

    static QString dataFileName() { return QStringLiteral("secure_values.bin"); }
    static QString keyFileName() { return QStringLiteral("secure_values.key"); }

private:
    QString m_directory;
    QString m_keyDirectory;
    std::mutex m_mutex;
};

enum class SecretStoreKind { secretService, encryptedFile };

// The platform's secret store: the Secret Service while it answers, otherwise the encrypted file
// in the given private directory with its key in the key directory. Once the Secret Service has
// failed, the file serves for the rest of the process so that one run never splits its entries. An
// entry the Secret Service does not hold is also looked up in the file, where an earlier run
// without the service left it.
//
// A call of the Secret Service may wait on the user (a locked keyring asks for its password), so
// it runs on a thread of its own and its caller waits at most `limit`, or until
// abandonSecretStoreCalls(): then the call fails with SecretStoreTimeout, its prompt is
// dismissed, and the store stays the Secret Service (a keyring that is only locked still holds
// the entries, which the file would not).
class PlatformSecureValueStorage : public SecureValueStorage {
public:
    static constexpr std::chrono::milliseconds kCallLimit{60'000};

    PlatformSecureValueStorage(QString fallbackDirectory, QString keyDirectory,
                               std::shared_ptr<SecureValueStorage> secretService =
                                   std::make_shared<SecretServiceStorage>(),
                               std::chrono::milliseconds limit = kCallLimit);

    std::optional<QString> read(const QString& entry) override;
    void write(const QString& entry, const QString& value) override;
    // Removes the entry from both stores, so that a copy an earlier run left in the file does
    // not come back.
    void remove(const QString& entry) override;

    // Which store answered the last call.
    std::optional<SecretStoreKind> answeredBy() const;
    // Once, after the file took over: why the Secret Service was given up, for a warning.
    std::optional<QString> takeFallbackNotice();

private:
    void fallBack(const std::exception& error);
    // Runs a call of the Secret Service within the limit; throws its error or SecretStoreTimeout.
    std::optional<QString> bounded(std::function<std::optional<QString>(SecureValueStorage&)> call);

    std::shared_ptr<SecureValueStorage> m_secretService;
    std::chrono::milliseconds m_limit;
    EncryptedFileStorage m_file;
    mutable std::mutex m_mutex;
    bool m_useFile = false;
    std::optional<SecretStoreKind> m_answeredBy;
    std::optional<QString> m_notice;
};

} // namespace app::platform
