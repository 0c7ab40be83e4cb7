#pragma once

// Converts the settings document of earlier versions (profiles with text ids and nested
// overwrites, inline scripts, rule records, old section names) into the current records, with
// new ids, profile files copied under them and script sources written to files.

#include "common/data/json.h"
#include "models/generation.h"

#include <QCoroTask>
#include <QString>
#include <limits>

namespace app {

// In a worker: the data directory is both source and target.
QCoro::Task<MigrationData> oldToNowTask(Json configMap);

// Records of one kind (scripts, profiles, rules) that old settings may hold: each script becomes
// a file, so a small document of many tiny records would otherwise write files without end.
inline constexpr size_t kMaxOldRecords = 10'000;

// The conversion on the calling thread: profile files are read from sourceRoot and written,
// like script files, under targetRoot; a file that several records name is written once. Shapes
// of the wrong kind, and more records of a kind than kMaxOldRecords, fail with FormatError (or the
// record reader's error) before any file is written; so does writing more than maxWrittenBytes
// in all, when it would. Files already written stay on a later failure.
MigrationData oldToNow(Json configMap, const QString& sourceRoot, const QString& targetRoot,
                       int64_t maxWrittenBytes = std::numeric_limits<int64_t>::max());

QString oldProfilePath(const QString& root, const QString& id);
QString oldScriptPath(const QString& root, const QString& id);

} // namespace app
