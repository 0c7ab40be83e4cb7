/*
 * Turns the core's proxy map into sorted groups, encodes YAML and log text, and lists stored files
 * whose ids are no longer in use. The task functions move their by-value arguments into a closure
 * and await it through runInBackground, so the worker reads copies that the caller cannot change
 * meanwhile. The grouping runs on largeWorkPool, while the other tasks name no pool. The plain
 * functions beneath them do the work on the calling thread and can be called directly.
 */
#include "core/tasks/background_tasks.h"

#include "common/async/background.h"
#include "common/storage/app_path.h"
#include "core/runtime_config/runtime_config.h"
#include "models/proxy_selection.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace app {

namespace {

// The type must be present and a string before get_ref reads it, so a malformed entry counts as no
// group instead of failing. The comparison is exact: "Selector" passes, "selector" does not.
bool isGroupKind(const Json& raw) {
    if (!raw.is_object() || !raw.contains("type") || !raw["type"].is_string()) {
        return false;
    }
    const std::string& type = raw["type"].get_ref<const std::string&>();
    return type == "Selector" || type == "URLTest" || type == "Fallback" || type == "LoadBalance" ||
           type == "Relay";
}

// A temporary sibling of an atomic write in progress (or left by a crash): never ours to delete
// from under its writer.
bool isWriteInProgress(const QString& name) {
    // A marker counts anywhere in the name, not only at its end.
    for (QStringView marker : {platform::kCandidateMarker, platform::kBackupMarker,
                               platform::kRollbackMarker, platform::kRuntimeMarker}) {
        if (name.contains(marker)) {
            return true;
        }
    }
    return false;
}

// Appends to out the files whose name does not yield one of the ids; a directory that does not
// exist adds nothing. Subdirectories are not entered, so each folder needs its own call.
void scanDirectory(const QString& directory, const std::vector<int64_t>& ids, QStringList& out) {
    const QDir dir(directory);
    if (!dir.exists()) {
        return;
    }
    // Hidden and system entries are requested too, so that leftovers with such names are found;
    // sorting by name keeps the result's order stable.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Links are listed as files by their targets; only real files are ours.
        if (entry.isSymLink() || !entry.isFile() || isWriteInProgress(entry.fileName())) {
            continue;
        }
        const QString name = entry.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        bool ok = false;
        // The id is the name up to its last dot: "12.yaml" gives 12, while "12.old.yaml" gives
        // "12.old", which is no number and is listed. ".yaml" leaves an empty text, which also
        // fails to parse.
        const qlonglong id = (dot < 0 ? name : name.left(dot)).toLongLong(&ok);
        if (!ok || std::find(ids.begin(), ids.end(), int64_t(id)) == ids.end()) {
            out.push_back(entry.absoluteFilePath());
        }
    }
}

} // namespace

