#include "common/storage/secure_file.h"

#include "common/async/background.h"
#include "common/base/base64url.h"
#include "common/base/brand.h"
#include "common/data/json.h"
#include "common/log/common_print.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "platform/aes_gcm.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstring>
#include <map>
#include <mutex>

namespace app {

namespace {

using namespace secure_file;

// The bytes of a strict base64url text (decodeBase64UrlStrict).
QByteArray decodeField(const Json& value) {
    if (!value.is_string()) {
        throw SecureFileException(kInvalidBytes);
    }
    const auto& text = value.get_ref<const std::string&>();
    auto decoded = decodeBase64UrlStrict(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!decoded) {
        throw SecureFileException(kInvalidBytes);
    }
    return std::move(*decoded);
}

const QByteArray& associatedData() {
    static const QByteArray label(kAssociatedData);
    return label;
}

struct Envelope {
    QByteArray nonce;
    QByteArray ciphertext;
    QByteArray tag;
};

// The envelope's opening up to the nonce's value and the texts that follow each of the three
// values, as envelopeText writes them.
const QByteArray& envelopeOpening() {
    static const QByteArray opening = QByteArray(R"({"format":")") + kFormat +
                                      R"(","v":1,"alg":")" + kAlgorithm + R"(","nonce":")";
    return opening;
}
constexpr std::array<const char*, 3> kAfterValues{R"(","ciphertext":")", R"(","tag":")", R"("})"};

// Whether the data folder holds a file this store encrypted (the core's configuration, a profile,
// a script): then a key missing from the secret store was lost, and a new key would leave those
// files unreadable for good. Every envelope this store writes begins with the same opening.
bool holdsEnvelopes(const QString& home) {
    QStringList candidates{home + QStringLiteral("/config.yaml")};
    for (const QString folder : {QStringLiteral("/profiles"), QStringLiteral("/scripts")}) {
        for (const QFileInfo& info :
             QDir(home + folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            candidates << info.filePath();
        }
    }
    const QByteArray& opening = envelopeOpening();
    for (const QString& path : candidates) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.read(opening.size()) == opening) {
            return true;
        }
    }
    return false;
}

// The fields of an envelope in the exact form this store writes, read without a JSON parse,
// which takes far longer over a large file's ciphertext. Nothing for any other text: the
// general reader then decides, so the outcome is the same either way.
std::optional<Envelope> compactEnvelope(QByteArrayView text) {
    if (!text.startsWith(envelopeOpening())) {
        return std::nullopt;
    }
    text = text.sliced(envelopeOpening().size());
    Envelope envelope;
    QByteArray* fields[] = {&envelope.nonce, &envelope.ciphertext, &envelope.tag};
    for (size_t i = 0; i < kAfterValues.size(); ++i) {
        const qsizetype end = text.indexOf('"');
        std::optional<QByteArray> bytes =
            end < 0 ? std::nullopt : decodeBase64UrlStrict(text.first(end));
        if (!bytes || !text.sliced(end).startsWith(kAfterValues[i])) {
            return std::nullopt;
        }
        *fields[i] = std::move(*bytes);
        text = text.sliced(end + qsizetype(std::strlen(kAfterValues[i])));
    }
    if (!text.isEmpty()) {
        return std::nullopt;
    }
    return envelope;
}

// Any envelope text, member order and white space as JSON allows.
Envelope parseEnvelopeJson(const QByteArray& text) {
    Json json;
    try {
        json = parseJson(std::string_view(text.constData(), size_t(text.size())));
    } catch (const FormatError&) {
        throw SecureFileException(kInvalidEnvelope);
    }
    if (!json.is_object() || json.size() != 6 || json.value("format", Json()) != kFormat ||
        json.value("v", Json()) != 1 || json.value("alg", Json()) != kAlgorithm ||
        !json.contains("nonce") || !json.contains("ciphertext") || !json.contains("tag")) {
        throw SecureFileException(kInvalidEnvelope);
    }
    return Envelope{decodeField(json["nonce"]), decodeField(json["ciphertext"]),
                    decodeField(json["tag"])};
}

Envelope parseEnvelopeOrThrow(const QByteArray& text) {
    if (text.isEmpty() || int64_t(text.size()) > kMaxFileBytes) {
        throw SecureFileException(kInvalidEnvelope);
    }
    std::optional<Envelope> compact = compactEnvelope(text);
    Envelope envelope = compact ? std::move(*compact) : parseEnvelopeJson(text);
    if (envelope.nonce.size() != platform::kAesGcmNonceLength || envelope.ciphertext.isEmpty() ||
        envelope.tag.size() != platform::kAesGcmTagLength) {
        throw SecureFileException(kInvalidEnvelope);
    }
    return envelope;
}

