#pragma once

#include "common/base/errors.h"
#include "platform/secret_store.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class AppPath;

// An error of the secure-file store; the message is one of the fixed texts below.
APP_DECLARE_ERROR(SecureFileException, Error)

namespace secure_file {
inline constexpr int64_t kMaxPlaintextBytes = 16 * 1024 * 1024;
inline constexpr int64_t kMaxFileBytes = 24 * 1024 * 1024;
inline const char* const kEmptyFile = "Empty secure file";
inline const char* const kInvalidEnvelope = "Invalid secure file envelope";
inline const char* const kInvalidBytes = "Invalid secure file bytes";
inline const char* const kInvalidKey = "Invalid secure file key";
inline const char* const kTooLarge = "Secure file is too large";
// The secret store no longer holds the key, while files encrypted with it remain.
inline const char* const kKeyLost = "Secure file key is missing from the secret store";
// The envelope's header and the associated data of every encryption; the core opens envelopes
// with the same label.
inline const char* const kFormat = "varnel.secure-file";
inline const char* const kAlgorithm = "A256GCM";
inline const char* const kAssociatedData = "varnel.secure-file.v1.A256GCM";
} // namespace secure_file

// A plaintext copy of a secure file, made for the core to read; dispose() wipes it.
class SecureRuntimeFile {
public:
    SecureRuntimeFile() = default;
    explicit SecureRuntimeFile(QString path)
        : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    // Overwrites the copy with zeros (synced) and deletes it; when that fails, deletes it anyway.
    QCoro::Task<void> dispose() const;
    static void disposeBlocking(const QString& path);

private:
    QString m_path;
};

// Files kept encrypted at rest: each is a compact JSON envelope (format, v, alg, nonce,
// ciphertext, tag) of AES-256-GCM under one 32-byte key per user and brand. The key lives in the
// secret store, is loaded (or created) once per process and shared by every operation; a failed
// load stays failed. A key is only created while the data folder holds no envelope: one missing
// beside encrypted files was lost, and every use fails with kKeyLost, the files kept. Plaintext
// files of older versions are converted on first read; damaged envelopes are reported and never
// rewritten.
class SecureFileStore {
public:
    // `storage` holds the key; by default the platform's secret store, whose file fallback
    // lives in the data directory of `paths` with its key in secretKeyDir().
    explicit SecureFileStore(const AppPath& paths,
                             std::shared_ptr<platform::SecureValueStorage> storage = nullptr);

    QCoro::Task<QByteArray> readPath(QString path);
    QCoro::Task<void> writePath(QString path, QByteArray bytes);
    QCoro::Task<QString> encrypt(QByteArray bytes);
    QCoro::Task<QByteArray> decrypt(QString text);
    // The envelope file text of the bytes, for writing as is where one encryption serves
    // several files.
    QCoro::Task<QByteArray> seal(QByteArray bytes);
    // A plaintext copy of the secure file in the private run-time directory, named after it
    // with ".runtime-<pid>-<micros>".
    QCoro::Task<SecureRuntimeFile> materialize(QString path);
    // The same for plaintext already in hand, named after the secure file at path.
    QCoro::Task<SecureRuntimeFile> materializeBytes(QString path, QByteArray plaintext);
    // Wipes leftover runtime, candidate, rollback and backup files below the directory (and, for
    // the data directory, in the run-time directory). A backup whose file is missing is put back
    // in its place instead: it is the only copy. Links are neither followed nor touched.
    QCoro::Task<void> cleanupRuntimeFiles(QString directory);
    // The key as base64url without padding.
    QCoro::Task<QString> keyForCore();

    // The secret store that holds the key, made now when none was given, so that the client's
    // other secrets share it (two stores over one fallback file could overwrite each other's
    // entries). Fails as the store's set-up fails.
    std::shared_ptr<platform::SecureValueStorage> secretStorage();
    // "varnel.secure-file-key.v1." + the brand's application id.
    static QString keyEntryName();
    // Receives the one warning the store gives: the secret store fell back to its file.
    void setWarningHook(std::function<void(const QString&)> hook);
    // Which store gave the key once it is loaded, so that the user can be told that it sits in
    // the encrypted fallback file rather than the desktop keyring; nothing before the load or
    // with a store of the caller's own.
    std::optional<platform::SecretStoreKind> keyStore() const { return m_keyStore; }

private:
    struct KeyOutcome {
        QByteArray key;
        std::exception_ptr error;
    };
    QCoro::Task<QByteArray> key();
    // The same on UTF-8 envelope text, without text conversions of large files.
    QCoro::Task<QByteArray> encryptToText(QByteArray bytes);
    QCoro::Task<QByteArray> decryptText(QByteArray utf8);

    const AppPath& m_paths;
    std::shared_ptr<platform::SecureValueStorage> m_storage;
    std::optional<QFuture<KeyOutcome>> m_keyLoad;
    std::function<void(const QString&)> m_warningHook;
    std::optional<platform::SecretStoreKind> m_keyStore;
};

// The process-wide store, over appPath().
SecureFileStore& secureFileStore();

} // namespace app
