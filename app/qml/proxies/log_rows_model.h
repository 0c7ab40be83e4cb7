#pragma once

// The rows of the logs page, newest first, keyed so that equal lines stay apart.

#include "common/log/log_entry.h"
#include "kit/item_rows_model.h"
#include "models/runtime.h"

#include <vector>

namespace app::proxies {

// Log lines, with a key that tells equal lines apart (their order among equal lines).
struct LogRow {
    Log log;
    QString key;
    bool operator==(const LogRow&) const = default;
};
// The lines newest first, keyed.
std::vector<LogRow> logRowsNewestFirst(const std::vector<Log>& logs);

// The rows as the page's delegates read them: `level`, `payload` and `dateTime`.
kit::ItemRows<LogRow>* logRowsModel(QObject* parent);

} // namespace app::proxies
