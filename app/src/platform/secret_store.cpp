#include "platform/secret_store.h"

#include "platform/aes_gcm.h"
#include "platform/file_system.h"

#include <chrono>
#include <nlohmann/json.hpp>

// GLib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace app::platform {

namespace {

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

[[noreturn]] void throwGError(GError* error, const char* what) {
    std::string message = std::string(what) + ": " + (error ? error->message : "unknown error");
    if (error) {
        g_error_free(error);
    }
    throw SecretStoreError(message);
}

// Associated data of the fallback file, so that no other file of ours opens as this one.
const QByteArray& fileLabel() {
    static const QByteArray label("varnel.secure-values.v1");
    return label;
}

using Entries = nlohmann::ordered_json;

} // namespace

std::optional<QString> SecretServiceStorage::read(const QString& entry) {
    GError* error = nullptr;
    const QByteArray name = entry.toUtf8();
    gchar* value =
        secret_password_lookup_sync(schema(), nullptr, &error, "entry", name.constData(), nullptr);
    if (error != nullptr) {
        throwGError(error, "Secret Service lookup failed");
    }
    if (value == nullptr) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(value);
    secret_password_free(value);
    return text;
}

void SecretServiceStorage::write(const QString& entry, const QString& value) {
    GError* error = nullptr;
    const QByteArray name = entry.toUtf8();
    QByteArray secret = value.toUtf8();
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT,
                                                   name.constData(), secret.constData(), nullptr,
                                                   &error, "entry", name.constData(), nullptr);
    wipeBytes(secret);
    if (!ok || error != nullptr) {
        throwGError(error, "Secret Service store failed");
    }
}

void SecretServiceStorage::remove(const QString& entry) {
    GError* error = nullptr;
    const QByteArray name = entry.toUtf8();
    secret_password_clear_sync(schema(), nullptr, &error, "entry", name.constData(), nullptr);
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
    if (exists(keyPath) || entryKind(legacy) != EntryKind::file) {
        return;
    }
    QByteArray key = readFile(legacy);
    ensurePrivateDirectory(keyDirectory);
    replaceFile(keyPath, key);
    wipeBytes(key);
    wipeFile(legacy);
}

FileState loadState(const QString& directory, const QString& keyDirectory) {
    const QString dataPath = joinPath(directory, EncryptedFileStorage::dataFileName());
    const QString keyPath = keyPathIn(keyDirectory);
    moveLegacyKey(directory, keyDirectory);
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
        state.entries = nullptr;
    }
    wipeBytes(text);
    if (!state.entries.is_object()) {
        throw SecretStoreError("the secret file is damaged");
    }
    return state;
}

void saveState(const QString& directory, FileState& state) {
    QByteArray plain = QByteArray::fromStdString(state.entries.dump());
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
        FileState state = loadState(m_directory, m_keyDirectory);
        ensurePrivateDirectory(m_directory);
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
    std::shared_ptr<SecureValueStorage> secretService)
    : m_secretService(std::move(secretService))
    , m_file(std::move(fallbackDirectory), std::move(keyDirectory)) {}

void PlatformSecureValueStorage::fallBack(const std::exception& error) {
    m_useFile = true;
    m_notice = QString::fromUtf8(error.what());
}

std::optional<QString> PlatformSecureValueStorage::read(const QString& entry) {
    std::lock_guard lock(m_mutex);
    if (!m_useFile) {
        try {
            if (auto value = m_secretService->read(entry)) {
                m_answeredBy = SecretStoreKind::secretService;
                return value;
            }
        } catch (const std::exception& e) {
            fallBack(e);
        }
    }
    auto value = m_file.read(entry);
    m_answeredBy =
        m_useFile || value ? SecretStoreKind::encryptedFile : SecretStoreKind::secretService;
    return value;
}

void PlatformSecureValueStorage::write(const QString& entry, const QString& value) {
    std::lock_guard lock(m_mutex);
    if (!m_useFile) {
        try {
            m_secretService->write(entry, value);
            m_answeredBy = SecretStoreKind::secretService;
            return;
        } catch (const std::exception& e) {
            fallBack(e);
        }
    }
    m_file.write(entry, value);
    m_answeredBy = SecretStoreKind::encryptedFile;
}

void PlatformSecureValueStorage::remove(const QString& entry) {
    std::lock_guard lock(m_mutex);
    if (!m_useFile) {
        try {
            m_secretService->remove(entry);
            m_answeredBy = SecretStoreKind::secretService;
        } catch (const std::exception& e) {
            fallBack(e);
        }
    }
    m_file.remove(entry);
    if (m_useFile) {
        m_answeredBy = SecretStoreKind::encryptedFile;
    }
}

std::optional<SecretStoreKind> PlatformSecureValueStorage::answeredBy() const {
    std::lock_guard lock(m_mutex);
    return m_answeredBy;
}

std::optional<QString> PlatformSecureValueStorage::takeFallbackNotice() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_notice, std::nullopt);
}

} // namespace app::platform
