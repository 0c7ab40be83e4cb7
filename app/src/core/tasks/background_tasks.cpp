#include "core/tasks/background_tasks.h"

#include "common/async/background.h"
#include "common/storage/app_path.h"
#include "core/runtime_config/runtime_config.h"
#include "models/proxy_selection.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace app {

namespace {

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
    for (QStringView marker : {platform::kCandidateMarker, platform::kBackupMarker,
                               platform::kRollbackMarker, platform::kRuntimeMarker}) {
        if (name.contains(marker)) {
            return true;
        }
    }
    return false;
}

void scanDirectory(const QString& directory, const std::vector<int64_t>& ids, QStringList& out) {
    const QDir dir(directory);
    if (!dir.exists()) {
        return;
    }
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
        const qlonglong id = (dot < 0 ? name : name.left(dot)).toLongLong(&ok);
        if (!ok || std::find(ids.begin(), ids.end(), int64_t(id)) == ids.end()) {
            out.push_back(entry.absoluteFilePath());
        }
    }
}

} // namespace

std::vector<Group> toGroups(const ComputeGroupsState& state) {
    const Json& proxies = state.proxiesData.proxies.json();
    if (!proxies.is_object() || proxies.empty()) {
        return {};
    }
    std::vector<Group> groups;
    for (const QString& name : state.proxiesData.all) {
        const std::string key = toStd(name);
        const auto it = proxies.find(key);
        if (it == proxies.end() || !isGroupKind(*it)) {
            continue;
        }
        Json raw = *it;
        Json members = Json::array();
        if (raw.contains("all") && raw["all"].is_array()) {
            for (const auto& member : raw["all"]) {
                if (!member.is_string()) {
                    continue;
                }
                if (const auto m = proxies.find(member.get_ref<const std::string&>());
                    m != proxies.end()) {
                    members.push_back(*m);
                }
            }
        }
        raw["all"] = std::move(members);
        groups.push_back(fromJsonValue<Group>(raw));
    }
    return computeSort(groups, state.sortType, state.delayMap, state.selectedMap,
                       state.defaultTestUrl);
}

QCoro::Task<std::vector<Group>> toGroupsTask(ComputeGroupsState state) {
    auto job = [state = std::move(state)] { return toGroups(state); };
    co_return co_await runInBackground(std::move(job));
}

QCoro::Task<QString> encodeYamlTask(Json value) {
    auto job = [value = std::move(value)] { return encodeRuntimeYaml(value); };
    co_return co_await runInBackground(std::move(job));
}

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
