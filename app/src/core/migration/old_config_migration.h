#pragma once

// Converts the settings document of earlier versions (profiles with text ids and nested
// overwrites, inline scripts, rule records, old section names) into the current records, with
// new ids, profile files copied under them and script sources written to files.

#include "common/data/json.h"
#include "models/generation.h"

#include <QCoroTask>
#include <QString>

namespace app {

// In a worker: the data directory is both source and target.
QCoro::Task<MigrationData> oldToNowTask(Json configMap);

// The conversion on the calling thread: profile files are read from sourceRoot and written,
// like script files, under targetRoot. Shapes of the wrong kind fail with FormatError (or the
// record reader's error); files already written stay.
MigrationData oldToNow(Json configMap, const QString& sourceRoot, const QString& targetRoot);

QString oldProfilePath(const QString& root, const QString& id);
QString oldScriptPath(const QString& root, const QString& id);

} // namespace app
