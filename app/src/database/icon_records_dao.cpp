/*
 * Icon addresses are stored with the time of their last use, and that time decides both which rows
 * are dropped and how results are sorted. Each put writes the row and trims the table in one piece
 * of database work, while putIfAbsent looks first and goes through put only for an unknown
 * address.
 */
#include "database/icon_records_dao.h"

#include "database/model_companions.h"
#include "database/table_ops.h"

#include <QDateTime>

namespace app {

QCoro::Task<void> IconRecordsDao::put(const QString& url) {
    const Companion row = iconCompanion(url, QDateTime::currentMSecsSinceEpoch());
    return m_connection.write<void>(TableId::iconRecords, [row](Session& s) {
        table_ops::put(s, row);
        // With 1003 rows stored, excess is 3 and the three oldest go; at 1000 or fewer nothing is
        // deleted.
        const int64_t excess = table_ops::count(s, TableId::iconRecords) - kMaxIconRecords;
        if (excess > 0) {
            auto st = s.prepare("DELETE FROM \"icon_records\" WHERE \"url\" IN (SELECT \"url\" "
                                "FROM \"icon_records\" ORDER BY \"last_accessed\" ASC LIMIT ?)");
            st.bindInt(1, excess);
            st.run();
        }
    });
}

// The url is taken by value because the coroutine still needs it after the awaited lookup.
QCoro::Task<void> IconRecordsDao::putIfAbsent(QString url) {
    // Named before it is awaited: GCC 12 destroys the captures of a lambda written inside a
    // co_await expression twice.
    auto lookUp = m_connection.run<bool>([url](Session& s) {
        return table_ops::count(s, TableId::iconRecords, Filter::eq("url", url)) > 0;
    });
    const bool known = co_await lookUp;
    if (!known) {
        co_await put(url);
    }
}

QCoro::Task<std::vector<IconRecord>> IconRecordsDao::query(const QString& text) {
    // The text is matched literally: LIKE's wildcards in it are escaped.
    QString pattern = text;
    // The backslash is escaped first, otherwise those added for % and _ would be doubled. The text
    // 5%_a ends up as %5\%\_a%.
    pattern.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
    return m_connection.run<std::vector<IconRecord>>([pattern](Session& s) {
        auto st = s.prepare("SELECT " + selectColumns(TableId::iconRecords) +
                            " FROM \"icon_records\" WHERE \"url\" LIKE ? ESCAPE '\\' ORDER BY "
                            "\"last_accessed\" DESC");
        st.bind(1, pattern);
        return st.collect([](Statement& row) { return readIconRecord(row); });
    });
}

} // namespace app
