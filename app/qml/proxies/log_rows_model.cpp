#include "proxies/log_rows_model.h"

#include <QStringBuilder>

#include <algorithm>

namespace app::proxies {

std::vector<LogRow> logRowsNewestFirst(const std::vector<Log>& logs) {
    std::vector<LogRow> rows;
    rows.reserve(logs.size());
    // Equal lines are told apart by their order from the oldest, which new lines do not move.
    kit::UniqueKeys keys;
    for (const Log& log : logs) {
        // Made in one piece: a long log makes a key per line at every change.
        rows.push_back({log, keys(enumName(log.logLevel) % QLatin1Char('\x1f') % log.dateTime %
                                  QLatin1Char('\x1f') % log.payload)});
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

kit::ItemRows<LogRow>* logRowsModel(QObject* parent) {
    using Field = kit::ItemRows<LogRow>::Field;
    return new kit::ItemRows<LogRow>(
        [](const LogRow& row) { return row.key; },
        std::vector<Field>{
            {"level", [](const LogRow& row) { return QVariant(enumName(row.log.logLevel)); }},
            {"payload", [](const LogRow& row) { return QVariant(row.log.payload); }},
            {"dateTime", [](const LogRow& row) { return QVariant(row.log.dateTime); }}},
        parent);
}

} // namespace app::proxies