// Whether the bytes may be a damaged envelope: then they are never taken for plaintext of an
// older version, whose rewrite would destroy a file that a backup or a second look could still
// recover. Older plaintext is YAML text, which holds no NUL; an envelope cut short, or with bytes
// zeroed by a failing disk, still begins like one or holds NULs.
bool mayBeEnvelope(const QByteArray& file) {
    if (file.contains('\0')) {
        return true;
    }
    // A byte-order mark that an editor put in front changes nothing of what follows.
    const QByteArray bytes = file.startsWith("\xEF\xBB\xBF") ? file.mid(3) : file;
    // The opening of an envelope, compared with JSON's white space between its tokens left out;
    // a text that ends inside this opening is an envelope cut short too.
    static const QByteArray opening = QByteArray(R"({"format":")") + kFormat + '"';
    QByteArray start;
    for (const char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        start.append(c);
        if (start.size() == opening.size()) {
            break;
        }
    }
    if (!start.isEmpty() && opening.startsWith(start)) {
        return true;
    }
    // Members in another order.
    try {
        const Json json = parseJson(std::string_view(bytes.constData(), size_t(bytes.size())));
        return json.is_object() && json.value("format", Json()) == kFormat;
    } catch (const FormatError&) {
        return false;
    }
}

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

// The bytes as UTF-8 with malformed sequences replaced.
QByteArray utf8Text(const QByteArray& bytes) {
    if (isAscii(bytes)) {
        return bytes;
    }
    return QString::fromUtf8(bytes).toUtf8();
}

// The envelope text, compact, members in their fixed order. Every value is plain ASCII, so
// nothing needs escaping.
QByteArray envelopeText(const QByteArray& nonce, const platform::AesGcmSealed& sealed) {
    QByteArray text;
    const QByteArray n = toBase64Url(nonce);
    const QByteArray c = toBase64Url(sealed.ciphertext);
    const QByteArray t = toBase64Url(sealed.tag);
    text.reserve(n.size() + c.size() + t.size() + 96);
    text.append(envelopeOpening()).append(n).append(kAfterValues[0]).append(c);
    text.append(kAfterValues[1]).append(t).append(kAfterValues[2]);
    return text;
}

QByteArray decodeKey(const QString& stored) {
    const QByteArray key = decodeField(Json(stored.toStdString()));
    if (key.size() != platform::kAesGcmKeyLength) {
        throw SecureFileException(kInvalidKey);
    }
    return key;
}

int64_t suffixMicros(const QString& name) {
    return name.mid(name.lastIndexOf(QLatin1Char('-')) + 1).toLongLong();
}

bool hasLeftoverMarker(const QString& name) {
    for (const QStringView marker : {kRuntimeMarker, kCandidateMarker, kRollbackMarker}) {
        if (name.contains(marker)) {
            return true;
        }
    }
    return false;
}

void cleanupDirectory(const QString& directory) {
    if (platform::entryKind(directory) != platform::EntryKind::directory) {
        return;
    }
    std::vector<QString> leftovers;
    std::map<QString, std::vector<QString>> backupsByTarget;
    withFileErrors([&] {
        platform::walkTree(directory, [&](const QString& path, platform::EntryKind kind) {
            if (kind != platform::EntryKind::file) {
                return;
            }
            const QString name = QFileInfo(path).fileName();
            const qsizetype backupAt = name.indexOf(kBackupMarker);
            // A backup of a leftover (a runtime copy moved aside) is a leftover itself.
            if (backupAt > 0 && !hasLeftoverMarker(name.left(backupAt))) {
                backupsByTarget[path.left(path.size() - name.size() + backupAt)].push_back(path);
            } else if (backupAt >= 0 || hasLeftoverMarker(name)) {
                leftovers.push_back(path);
            }
        });
    });
    for (auto& [target, backups] : backupsByTarget) {
        try {
            if (!platform::exists(target)) {
                // The file was moved aside and never replaced: the backup is its only copy.
                const auto newest = std::max_element(backups.begin(), backups.end(),
                                                     [](const QString& a, const QString& b) {
                                                         return suffixMicros(a) < suffixMicros(b);
                                                     });
                platform::renameFile(*newest, target);
                backups.erase(newest);
            }
        } catch (const platform::FileSystemError&) {
            continue; // keep every backup of a file that could not be put back
        }
        leftovers.insert(leftovers.end(), backups.begin(), backups.end());
    }
    for (const QString& path : leftovers) {
        try {
            SecureRuntimeFile::disposeBlocking(path);
        } catch (...) {
            // one stubborn file does not stop the clean-up of the others
        }
    }
}

} // namespace

