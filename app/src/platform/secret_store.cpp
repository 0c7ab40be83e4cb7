/*
 * Keeps small secret texts in the desktop's Secret Service through libsecret, or in an AES-GCM
 * sealed file once that service has failed. PlatformSecureValueStorage chooses between them: each
 * service call runs on a detached thread while its caller waits in bounded. An ordinary error
 * switches the object to the file for good; a timeout is passed on and switches nothing. The file
 * is loaded and rewritten whole for each change. Two process-wide states, the running cancellables
 * and the callers' waits, let abandonSecretStoreCalls end service calls from another thread.
 */
#include "platform/secret_store.h"

#include "platform/aes_gcm.h"
#include "platform/file_system.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

// GLib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace app::platform {

namespace {

// The zeroed struct ends the attribute list after "entry". With SECRET_SCHEMA_NONE the schema name
// is matched too, so renaming it would hide entries already stored.
const SecretSchema* schema() {
    static const SecretSchema value = [] {
        SecretSchema s{};
        s.name = "varnel.SecureValue";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"entry", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &value;
}

// Takes ownership of error and copies its message before freeing it. Null is allowed, for a store
// call that reports failure without an error.
[[noreturn]] void throwGError(GError* error, const char* what) {
    std::string message = std::string(what) + ": " + (error ? error->message : "unknown error");
    if (error) {
        g_error_free(error);
    }
    throw SecretStoreError(message);
}

// Associated data of the fallback file, so that no other file of ours opens as this one.
const QByteArray& fileLabel() {
    // Sealing and opening must use the same bytes; changing them makes existing files fail to
    // open.
    static const QByteArray label("varnel.secure-values.v1");
    return label;
}

using Entries = nlohmann::ordered_json;

// The calls of the Secret Service in progress, so that they can be cancelled from any thread.
// Never destroyed: a call abandoned at exit may still end after the process's statics are gone.
struct LiveCalls {
    std::mutex mutex;
    // Borrowed pointers; each CallCancellable owns its own and takes it out before releasing it.
    std::set<GCancellable*> calls;
};
LiveCalls& liveCalls() {
    static auto* calls = new LiveCalls;
    return *calls;
}

// One call's cancellable, known to cancelAll while the call runs.
class CallCancellable {
public:
    // Registers before the libsecret call starts, so a cancel that comes in between still makes
    // that call fail.
    CallCancellable()
        : m_cancellable(g_cancellable_new()) {
        std::lock_guard lock(liveCalls().mutex);
        liveCalls().calls.insert(m_cancellable);
    }
    // Erases under the lock before the unref, so that cancelAll, which holds the same lock, cannot
    // reach a freed object.
    ~CallCancellable() {
        {
            std::lock_guard lock(liveCalls().mutex);
            liveCalls().calls.erase(m_cancellable);
        }
        g_object_unref(m_cancellable);
    }
    CallCancellable(const CallCancellable&) = delete;
    CallCancellable& operator=(const CallCancellable&) = delete;
    GCancellable* get() const { return m_cancellable; }

private:
    GCancellable* m_cancellable;
};

// The waits of callers on Secret Service calls; never destroyed, like LiveCalls.
struct Waits {
    // Guards abandoned and also the Outcome of each bounded call.
    std::mutex mutex;
    // Shared by all waiting callers, so it is signalled with notify_all and each waiter checks its
    // own condition.
    std::condition_variable wake;
    bool abandoned = false;
};
Waits& waits() {
    static auto* state = new Waits;
    return *state;
}

} // namespace

// The flag is set first, so that new calls are refused while the waiting ones wake. The lock is
// released before cancelAll, so the two global mutexes are not held together.
void abandonSecretStoreCalls() {
    {
        std::lock_guard lock(waits().mutex);
        waits().abandoned = true;
    }
    waits().wake.notify_all();
    SecretServiceStorage::cancelAll();
}

// Clears only the flag; calls already cancelled stay cancelled.
void resumeSecretStoreCallsForTesting() {
    std::lock_guard lock(waits().mutex);
    waits().abandoned = false;
}

// Only requests the end: an entry leaves the set when its own thread destroys the CallCancellable.
void SecretServiceStorage::cancelAll() {
    std::lock_guard lock(liveCalls().mutex);
    for (GCancellable* call : liveCalls().calls) {
        g_cancellable_cancel(call);
    }
}

std::optional<QString> SecretServiceStorage::read(const QString& entry) {
    GError* error = nullptr;
    const QByteArray name = entry.toUtf8();
    const CallCancellable cancellable;
    // The attribute list is variadic and needs the closing nullptr. A null result without an error
    // means that no entry exists.
    gchar* value = secret_password_lookup_sync(schema(), cancellable.get(), &error, "entry",
                                               name.constData(), nullptr);
    if (error != nullptr) {
        throwGError(error, "Secret Service lookup failed");
    }
    if (value == nullptr) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(value);
    // Memory from libsecret goes back through its own function, which clears it before freeing.
    secret_password_free(value);
    return text;
}

void SecretServiceStorage::write(const QString& entry, const QString& value) {
    GError* error = nullptr;
    const QByteArray name = entry.toUtf8();
    QByteArray secret = value.toUtf8();
    const CallCancellable cancellable;
    // The entry name serves as both the visible label and the lookup attribute. Storing the same
    // attribute again replaces the earlier item.
    const gboolean ok = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, name.constData(), secret.constData(),
        cancellable.get(), &error, "entry", name.constData(), nullptr);
    // Done before the result is checked, so that the buffer is also cleared when the store failed
    // and the next step throws.
    wipeBytes(secret);
    if (!ok || error != nullptr) {
        throwGError(error, "Secret Service store failed");
    }
}

