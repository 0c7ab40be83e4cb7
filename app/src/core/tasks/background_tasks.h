#pragma once

// Small pieces of CPU-heavy or file-walking work, each run in a short-lived worker of its own on
// copies of its inputs; an error inside the worker is the error of the call.

#include "common/data/json.h"
#include "common/data/string_ext.h"
#include "common/log/log_entry.h"
#include "models/runtime.h"
#include "models/state.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <vector>

namespace app {

// The core's proxies as groups, each with its members sorted.
QCoro::Task<std::vector<Group>> toGroupsTask(ComputeGroupsState state);
std::vector<Group> toGroups(const ComputeGroupsState& state);

// A JSON text decoded into T in a worker; fails when the value is not a T.
template <class T>
QCoro::Task<T> decodeJSONTask(QString text) {
    return detail::awaitDecoded<T>(
        QtConcurrent::run(&largeWorkPool(), &detail::decodeJson<T>, std::move(text)));
}

QCoro::Task<QString> encodeYamlTask(Json value);

// Every entry's text form, one a line, without a final line break.
QCoro::Task<QString> encodeLogsTask(std::vector<Log> logs);
QString encodeLogs(const std::vector<Log>& logs);

// The profile and script files (and loose files of the providers folder) that no profile or
// script refers to any more.
QCoro::Task<QStringList> shakingProfileTask(std::vector<int64_t> profileIds,
                                            std::vector<int64_t> scriptIds);
// The same over given directories, on the calling thread.
QStringList shakingProfiles(const QString& profilesDir, const QString& scriptsDir,
                            const std::vector<int64_t>& profileIds,
                            const std::vector<int64_t>& scriptIds);

} // namespace app
