/*
 * Puts a numeric date together by hand, choosing order and separators from the language part of
 * the locale name; other languages get the month-first form.
 */
#include "l10n/date_format.h"

#include "l10n/intl.h"

namespace app {

QString formatNumericDateTime(const QDateTime& moment, const QString& localeName) {
    const QString language =
        intl::shortLocale(localeName.isEmpty() ? intl::currentLocaleName() : localeName);
    const QDate date = moment.date();
    const QString time = moment.time().toString(QStringLiteral("HH:mm"));
    // Padding keeps four digits for early years: 987 becomes "0987".
    const QString year = QString::number(date.year()).rightJustified(4, u'0');
    if (language == u"ja" || language == u"zh") {
        return QStringLiteral("%1/%2/%3 %4").arg(year).arg(date.month()).arg(date.day()).arg(time);
    }
    // Only this form pads day and month: 5 March gives 05.03 here, 3/5 in English.
    if (language == u"ru") {
        return QStringLiteral("%1.%2.%3 %4")
            .arg(date.day(), 2, 10, QChar(u'0'))
            .arg(date.month(), 2, 10, QChar(u'0'))
            .arg(year, time);
    }
    return QStringLiteral("%1/%2/%3 %4").arg(date.month()).arg(date.day()).arg(year, time);
}

} // namespace app
