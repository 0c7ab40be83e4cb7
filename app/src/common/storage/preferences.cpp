/*
 * Keeps a JSON object in memory as the working copy of a file: reads look only at that object, and
 * the constructor is the only place that loads the file. Mutators hand an edit to change(), which
 * applies it, serialises the whole document and queues the write on m_writes. The settings
 * documents are read as JSON text inside a string entry, so they are parsed a second time on the
 * way out. m_available is settled during construction and gates both find() and change().
 */
#include "common/storage/preferences.h"

#include "common/async/copy_of.h"
#include "common/async/serial_queue.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "platform/file_system.h"

#include <QCoroFuture>
#include <QFuture>
#include <cerrno>

namespace app {

namespace {

const char* const kConfig = "config";
const char* const kClashConfig = "clash_config";
const char* const kVersion = "version";

// Turns a caller's key into the name used in the document: "config" becomes "app.config".
std::string entryName(const QString& key) {
    return Preferences::kKeyPrefix + key.toStdString();
}

} // namespace

Preferences::Preferences(const std::function<QString()>& filePath)
    : m_writes(std::make_unique<SerialQueue>()) {
    try {
        m_path = filePath();
        QByteArray text;
        try {
            text = platform::readFile(m_path);
        } catch (const platform::FileSystemError& e) {
            // Only a missing file counts as an empty store. Any other read error goes on to the
            // outer handler, so a file that exists but can't be read is not replaced by a later
            // write.
            if (e.code() != ENOENT) {
                throw;
            }
        }
        if (!text.trimmed().isEmpty()) {
            Json parsed = parseJson(text);
            // Parsing into a local first keeps m_document an object, which the lookups by name
            // rely on. A file holding [1] opens as an available, empty store, and the next change
            // replaces it.
            if (parsed.is_object()) {
                m_document = std::move(parsed);
            }
        }
        m_available = true;
    } catch (...) {
        m_available = false;
    }
}

Preferences::~Preferences() = default;

// The pointer refers into m_document, so use it before a later change can replace or erase the
// entry.
const Json* Preferences::find(const QString& key) const {
    if (!m_available) {
        return nullptr;
    }
    const auto it = m_document.find(entryName(key));
    return it == m_document.end() ? nullptr : &*it;
}

const Json* Preferences::find(const char* key) const {
    return find(QString::fromLatin1(key));
}

// An entry holding the string {"a":1} yields that object; the string [1], broken JSON or an entry
// that is not a string yields nothing.
std::optional<Json> Preferences::decodedObject(const char* key) const {
    const Json* value = find(key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    try {
        Json decoded = parseJson(value->get_ref<const std::string&>());
        if (decoded.is_object()) {
            return decoded;
        }
    } catch (const FormatError&) {
    }
    return std::nullopt;
}

QCoro::Task<bool> Preferences::change(std::function<void(Json& document)> edit) {
    if (!m_available) {
        co_return false;
    }
    // The edit and the serialisation both come before the first co_await, so no other change can
    // slip in between them. The queued job holds its own path and bytes and never touches the
    // store.
    edit(m_document);
    // The writes land one after the other in the order they were asked for, each with the
    // entries as they were then, so the file always ends with the latest state.
    auto write = [path = m_path, bytes = QByteArray::fromStdString(dumpJson(m_document))] {
        try {
            FileExt::atomicWriteBlocking(path, bytes);
            return std::exception_ptr();
        } catch (...) {
            // The failure travels back as the job's result, with null meaning success.
            return std::current_exception();
        }
    };
    const QFuture<std::exception_ptr> written = m_writes->run(std::move(write));
    // The store may be gone when the write lands (its queue lets the writes finish first).
    const std::shared_ptr<std::exception_ptr> last = m_lastWriteFailure;
    const std::exception_ptr failure = co_await written;
    *last = failure;
    if (!failure) {
        co_return true;
    }
    // The entries stay changed in memory: the next write carries them again.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("The preferences could not be written: ") + errorText(e));
    } catch (...) {
        logWarning(QStringLiteral("The preferences could not be written"));
    }
    co_return false;
}

QCoro::Task<bool> Preferences::isInit() {
    co_return copyOf(m_available);
}

QCoro::Task<bool> Preferences::saveConfig(Json config) {
    const std::string text = dumpJson(config);
    co_return co_await change([&](Json& d) { d[entryName(kConfig)] = text; });
}

QCoro::Task<std::optional<Json>> Preferences::getConfigMap() {
    co_return decodedObject(kConfig);
}

QCoro::Task<std::optional<Json>> Preferences::getClashConfigMap() {
    co_return decodedObject(kClashConfig);
}

QCoro::Task<void> Preferences::clearClashConfig() {
    co_await change([](Json& d) { d.erase(entryName(kClashConfig)); });
}

QCoro::Task<int> Preferences::getVersion() {
    const Json* value = find(kVersion);
    // A missing or non-integer entry, and an unavailable store, all read as version 0.
    if (value == nullptr || !value->is_number_integer()) {
        co_return 0;
    }
    co_return value->get<int>();
}

QCoro::Task<void> Preferences::setVersion() {
    co_await change([](Json& d) { d[entryName(kVersion)] = kCurrentVersion; });
}

const Json* Preferences::value(const QString& key) const {
    return find(key);
}

QCoro::Task<bool> Preferences::setValue(QString key, Json value) {
    co_return co_await change([&](Json& d) { d[entryName(key)] = std::move(value); });
}

QCoro::Task<bool> Preferences::remove(QString key) {
    co_return co_await change([&](Json& d) { d.erase(entryName(key)); });
}

QCoro::Task<void> Preferences::clearPreferences() {
    co_await change([](Json& d) {
        for (auto it = d.begin(); it != d.end();) {
            // Matches the prefix at position 0 only, so names in the file without it survive the
            // clearing.
            if (it.key().rfind(Preferences::kKeyPrefix, 0) == 0) {
                it = d.erase(it);
            } else {
                ++it;
            }
        }
    });
}

Preferences& preferences() {
    // Built on the first call; if appPath() throws here, the constructor catches it and the store
    // is just unavailable.
    static Preferences instance([] { return appPath().sharedPreferencesFile(); });
    return instance;
}

} // namespace app