void SecretServiceStorage::remove(const QString& entry) {
    GError* error = nullptr;
    const QByteArray name = entry.toUtf8();
    const CallCancellable cancellable;
    // The boolean result is left aside because it is also false when nothing matched; only error
    // means failure.
    secret_password_clear_sync(schema(), cancellable.get(), &error, "entry", name.constData(),
                               nullptr);
    if (error != nullptr) {
        throwGError(error, "Secret Service removal failed");
    }
}

EncryptedFileStorage::EncryptedFileStorage(QString directory, QString keyDirectory)
    : m_directory(std::move(directory))
    , m_keyDirectory(std::move(keyDirectory)) {}

namespace {

struct FileState {
    QByteArray key;  // empty when the store does not exist yet
    Entries entries; // an object
};

// Loading and writing both get the key's path here, so an empty folder fails before any file is
// touched.
QString keyPathIn(const QString& keyDirectory) {
    if (keyDirectory.isEmpty()) {
        throw SecretStoreError("there is no folder for the key of the secret file");
    }
    return joinPath(keyDirectory, EncryptedFileStorage::keyFileName());
}

// Earlier versions kept the key beside the data; it moves to its own folder and is wiped there.
void moveLegacyKey(const QString& directory, const QString& keyDirectory) {
    const QString legacy = joinPath(directory, EncryptedFileStorage::keyFileName());
    const QString keyPath = keyPathIn(keyDirectory);
    // A key already in the new folder wins, and the old file is then left alone.
    if (exists(keyPath) || entryKind(legacy) != EntryKind::file) {
        return;
    }
    QByteArray key = readFile(legacy);
    ensurePrivateDirectory(keyDirectory);
    // The new copy is written before the old one is wiped, so a failed write does not lose the
    // only key.
    replaceFile(keyPath, key);
    wipeBytes(key);
    wipeFile(legacy);
}

// Without key and data it returns an empty key and no entries; with a key alone, the key and no
// entries. Data without a key throws, because starting afresh would let write replace entries that
// a recovered key could still open.
FileState loadState(const QString& directory, const QString& keyDirectory) {
    const QString dataPath = joinPath(directory, EncryptedFileStorage::dataFileName());
    const QString keyPath = keyPathIn(keyDirectory);
    moveLegacyKey(directory, keyDirectory);
    // An object rather than JSON null, so that lookups work the same in a new store.
    FileState state{{}, Entries::object()};
    const bool hasData = exists(dataPath);
    if (!exists(keyPath)) {
        if (hasData) {
            throw SecretStoreError("the key of the secret file is missing");
        }
        return state;
    }
    state.key = readFile(keyPath);
    if (state.key.size() != kAesGcmKeyLength) {
        throw SecretStoreError("the key of the secret file is damaged");
    }
    if (!hasData) {
        return state;
    }
    const QByteArray sealed = readFile(dataPath);
    if (sealed.size() < kAesGcmNonceLength + kAesGcmTagLength) {
        throw SecretStoreError("the secret file is damaged");
    }
    // The file holds nonce, tag, ciphertext in this order, while aesGcmOpen takes the ciphertext
    // before the tag.
    const auto plain = aesGcmOpen(state.key, sealed.left(kAesGcmNonceLength), fileLabel(),
                                  sealed.mid(kAesGcmNonceLength + kAesGcmTagLength),
                                  sealed.mid(kAesGcmNonceLength, kAesGcmTagLength));
    if (!plain) {
        throw SecretStoreError("the secret file is damaged");
    }
    QByteArray text = *plain;
    try {
        state.entries = Entries::parse(text.constData(), text.constData() + text.size());
    } catch (const nlohmann::json::exception&) {
        // Null stands for a parse failure, so that text is wiped before the check below throws;
        // that check also rejects valid JSON that is not an object.
        state.entries = nullptr;
    }
    wipeBytes(text);
    if (!state.entries.is_object()) {
        throw SecretStoreError("the secret file is damaged");
    }
    return state;
}

// Wipes the key in state as well, so a state can be saved only once and must then be loaded again.
void saveState(const QString& directory, FileState& state) {
    QByteArray plain = QByteArray::fromStdString(state.entries.dump());
    // A new nonce for each save: GCM loses its protection when a nonce repeats under the same key.
    const QByteArray nonce = secureRandomBytes(kAesGcmNonceLength);
    const auto sealed = aesGcmSeal(state.key, nonce, fileLabel(), plain);
    wipeBytes(plain);
    wipeBytes(state.key);
    replaceFile(joinPath(directory, EncryptedFileStorage::dataFileName()),
                nonce + sealed.tag + sealed.ciphertext);
}

} // namespace