// Groups are built in the order of proxiesData.all, and computeSort then gets the whole list. The
// proxies value serves both as the source of the groups and as the source of their members.
std::vector<Group> toGroups(const ComputeGroupsState& state) {
    const Json& proxies = state.proxiesData.proxies.json();
    if (!proxies.is_object() || proxies.empty()) {
        return {};
    }
    // The core's map looks names up one by one, and a large profile's groups name thousands of
    // nodes; an index makes each lookup constant. The first entry of a name is the one found.
    std::unordered_map<std::string_view, const Json*> byName;
    // The index holds views of the names and pointers into proxies, so it is valid only while
    // state stays alive and unchanged.
    byName.reserve(proxies.size());
    for (const auto& [name, value] : proxies.items()) {
        byName.emplace(name, &value);
    }
    const auto entry = [&](const std::string& name) -> const Json* {
        const auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    };
    // Each node is read once, however many groups list it.
    std::unordered_map<std::string, Proxy> readNodes;
    // An empty optional means that a listed node did not read; an empty vector means that there is
    // nothing to list, as when names is no array. Names that are not strings or have no entry are
    // skipped, and a name listed twice yields two members.
    const auto members = [&](const Json& names) -> std::optional<std::vector<Proxy>> {
        std::vector<Proxy> out;
        if (!names.is_array()) {
            return out;
        }
        out.reserve(names.size());
        for (const auto& member : names) {
            if (!member.is_string()) {
                continue;
            }
            const std::string& name = member.get_ref<const std::string&>();
            auto known = readNodes.find(name);
            if (known == readNodes.end()) {
                const Json* node = entry(name);
                if (!node) {
                    continue;
                }
                try {
                    known = readNodes.emplace(name, fromJsonValue<Proxy>(*node)).first;
                } catch (const JsonReadError&) {
                    return std::nullopt;
                }
            }
            // Copied, not moved: the cached node may be wanted again by a later group.
            out.push_back(known->second);
        }
        return out;
    };
    std::vector<Group> groups;
    for (const QString& name : state.proxiesData.all) {
        const Json* raw = entry(toStd(name));
        if (!raw || !isGroupKind(*raw)) {
            continue;
        }
        const auto names = raw->find("all");
        // A group without "all" is valid and simply has no members, which differs from the empty
        // optional of a failed read.
        std::optional<std::vector<Proxy>> all =
            names == raw->end() ? std::vector<Proxy>() : members(*names);
        // The group's own fields; its members come from the index.
        Json fields = Json::object();
        // Leaving "all" out of the copy keeps the record reader from decoding every member again
        // for each group.
        for (const auto& [field, value] : raw->items()) {
            if (field != "all") {
                fields[field] = value;
            }
        }
        if (!all) {
            // A member that does not read fails the group as the record reader words it.
            Json listed = Json::array();
            // Here names is a real array, since the optional is empty only after members walked it
            // and failed. The nodes' own objects replace their names, so fromJsonValue<Group>
            // meets the node that did not read and raises its own error.
            for (const auto& member : *names) {
                if (const Json* node = member.is_string()
                                           ? entry(member.get_ref<const std::string&>())
                                           : nullptr) {
                    listed.push_back(*node);
                }
            }
            fields["all"] = std::move(listed);
            groups.push_back(fromJsonValue<Group>(fields));
            continue;
        }
        Group group = fromJsonValue<Group>(fields);
        group.all = std::move(*all);
        groups.push_back(std::move(group));
    }
    return computeSort(groups, state.sortType, state.delayMap, state.selectedMap,
                       state.defaultTestUrl);
}

QCoro::Task<std::vector<Group>> toGroupsTask(ComputeGroupsState state) {
    auto job = [state = std::move(state)] { return toGroups(state); };
    co_return co_await runInBackground(std::move(job), &largeWorkPool());
}

QCoro::Task<QString> encodeYamlTask(Json value) {
    auto job = [value = std::move(value)] { return encodeRuntimeYaml(value); };
    co_return co_await runInBackground(std::move(job));
}

// The three values go into one arg call, which fills all places in a single pass; chained calls
// would replace a "%2" occurring inside a payload. A payload with line breaks still spans several
// lines.
QString encodeLogs(const std::vector<Log>& logs) {
    QStringList lines;
    lines.reserve(qsizetype(logs.size()));
    for (const Log& log : logs) {
        lines.push_back(QStringLiteral("Log(logLevel: LogLevel.%1, payload: %2, dateTime: %3)")
                            .arg(enumName(log.logLevel), log.payload, log.dateTime));
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<QString> encodeLogsTask(std::vector<Log> logs) {
    auto job = [logs = std::move(logs)] { return encodeLogs(logs); };
    co_return co_await runInBackground(std::move(job));
}

QStringList shakingProfiles(const QString& profilesDir, const QString& scriptsDir,
                            const std::vector<int64_t>& profileIds,
                            const std::vector<int64_t>& scriptIds) {
    QStringList out;
    // The files in providers are matched against the profile ids, like the profiles themselves. An
    // empty id list makes every regular file of its folders a result, apart from writes in
    // progress, so callers must pass the complete lists.
    scanDirectory(profilesDir, profileIds, out);
    scanDirectory(profilesDir + QStringLiteral("/providers"), profileIds, out);
    scanDirectory(scriptsDir, scriptIds, out);
    return out;
}

QCoro::Task<QStringList> shakingProfileTask(std::vector<int64_t> profileIds,
                                            std::vector<int64_t> scriptIds) {
    auto job = [profileIds = std::move(profileIds), scriptIds = std::move(scriptIds)] {
        const QString home = appPath().homeDir();
        return shakingProfiles(home + QStringLiteral("/profiles"),
                               home + QStringLiteral("/scripts"), profileIds, scriptIds);
    };
    co_return co_await runInBackground(std::move(job));
}

} // namespace app
