/*
 * Keeps recent dashboard groups and delays in one JSON file, with an entry for each scope and
 * profile pair. Loading decodes the whole file strictly and picks the entry with the matching key;
 * one refused entry makes the entire file count as unreadable. Saving takes a mutex, reads the
 * file again, merges the delays, puts the fresh entry first and rewrites the file. Clearing raises
 * a counter and deletes under the same mutex, which makes saves requested earlier give up.
 * Encoders and decoders share their limits, so a change to one side needs the same change on the
 * other.
 */
#include "hosted/subscription/dashboard_cache.h"

#include "common/base/datetime.h"
#include "common/data/json.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "hosted/panel/hosted_records.h"
#include "hosted/subscription/subscription_validation.h"
#include "models/enum/enums.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cmath>

namespace app {

namespace {

constexpr char kDashboardCacheFile[] = "dashboard_groups_cache.v1.json";

bool cacheHasControl(const QString& text) {
    for (const QChar c : text) {
        // Tab and line breaks count as control characters here too; 127 is DEL.
        if (c.unicode() < 32 || c.unicode() == 127) {
            return true;
        }
    }
    return false;
}

// Takes JSON so that values from the file and plain strings from callers pass the same check. The
// length is measured after trimming, in UTF-16 units.
std::optional<QString> cacheSafeIdentifier(const Json& value, int maximum) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const QString text = toQ(value.get<std::string>()).trimmed();
    if (text.isEmpty() || text.size() > maximum || cacheHasControl(text)) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> cachePartition(const QString& scope, const QString& profileId) {
    const auto safeScope = cacheSafeIdentifier(toStd(scope), 512);
    const auto safeProfile = cacheSafeIdentifier(toStd(profileId), 256);
    if (!safeScope || !safeProfile) {
        return std::nullopt;
    }
    // Control characters were refused above, so neither part can contain the NUL separator, and
    // the pairs "ab", "c" and "a", "bc" get different keys. Lower-casing makes identifiers that
    // differ only in case share an entry. The parts are limited to 512 + 1 + 256 = 769 units
    // before lower-casing, within the 800 that decodeCacheEntry accepts.
    return safeScope->toLower() + QChar(0) + safeProfile->toLower();
}

// Trimmed text of 1..maximum characters without control characters.
std::optional<QString> cacheMemberText(const QString& value, int maximum) {
    const QString text = value.trimmed();
    if (text.isEmpty() || text.size() > maximum || cacheHasControl(text)) {
        return std::nullopt;
    }
    return text;
}

// A missing, mistyped or unacceptable value becomes absent here, instead of causing the
// surrounding group to be refused.
std::optional<QString> cacheOptionalText(const Json* value) {
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return cacheMemberText(toQ(value->get<std::string>()), 256);
}

std::optional<QString> cacheSafeDelayUrl(const QString& text) {
    if (text.size() > 2048) {
        return std::nullopt;
    }
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // User info, queries and fragments are refused, so credentials or tokens carried in those
    // places are not written to the file as part of a test URL.
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") ||
        url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    // Returns the text as QUrl normalises it, so spellings that differ only in the case of scheme
    // or host become one key.
    return url.toString();
}

// The icon to keep (possibly empty), or none when it is refused.
std::optional<QString> cacheSafeIcon(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        return text;
    }
    if (text.size() > 2048 || cacheHasControl(text)) {
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    // An icon URL with user info, a query or a fragment yields empty text, not a refusal: the
    // group stays and merely loses its icon. Text that does not parse as a URL is kept as it is.
    if (url.isValid() && (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())) {
        return QString();
    }
    return text;
}

// The pointer refers into the given object and holds only while that object lives unchanged. A
// member that is present with a JSON null gives a non-null pointer, so callers test for null
// values separately.
const Json* cacheMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Decodes one group and adds its member count to the running total in members, which the caller
// checks across groups. A bad name, type or member refuses the group; a bad "now" is just dropped.
std::optional<Group> decodeCacheGroup(const Json& item, int& members) {
    if (!item.is_object()) {
        return std::nullopt;
    }
    const Json* name = cacheMember(item, "name");
    const Json* type = cacheMember(item, "type");
    const Json* all = cacheMember(item, "all");
    const auto safeName = name ? cacheSafeIdentifier(*name, 256) : std::nullopt;
    if (!safeName || !type || !type->is_string() || !all || !all->is_array() ||
        all->size() > 1024) {
        return std::nullopt;
    }
    Group group;
    group.name = *safeName;
    for (const Json& member : *all) {
        if (!member.is_object()) {
            return std::nullopt;
        }
        const Json* memberName = cacheMember(member, "name");
        const Json* memberType = cacheMember(member, "type");
        if (!memberName || !memberName->is_string() || !memberType || !memberType->is_string()) {
            return std::nullopt;
        }
        const auto n = cacheMemberText(toQ(memberName->get<std::string>()), 256);
        const auto t = cacheMemberText(toQ(memberType->get<std::string>()), 128);
        if (!n || !t) {
            return std::nullopt;
        }
        group.all.push_back(Proxy{*n, *t, cacheOptionalText(cacheMember(member, "now"))});
    }
    members += int(group.all.size());
    // parseGroupType reports text it cannot map by throwing; that is turned into a refusal here.
    try {
        group.type = parseGroupType(toQ(type->get<std::string>()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    group.now = cacheOptionalText(cacheMember(item, "now"));
    const Json* hidden = cacheMember(item, "hidden");
    // An explicit null counts the same as a missing member, here and for the icon below.
    if (hidden && !hidden->is_null()) {
        if (!hidden->is_boolean()) {
            return std::nullopt;
        }
        group.hidden = hidden->get<bool>();
    }
    const Json* icon = cacheMember(item, "icon");
    if (icon && !icon->is_null()) {
        if (!icon->is_string()) {
            return std::nullopt;
        }
        const auto safe = cacheSafeIcon(toQ(icon->get<std::string>()));
        if (!safe) {
            return std::nullopt;
        }
        group.icon = *safe;
    }
    return group;
}

std::optional<DashboardDelayMap> decodeCacheDelays(const Json& value) {
    if (!value.is_object() || value.size() > 64) {
        return std::nullopt;
    }
    DashboardDelayMap delays;
    for (const auto& [url, entries] : value.items()) {
        const auto safeUrl = cacheSafeDelayUrl(toQ(url));
        if (!safeUrl || !entries.is_object() || entries.size() > 1024) {
            return std::nullopt;
        }
        // Two keys in the file may normalise to the same URL; their delays then collect in one
        // map, the later value winning for a repeated name.
        auto& target = delays[*safeUrl];
        for (const auto& [name, delay] : entries.items()) {
            const auto safeName = cacheMemberText(toQ(name), 256);
            if (!safeName || !delay.is_number()) {
                return std::nullopt;
            }
            const double number = delay.get<double>();
            // JSON numbers are checked as doubles: 120 and 120.0 pass, 120.5 does not. Within -1
            // to 600000 the conversion to an integer below is exact.
            if (!std::isfinite(number) || std::floor(number) != number || number < -1 ||
                number > 600000) {
                return std::nullopt;
            }
            target[*safeName] = int64_t(number);
        }
    }
    return delays;
}

// One file entry in memory. An empty flag means that no value was recorded. The position in the
// list, not savedAt, decides which entries are dropped when the file is full.
struct CacheEntry {
    QString key;
    std::vector<Group> groups;
    DashboardDelayMap delays;
    std::optional<bool> showSsNodes;
    std::optional<bool> showAutoSelect;
    std::optional<bool> showFallback;
    int64_t savedAt = 0;
};

std::optional<CacheEntry> decodeCacheEntry(const Json& item) {
    if (!item.is_object()) {
        return std::nullopt;
    }
    const Json* key = cacheMember(item, "key");
    const Json* groups = cacheMember(item, "groups");
    const Json* savedAt = cacheMember(item, "savedAt");
    if (!key || !key->is_string() || !groups || !groups->is_array() || groups->size() > 256 ||
        !savedAt || !savedAt->is_number() || !std::isfinite(savedAt->get<double>())) {
        return std::nullopt;
    }
    CacheEntry entry;
    entry.key = toQ(key->get<std::string>());
    if (entry.key.isEmpty() || entry.key.size() > 800) {
        return std::nullopt;
    }
    // Saturated: a finite time beyond what 64 bits hold is no reason to refuse the entry.
    entry.savedAt = hosted_json::asInt(*savedAt);
    int members = 0;
    for (const Json& group : *groups) {
        auto decoded = decodeCacheGroup(group, members);
        // The total spans the groups of one entry: four groups of 1024 members reach 4096 and
        // pass, and one further member refuses the entry.
        if (!decoded || members > 4096) {
            return std::nullopt;
        }
        entry.groups.push_back(std::move(*decoded));
    }
    if (const Json* delays = cacheMember(item, "delays")) {
        auto decoded = decodeCacheDelays(*delays);
        if (!decoded) {
            return std::nullopt;
        }
        entry.delays = std::move(*decoded);
    }
    if (const Json* visibility = cacheMember(item, "visibility")) {
        if (!visibility->is_object()) {
            return std::nullopt;
        }
        // Each name is paired with the field it fills, so a missing name leaves its field empty. A
        // null is not a boolean and refuses the entry, unlike a null "hidden" in a group.
        for (const auto& [name, slot] : {std::pair{"show_ss_nodes", &entry.showSsNodes},
                                         std::pair{"show_auto_select", &entry.showAutoSelect},
                                         std::pair{"show_fallback", &entry.showFallback}}) {
            if (const Json* value = cacheMember(*visibility, name)) {
                if (!value->is_boolean()) {
                    return std::nullopt;
                }
                *slot = value->get<bool>();
            }
        }
    }
    return entry;
}

// The entries of a valid envelope; none when anything in it is refused.
std::optional<std::vector<CacheEntry>> decodeCacheEnvelope(const QString& text) {
    Json root;
    try {
        root = parseJson(text.toUtf8());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const Json* version = root.is_object() ? cacheMember(root, "version") : nullptr;
    const Json* entries = root.is_object() ? cacheMember(root, "entries") : nullptr;
    // Compared as a double, so 1.0 is accepted as well as 1. Other versions are refused outright,
    // without any conversion.
    if (!version || !version->is_number() || version->get<double>() != 1 || !entries ||
        !entries->is_array() || entries->size() > 32) {
        return std::nullopt;
    }
    std::vector<CacheEntry> result;
    QSet<QString> keys;
    for (const Json& item : *entries) {
        auto entry = decodeCacheEntry(item);
        // A repeated key refuses the file, so a lookup by key can match at most one entry.
        if (!entry || keys.contains(entry->key)) {
            return std::nullopt;
        }
        keys.insert(entry->key);
        result.push_back(std::move(*entry));
    }
    return result;
}

// Applies the decoder's limits, so that a group written here can be read back. Bad names or
// members refuse the group, while an unacceptable "now" or icon is left out. saveLocked also calls
// it purely as a check before it touches the file.
std::optional<Json> encodeCacheGroup(const Group& group) {
    const auto name = cacheSafeIdentifier(toStd(group.name), 256);
    if (!name || group.all.size() > 1024) {
        return std::nullopt;
    }
    Json all = Json::array();
    for (const Proxy& member : group.all) {
        const auto n = cacheMemberText(member.name, 256);
        const auto t = cacheMemberText(member.type, 128);
        if (!n || !t) {
            return std::nullopt;
        }
        Json encoded = Json::object();
        encoded["name"] = toStd(*n);
        encoded["type"] = toStd(*t);
        if (member.now) {
            if (const auto now = cacheMemberText(*member.now, 256)) {
                encoded["now"] = toStd(*now);
            }
        }
        all.push_back(std::move(encoded));
    }
    Json encoded = Json::object();
    encoded["name"] = toStd(*name);
    encoded["type"] = toJsonValue(group.type);
    encoded["all"] = std::move(all);
    if (group.now) {
        if (const auto now = cacheMemberText(*group.now, 256)) {
            encoded["now"] = toStd(*now);
        }
    }
    if (group.hidden) {
        encoded["hidden"] = *group.hidden;
    }
    const auto icon = cacheSafeIcon(group.icon);
    if (icon && !icon->isEmpty()) {
        encoded["icon"] = toStd(*icon);
    }
    return encoded;
}

Json encodeCacheDelays(const DashboardDelayMap& delays) {
    Json encoded = Json::object();
    int urls = 0;
    for (const auto& [url, entries] : delays) {
        // Counts URLs before they are checked, so skipped ones use up the 64 places too. The map
        // is sorted, so the first 64 in key order are considered.
        if (urls++ >= 64) {
            break;
        }
        const auto safeUrl = cacheSafeDelayUrl(url);
        if (!safeUrl) {
            continue;
        }
        Json kept = Json::object();
        int count = 0;
        for (const auto& [name, delay] : entries) {
            if (count++ >= 1024) {
                break;
            }
            const auto safeName = cacheMemberText(name, 256);
            // Values that decodeCacheDelays would refuse are skipped one by one; written out, a
            // single one would make the whole file unreadable at the next load.
            if (safeName && delay && *delay >= -1 && *delay <= 600000) {
                kept[toStd(*safeName)] = *delay;
            }
        }
        if (!kept.empty()) {
            encoded[toStd(*safeUrl)] = std::move(kept);
        }
    }
    return encoded;
}

Json encodeCacheEntry(const CacheEntry& entry, bool fromSave) {
    Json encoded = Json::object();
    encoded["key"] = toStd(entry.key);
    Json groups = Json::array();
    for (const Group& group : entry.groups) {
        // A group that cannot be encoded is left out. For a fresh entry this drops nothing, since
        // saveLocked has already encoded each group once.
        if (auto g = encodeCacheGroup(group)) {
            groups.push_back(std::move(*g));
        }
    }
    encoded["groups"] = std::move(groups);
    Json delays = encodeCacheDelays(entry.delays);
    if (!delays.empty()) {
        encoded["delays"] = std::move(delays);
    }
    // A fresh entry gets a visibility object even with no flag set; a carried-over one gets it
    // only when some flag is known. Both forms decode to the same empty flags.
    if (fromSave || entry.showSsNodes || entry.showAutoSelect || entry.showFallback) {
        Json visibility = Json::object();
        if (entry.showSsNodes) {
            visibility["show_ss_nodes"] = *entry.showSsNodes;
        }
        if (entry.showAutoSelect) {
            visibility["show_auto_select"] = *entry.showAutoSelect;
        }
        if (entry.showFallback) {
            visibility["show_fallback"] = *entry.showFallback;
        }
        encoded["visibility"] = std::move(visibility);
    }
    encoded["savedAt"] = entry.savedAt;
    return encoded;
}

} // namespace

DashboardGroupCacheFileStorage::DashboardGroupCacheFileStorage(
    std::function<QCoro::Task<QString>()> path)
    : m_path(std::move(path)) {
    // The default path is worked out at each operation, not here, because finding the data
    // directory is itself asynchronous.
    if (!m_path) {
        m_path = []() -> QCoro::Task<QString> {
            const QString home = co_await appPath().homeDirPath();
            co_return home + QLatin1Char('/') + QLatin1String(kDashboardCacheFile);
        };
    }
}

// A failure to find or read the file looks the same to callers as having no cache.
QCoro::Task<std::optional<QString>> DashboardGroupCacheFileStorage::read() const {
    try {
        const QString path = co_await m_path();
        const auto bytes = FileExt::readSmallBlocking(path, kDashboardCacheMaximumBytes);
        if (!bytes) {
            co_return std::nullopt;
        }
        co_return QString::fromUtf8(*bytes);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> DashboardGroupCacheFileStorage::write(QString text) const {
    // The limit applies to UTF-8 bytes, not to the string's length: "é" is one unit in a QString
    // but two bytes. The check comes before any file access, so an oversized text leaves the
    // existing file as it was.
    if (text.toUtf8().size() > kDashboardCacheMaximumBytes) {
        throw FormatError("Dashboard cache is too large.");
    }
    const QString path = co_await m_path();
    co_await FileExt::atomicWriteAsString(path, text);
}

// Standard exceptions end in the log, so a caller cannot tell from the result whether the file is
// gone.
QCoro::Task<void> DashboardGroupCacheFileStorage::remove() const {
    try {
        const QString path = co_await m_path();
        co_await FileSystemEntityExt::safeDelete(path);
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("dashboard cache delete failed (") + errorTypeName(e) +
                   QLatin1Char(')'));
    }
}

DashboardGroupCache::DashboardGroupCache(DashboardGroupCacheFileStorage storage)
    : m_storage(std::move(storage)) {}

// Reads without taking the write mutex and relies on the file being replaced atomically: a load
// during a save sees the old or the new content, not a mixture.
QCoro::Task<std::optional<DashboardGroupSnapshot>>
DashboardGroupCache::loadSnapshot(QString profileId, QString scope) {
    try {
        const auto key = cachePartition(scope, profileId);
        if (!key) {
            co_return std::nullopt;
        }
        const auto text = co_await m_storage.read();
        // Decoded text can exceed the size of the bytes read, because an invalid byte turns into a
        // replacement character that takes three bytes in UTF-8.
        if (!text || text->toUtf8().size() > kDashboardCacheMaximumBytes) {
            co_return std::nullopt;
        }
        const auto entries = decodeCacheEnvelope(*text);
        if (!entries) {
            co_return std::nullopt;
        }
        for (const CacheEntry& entry : *entries) {
            if (entry.key == *key) {
                co_return DashboardGroupSnapshot{entry.groups, entry.delays, entry.showSsNodes,
                                                 entry.showAutoSelect, entry.showFallback};
            }
        }
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

QCoro::Task<bool> DashboardGroupCache::save(DashboardDelayMap delays, std::vector<Group> groups,
                                            QString profileId, std::optional<bool> showAutoSelect,
                                            std::optional<bool> showFallback,
                                            std::optional<bool> showSsNodes, QString scope) {
    // Remembers the clear count at the time of the call, before waiting for the mutex, so that
    // saveLocked can tell whether a clear was requested in between.
    const int64_t clearsAtCall = m_clears;
    // The local copy keeps the mutex alive for as long as this coroutine waits on it.
    const auto mutex = m_writeMutex;
    auto action = [this, delays, groups, profileId, showAutoSelect, showFallback, showSsNodes,
                   scope, clearsAtCall]() {
        return saveLocked(delays, groups, profileId, showAutoSelect, showFallback, showSsNodes,
                          scope, clearsAtCall);
    };
    try {
        co_return co_await mutex->synchronized(action);
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> DashboardGroupCache::saveLocked(DashboardDelayMap delays,
                                                  std::vector<Group> groups, QString profileId,
                                                  std::optional<bool> showAutoSelect,
                                                  std::optional<bool> showFallback,
                                                  std::optional<bool> showSsNodes, QString scope,
                                                  int64_t clearsAtCall) {
    // For example, a save called at count 0 waits, clear raises the count to 1, and the save gives
    // up here instead of bringing back cleared data. A clear requested after this check waits for
    // the mutex and deletes what was written.
    if (m_clears != clearsAtCall) {
        co_return false;
    }
    try {
        const auto key = cachePartition(scope, profileId);
        if (!key || groups.size() > 256) {
            co_return false;
        }
        int members = 0;
        for (const Group& group : groups) {
            // One group that cannot be encoded fails the whole save, so a snapshot is not stored
            // with groups silently missing.
            if (!encodeCacheGroup(group)) {
                co_return false;
            }
            members += int(group.all.size());
        }
        if (members > 4096) {
            co_return false;
        }
        std::vector<CacheEntry> stored;
        // Read again while holding the mutex, so entries written by a save that has just finished
        // are carried over and not lost.
        const auto text = co_await m_storage.read();
        if (text && text->toUtf8().size() <= kDashboardCacheMaximumBytes) {
            // A file that fails decoding counts as empty, so this save replaces it and its other
            // entries are gone.
            stored = decodeCacheEnvelope(*text).value_or(std::vector<CacheEntry>());
        }
        DashboardDelayMap storedDelays;
        for (const CacheEntry& entry : stored) {
            if (entry.key == *key) {
                storedDelays = entry.delays;
            }
        }
        // The values follow the field order of CacheEntry, which differs from the parameter order.
        // The three flags share a type, so the compiler would not notice them being swapped.
        CacheEntry fresh{*key,
                         groups,
                         mergeSuccessfulDelayMaps(storedDelays, delays),
                         showSsNodes,
                         showAutoSelect,
                         showFallback,
                         QDateTime::currentMSecsSinceEpoch()};
        Json entries = Json::array();
        // The fresh entry goes first and the others keep their order, so the least recently saved
        // ones drop off the end: with 32 stored entries and a new key, 31 are kept.
        entries.push_back(encodeCacheEntry(fresh, true));
        for (const CacheEntry& entry : stored) {
            if (entry.key != *key && entries.size() < 32) {
                entries.push_back(encodeCacheEntry(entry, false));
            }
        }
        Json root = Json::object();
        root["version"] = 1;
        root["entries"] = std::move(entries);
        const QString encoded = toQ(dumpJson(root));
        // Checked here as well as in write, so that an oversized result ends as false without an
        // exception; the file stays unchanged.
        if (encoded.toUtf8().size() > kDashboardCacheMaximumBytes) {
            co_return false;
        }
        co_await m_storage.write(encoded);
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<void> DashboardGroupCache::clear() {
    // Raised before waiting for the mutex, so saves already queued ahead of this clear see the new
    // count and give up.
    ++m_clears;
    const auto mutex = m_writeMutex;
    // The copied storage lets the deletion run without referring to the cache object.
    DashboardGroupCacheFileStorage storage = m_storage;
    auto action = [storage]() { return storage.remove(); };
    try {
        co_await mutex->synchronized(action);
    } catch (const std::exception&) {
    }
}

DashboardGroupCache& dashboardGroupCache() {
    static DashboardGroupCache cache;
    return cache;
}

DashboardDelayMap mergeSuccessfulDelayMaps(const DashboardDelayMap& older,
                                           const DashboardDelayMap& newer) {
    DashboardDelayMap merged;
    for (const DashboardDelayMap* source : {&older, &newer}) {
        for (const auto& [url, entries] : *source) {
            // Creates the URL's map even when none of its delays qualify; encodeCacheDelays later
            // leaves such empty maps out.
            auto& target = merged[url];
            for (const auto& [name, delay] : entries) {
                // A missing, zero or negative delay does not erase an earlier success: older 120
                // and 80 merged with newer 95 and -1 give 95 and 80.
                if (delay && *delay > 0) {
                    target[name] = *delay;
                }
            }
        }
    }
    return merged;
}

} // namespace app