std::optional<QString> EncryptedFileStorage::read(const QString& entry) {
    std::lock_guard lock(m_mutex);
    try {
        const FileState state = loadState(m_directory, m_keyDirectory);
        const auto it = state.entries.find(entry.toStdString());
        // A value that is not a string reads as a missing entry.
        if (it == state.entries.end() || !it->is_string()) {
            return std::nullopt;
        }
        return QString::fromStdString(it->get<std::string>());
    } catch (const FileSystemError& e) {
        throw SecretStoreError(std::string("secret file unavailable: ") + e.what());
    }
}

void EncryptedFileStorage::write(const QString& entry, const QString& value) {
    std::lock_guard lock(m_mutex);
    try {
        // Loading comes first, so a file that cannot be opened throws before anything is
        // overwritten.
        FileState state = loadState(m_directory, m_keyDirectory);
        ensurePrivateDirectory(m_directory);
        // The key is stored before the data. If saving the data then fails, the next load finds a
        // key alone and treats the store as empty; the other order could leave data without its
        // key.
        if (state.key.isEmpty()) {
            state.key = secureRandomBytes(kAesGcmKeyLength);
            ensurePrivateDirectory(m_keyDirectory);
            replaceFile(keyPathIn(m_keyDirectory), state.key);
        }
        state.entries[entry.toStdString()] = value.toStdString();
        saveState(m_directory, state);
    } catch (const FileSystemError& e) {
        throw SecretStoreError(std::string("secret file unavailable: ") + e.what());
    }
}

void EncryptedFileStorage::remove(const QString& entry) {
    std::lock_guard lock(m_mutex);
    try {
        FileState state = loadState(m_directory, m_keyDirectory);
        // Returns without writing, so removing an unknown entry neither rewrites the file nor
        // creates a store.
        if (state.key.isEmpty() || !state.entries.contains(entry.toStdString())) {
            return;
        }
        state.entries.erase(entry.toStdString());
        saveState(m_directory, state);
    } catch (const FileSystemError& e) {
        throw SecretStoreError(std::string("secret file unavailable: ") + e.what());
    }
}

PlatformSecureValueStorage::PlatformSecureValueStorage(
    QString fallbackDirectory, QString keyDirectory,
    std::shared_ptr<SecureValueStorage> secretService, std::chrono::milliseconds limit)
    : m_secretService(std::move(secretService))
    , m_limit(limit)
    , m_file(std::move(fallbackDirectory), std::move(keyDirectory)) {
    // Qt's exit waits for the workers of its thread pool; none may be left waiting on a prompt.
    static std::once_flag registered;
    // Qt runs the routine when the application object is destroyed; the once flag keeps several
    // storages from registering it repeatedly.
    std::call_once(registered, [] { qAddPostRoutine(abandonSecretStoreCalls); });
}