void SecureRuntimeFile::disposeBlocking(const QString& path) {
    try {
        platform::wipeFile(path);
    } catch (...) {
        FileSystemEntityExt::safeDeleteBlocking(path);
    }
}

QCoro::Task<void> SecureRuntimeFile::dispose() const {
    auto job = [path = m_path] { disposeBlocking(path); };
    co_await runInBackground(std::move(job));
}

SecureFileStore::SecureFileStore(const AppPath& paths,
                                 std::shared_ptr<platform::SecureValueStorage> storage)
    : m_paths(paths)
    , m_storage(std::move(storage)) {}

QString SecureFileStore::keyEntryName() {
    return QStringLiteral("varnel.secure-file-key.v1.") + brandValues().applicationId;
}

void SecureFileStore::setWarningHook(std::function<void(const QString&)> hook) {
    m_warningHook = std::move(hook);
}

namespace {
// The store is made at its first use, which may come from a worker (the landing proxy's record).
std::mutex secureStorageCreation;
} // namespace

std::shared_ptr<platform::SecureValueStorage> SecureFileStore::secretStorage() {
    std::lock_guard lock(secureStorageCreation);
    if (!m_storage) {
        m_storage = std::make_shared<platform::PlatformSecureValueStorage>(m_paths.homeDir(),
                                                                           m_paths.secretKeyDir());
    }
    return m_storage;
}

QCoro::Task<QByteArray> SecureFileStore::key() {
    if (!m_keyLoad) {
        std::exception_ptr setupError;
        std::shared_ptr<platform::SecureValueStorage> storage;
        try {
            storage = secretStorage();
        } catch (...) {
            setupError = std::current_exception();
        }
        QString home;
        try {
            home = m_paths.homeDir();
        } catch (...) {
            // no data folder: nothing there can have been encrypted
        }
        // The storage may block on the desktop keyring, so the load runs on a worker.
        m_keyLoad =
            QtConcurrent::run([storage, entry = keyEntryName(), setupError, home]() -> KeyOutcome {
                try {
                    if (setupError) {
                        std::rethrow_exception(setupError);
                    }
                    const auto stored = storage->read(entry);
                    if (stored && !stored->trimmed().isEmpty()) {
                        return {decodeKey(*stored), nullptr};
                    }
                    if (!home.isEmpty() && holdsEnvelopes(home)) {
                        // The files stay as they are: the key may yet come back.
                        throw SecureFileException(kKeyLost);
                    }
                    QByteArray fresh = platform::secureRandomBytes(platform::kAesGcmKeyLength);
                    storage->write(entry, encodeBase64Url(fresh));
                    return {fresh, nullptr};
                } catch (...) {
                    return {{}, std::current_exception()};
                }
            });
    }
    const KeyOutcome outcome = co_await *m_keyLoad;
    auto* platformStorage = dynamic_cast<platform::PlatformSecureValueStorage*>(m_storage.get());
    if (platformStorage) {
        m_keyStore = platformStorage->answeredBy();
    }
    if (m_warningHook) {
        if (platformStorage) {
            if (const auto notice = platformStorage->takeFallbackNotice()) {
                m_warningHook(QStringLiteral("Secret Service unavailable, keeping the secure-file "
                                             "key in an encrypted file instead (") +
                              *notice + QLatin1Char(')'));
            }
        }
    }
    if (outcome.error) {
        // A keyring that did not answer in time (its password not typed yet) is asked again by
        // the next use; any other failure stays.
        try {
            std::rethrow_exception(outcome.error);
        } catch (const platform::SecretStoreTimeout&) {
            m_keyLoad.reset();
            throw;
        }
    }
    co_return outcome.key;
}

QCoro::Task<QByteArray> SecureFileStore::encryptToText(QByteArray bytes) {
    if (bytes.isEmpty() || bytes.size() > kMaxPlaintextBytes) {
        throw SecureFileException(kEmptyFile);
    }
    const QByteArray nonce = platform::secureRandomBytes(platform::kAesGcmNonceLength);
    const QByteArray key = co_await this->key();
    auto seal = [key, nonce, bytes] {
        return envelopeText(nonce, platform::aesGcmSeal(key, nonce, associatedData(), bytes));
    };
    co_return co_await runInBackground(std::move(seal));
}

QCoro::Task<QString> SecureFileStore::encrypt(QByteArray bytes) {
    co_return QString::fromLatin1(co_await encryptToText(std::move(bytes)));
}

