/*
 * Holds a JSON object in memory and mirrors it to one file. The constructor reads that file once;
 * after that, getters look entries up in m_document and don't touch the disk. Setters and clearing
 * calls go through change(), which edits m_document first and then queues a write of the whole
 * document. m_available, settled in the constructor, gates both directions.
 */
#include "common/preferences.h"

#include "common/file.h"
#include "common/path.h"
#include "common/serial_queue.h"
#include "platform/file_system.h"

#include <QCoroFuture>
#include <QFuture>
#include <cerrno>

namespace app {

namespace {

const char* const kConfig = "config";
const char* const kClashConfig = "clash_config";
const char* const kVersion = "version";
const char* const kActiveCode = "orlest.active_code.v1";
const char* const kRecentCodes = "orlest.recent_codes.v1";
const char* const kConsent = "orlest.data_collection_consent.v1";

// For example "version" is stored as "app.version". Lookups and edits must both build the name
// here, or they would miss each other's entries.
std::string entryName(const QString& key) {
    return Preferences::kKeyPrefix + key.toStdString();
}

QString brandNetworkPolicyKey(const QString& brandId) {
    return QStringLiteral("brandNetworkPolicyRevision.") + brandId;
}

QString normalizedCode(const QString& code) {
    return code.trimmed().toLower();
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
            // Only a file that does not exist counts as an empty store. Other read errors go on to
            // the outer catch, so a file that is there but unreadable is not replaced by an empty
            // document at the next change.
            if (e.code() != ENOENT) {
                throw;
            }
        }
        // Blank text is not parsed and m_document stays the empty object. JSON such as [1] is
        // parsed but dropped, and the store is still available, so the next change replaces that
        // content.
        if (!text.trimmed().isEmpty()) {
            Json parsed = parseJson(text);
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

// The pointer leads into m_document, so use it before the next change: an edit can overwrite or
// erase the entry.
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

// These entries are JSON text inside a JSON string, so they are parsed a second time here, after
// the parse of the file itself.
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
    // The edit takes effect in memory before the write is queued, and a failed write does not undo
    // it: getters then return the new value although the caller got false.
    edit(m_document);
    // The writes land one after the other in the order they were asked for, each with the
    // entries as they were then, so the file always ends with the latest state.
    auto write = [path = m_path, bytes = QByteArray::fromStdString(dumpJson(m_document))] {
        // The job works on its own path and bytes, so later edits of m_document cannot alter what
        // it writes. A failure becomes false instead of an exception in the future.
        try {
            FileExt::atomicWriteBlocking(path, bytes);
            return true;
        } catch (...) {
            return false;
        }
    };
    const QFuture<bool> written = m_writes->run(std::move(write));
    co_return co_await written;
}

QCoro::Task<bool> Preferences::isInit() {
    co_return m_available;
}

QCoro::Task<bool> Preferences::saveConfig(Json config) {
    const std::string text = dumpJson(config);
    // Capturing by reference works because text lives in this coroutine's frame, which lasts until
    // change() has finished.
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

// 0 stands for a missing entry as well as one that is not an integer.
QCoro::Task<int> Preferences::getVersion() {
    const Json* value = find(kVersion);
    if (value == nullptr || !value->is_number_integer()) {
        co_return 0;
    }
    co_return value->get<int>();
}

QCoro::Task<void> Preferences::setVersion() {
    co_await change([](Json& d) { d[entryName(kVersion)] = kCurrentVersion; });
}

QCoro::Task<int64_t> Preferences::getBrandNetworkPolicyRevision(QString brandId) {
    const Json* value = find(brandNetworkPolicyKey(brandId));
    if (value == nullptr || !value->is_number_integer()) {
        co_return 0;
    }
    co_return value->get<int64_t>();
}

QCoro::Task<bool> Preferences::setBrandNetworkPolicyRevision(QString brandId, int64_t revision) {
    co_return co_await change(
        [&](Json& d) { d[entryName(brandNetworkPolicyKey(brandId))] = revision; });
}

QCoro::Task<void> Preferences::clearBrandNetworkPolicyRevision(QString brandId) {
    co_await change([&](Json& d) { d.erase(entryName(brandNetworkPolicyKey(brandId))); });
}

QCoro::Task<bool> Preferences::setOrlestActiveCode(std::optional<QString> code) {
    // No code is stored as empty text rather than by erasing the entry, so
    // hasOrlestActiveCodeState answers true while getOrlestActiveCode returns nothing.
    const std::string text = code ? normalizedCode(*code).toStdString() : std::string();
    co_return co_await change([&](Json& d) { d[entryName(kActiveCode)] = text; });
}

QCoro::Task<std::optional<QString>> Preferences::getOrlestActiveCode() {
    const Json* value = find(kActiveCode);
    if (value == nullptr || !value->is_string()) {
        co_return std::nullopt;
    }
    const QString code = QString::fromStdString(value->get<std::string>()).trimmed();
    if (code.isEmpty()) {
        co_return std::nullopt;
    }
    co_return code.toLower();
}

QCoro::Task<bool> Preferences::hasOrlestActiveCodeState() {
    co_return find(kActiveCode) != nullptr;
}

QCoro::Task<bool> Preferences::setOrlestRecentCodes(QStringList codes) {
    Json list = Json::array();
    for (const QString& code : codes) {
        const QString normalized = normalizedCode(code);
        // Blanks are skipped before the limit is checked, so they use up no place: " A ", "", "b"
        // gives ["a", "b"]. Duplicates are kept.
        if (!normalized.isEmpty() && list.size() < size_t(kMaxRecentCodes)) {
            list.push_back(normalized.toStdString());
        }
    }
    co_return co_await change([&](Json& d) { d[entryName(kRecentCodes)] = list; });
}

QCoro::Task<QStringList> Preferences::getOrlestRecentCodes() {
    QStringList codes;
    const Json* value = find(kRecentCodes);
    if (value != nullptr && value->is_array()) {
        for (const Json& item : *value) {
            if (item.is_string()) {
                const QString code = QString::fromStdString(item.get<std::string>());
                // Trimming only tests for blank text; the code is returned as stored.
                if (!code.trimmed().isEmpty()) {
                    codes << code;
                }
            }
        }
    }
    co_return codes;
}

QCoro::Task<bool> Preferences::getOrlestConsent() {
    const Json* value = find(kConsent);
    // Consent needs a stored JSON true; a missing entry or another type, such as 1 or "true",
    // reads as false.
    co_return value != nullptr && value->is_boolean() && value->get<bool>();
}

QCoro::Task<bool> Preferences::setOrlestConsent(bool accepted) {
    co_return co_await change([&](Json& d) { d[entryName(kConsent)] = accepted; });
}

QCoro::Task<void> Preferences::clearPreferences() {
    co_await change([](Json& d) {
        for (auto it = d.begin(); it != d.end();) {
            // Matches the prefix at the start of the key only, so keys without it survive. erase
            // returns the next position, which is why the iterator advances only in the other
            // branch.
            if (it.key().rfind(Preferences::kKeyPrefix, 0) == 0) {
                it = d.erase(it);
            } else {
                ++it;
            }
        }
    });
}

Preferences& preferences() {
    // Built on the first call, which is when the file is read, so appPath() must be able to give
    // the path by then.
    static Preferences instance([] { return appPath().sharedPreferencesFile(); });
    return instance;
}

} // namespace app