// Hands call to a detached thread and waits for whichever comes first: its outcome, the limit or
// abandonment. The thread may outlive the caller, so call must own what it captures, and the
// outcome is shared between both.
std::optional<QString> PlatformSecureValueStorage::bounded(
    std::function<std::optional<QString>(SecureValueStorage&)> call) {
    struct Outcome {
        std::optional<QString> value;
        std::exception_ptr error;
        bool done = false;
    };
    auto outcome = std::make_shared<Outcome>();
    {
        std::lock_guard lock(waits().mutex);
        if (waits().abandoned) {
            throw SecretStoreTimeout(
                "the client is ending and no longer waits for the secret store");
        }
    }
    // The thread keeps what it uses: its caller may be gone when it ends.
    std::thread([service = m_secretService, call = std::move(call), outcome] {
        // The call runs without the lock because it may block for long; only handing over the
        // result takes the mutex.
        std::optional<QString> value;
        std::exception_ptr error;
        try {
            value = call(*service);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(waits().mutex);
            outcome->value = std::move(value);
            outcome->error = error;
            outcome->done = true;
        }
        waits().wake.notify_all();
    }).detach();
    std::unique_lock lock(waits().mutex);
    // The condition is checked before sleeping too, so an outcome that is already there is not
    // missed.
    waits().wake.wait_for(lock, m_limit, [&] { return outcome->done || waits().abandoned; });
    // Looks at done rather than abandoned, so a result that arrived in time is still returned
    // while the process is ending.
    if (!outcome->done) {
        const bool abandoned = waits().abandoned;
        lock.unlock();
        // Its prompt goes too; the call ends on its own thread.
        SecretServiceStorage::cancelAll();
        throw SecretStoreTimeout(
            abandoned ? "the client is ending and no longer waits for the secret store"
                      : "the secret store did not answer in time");
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    return std::move(outcome->value);
}

// Called with m_mutex held and only while m_useFile is false, so the switch and its notice happen
// once per object.
void PlatformSecureValueStorage::fallBack(const std::exception& error) {
    m_useFile = true;
    m_notice = QString::fromUtf8(error.what());
}

std::optional<QString> PlatformSecureValueStorage::read(const QString& entry) {
    std::lock_guard lock(m_mutex);
    if (!m_useFile) {
        try {
            if (auto value = bounded([entry](SecureValueStorage& s) { return s.read(entry); })) {
                m_answeredBy = SecretStoreKind::secretService;
                return value;
            }
        } catch (const SecretStoreTimeout&) {
            // The timeout type derives from SecretStoreError, so it must be caught before
            // std::exception; otherwise a keyring that is merely locked would switch the store to
            // the file.
            throw;
        } catch (const std::exception& e) {
            fallBack(e);
        }
    }
    // Reached when the service failed, now or earlier, or holds no such entry. If the service
    // works and the file has nothing either, the service counts as the one that answered.
    auto value = m_file.read(entry);
    m_answeredBy =
        m_useFile || value ? SecretStoreKind::encryptedFile : SecretStoreKind::secretService;
    return value;
}

void PlatformSecureValueStorage::write(const QString& entry, const QString& value) {
    std::lock_guard lock(m_mutex);
    if (!m_useFile) {
        try {
            // entry and value are captured by copy, since the thread may still use them after a
            // timeout has returned to the caller.
            bounded([entry, value](SecureValueStorage& s) {
                s.write(entry, value);
                return std::optional<QString>();
            });
            m_answeredBy = SecretStoreKind::secretService;
            return;
        } catch (const SecretStoreTimeout&) {
            throw;
        } catch (const std::exception& e) {
            fallBack(e);
        }
    }
    // After a service error the same value goes to the file, so the caller sees a failure only if
    // the file fails too.
    m_file.write(entry, value);
    m_answeredBy = SecretStoreKind::encryptedFile;
}

void PlatformSecureValueStorage::remove(const QString& entry) {
    std::lock_guard lock(m_mutex);
    if (!m_useFile) {
        try {
            bounded([entry](SecureValueStorage& s) {
                s.remove(entry);
                return std::optional<QString>();
            });
            m_answeredBy = SecretStoreKind::secretService;
        } catch (const SecretStoreTimeout&) {
            throw;
        } catch (const std::exception& e) {
            fallBack(e);
        }
    }
    m_file.remove(entry);
    // When the service did the removal, its answer stands although the file was cleared as well.
    if (m_useFile) {
        m_answeredBy = SecretStoreKind::encryptedFile;
    }
}

std::optional<SecretStoreKind> PlatformSecureValueStorage::answeredBy() const {
    // Waits for a call in progress, because read, write and remove hold this mutex throughout.
    std::lock_guard lock(m_mutex);
    return m_answeredBy;
}

std::optional<QString> PlatformSecureValueStorage::takeFallbackNotice() {
    std::lock_guard lock(m_mutex);
    // The exchange empties the notice, so a second call returns nothing.
    return std::exchange(m_notice, std::nullopt);
}

} // namespace app::platform