QCoro::Task<QByteArray> SecureFileStore::decryptText(QByteArray utf8) {
    try {
        auto parse = [utf8] { return parseEnvelopeOrThrow(utf8); };
        const Envelope envelope = co_await runInBackground(std::move(parse));
        const QByteArray key = co_await this->key();
        auto open = [key, envelope] {
            auto plain = platform::aesGcmOpen(key, envelope.nonce, associatedData(),
                                              envelope.ciphertext, envelope.tag);
            if (!plain || plain->size() > kMaxPlaintextBytes) {
                throw SecureFileException(kInvalidEnvelope);
            }
            return *plain;
        };
        co_return co_await runInBackground(std::move(open));
    } catch (const SecureFileException&) {
        throw;
    } catch (...) {
    }
    // Any other failure on the way (the secret store among them) is an unreadable envelope.
    throw SecureFileException(kInvalidEnvelope);
}

QCoro::Task<QByteArray> SecureFileStore::decrypt(QString text) {
    co_return co_await decryptText(text.toUtf8());
}

QCoro::Task<QByteArray> SecureFileStore::readPath(QString path) {
    auto read = [path] {
        return withFileErrors([&] {
            if (platform::fileLength(path).value_or(0) > kMaxFileBytes) {
                throw SecureFileException(kTooLarge);
            }
            return platform::readFile(path);
        });
    };
    const QByteArray bytes = co_await runInBackground(std::move(read));
    if (bytes.isEmpty()) {
        co_return bytes;
    }
    const QByteArray text = utf8Text(bytes);
    std::exception_ptr decryptError;
    try {
        co_return co_await decryptText(text);
    } catch (const SecureFileException&) {
        decryptError = std::current_exception();
    }
    auto inspect = [bytes] { return mayBeEnvelope(bytes); };
    if (co_await runInBackground(std::move(inspect))) {
        std::rethrow_exception(decryptError);
    }
    // Plaintext of an older version: from now on it is kept encrypted.
    co_await writePath(path, bytes);
    co_return bytes;
}

QCoro::Task<void> SecureFileStore::writePath(QString path, QByteArray bytes) {
    const QByteArray envelope = co_await encryptToText(std::move(bytes));
    co_await FileExt::atomicWriteAsBytes(path, envelope);
}

QCoro::Task<QByteArray> SecureFileStore::seal(QByteArray bytes) {
    co_return co_await encryptToText(std::move(bytes));
}

QCoro::Task<SecureRuntimeFile> SecureFileStore::materialize(QString path) {
    co_return co_await materializeBytes(path, co_await readPath(path));
}

QCoro::Task<SecureRuntimeFile> SecureFileStore::materializeBytes(QString path,
                                                                 QByteArray plaintext) {
    const QString runtimeDir = co_await m_paths.runtimeDirPath();
    const QString runtimePath =
        FileExt::siblingName(platform::joinPath(runtimeDir, QFileInfo(path).fileName()),
                             kRuntimeMarker, FileExt::uniqueMicros());
    // The worker uses this frame's buffer, so the one copy of the plaintext is the one wiped.
    // A fresh name that the core reads at once: neither the rename nor a sync would protect
    // anything, and a copy left by a crash is wiped at the next start.
    auto write = [&plaintext, runtimePath] {
        try {
            FileExt::safeWriteBlocking(runtimePath, plaintext);
        } catch (...) {
            platform::wipeBytes(plaintext);
            throw;
        }
        platform::wipeBytes(plaintext);
    };
    co_await runInBackground(std::move(write));
    co_return SecureRuntimeFile(runtimePath);
}

QCoro::Task<void> SecureFileStore::cleanupRuntimeFiles(QString directory) {
    QStringList directories{directory};
    try {
        const QString home = m_paths.homeDir();
        if (platform::realPath(directory) == platform::realPath(home)) {
            directories << m_paths.runtimeDir();
        }
    } catch (...) {
        // without a data directory there is no run-time directory to clean either
    }
    auto clean = [directories] {
        for (const QString& dir : directories) {
            cleanupDirectory(dir);
        }
    };
    co_await runInBackground(std::move(clean));
}

QCoro::Task<QString> SecureFileStore::keyForCore() {
    co_return encodeBase64Url(co_await key());
}

SecureFileStore& secureFileStore() {
    static SecureFileStore store = [] {
        SecureFileStore s(appPath());
        s.setWarningHook([](const QString& text) { commonPrint().log(text, LogLevel::warning); });
        return s;
    }();
    return store;
}

} // namespace app
