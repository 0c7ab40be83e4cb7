#pragma once

#include <QDateTime>
#include <QString>

namespace app {

// A moment as the short numeric date of the language with a four-digit year and the 24-hour
// time: en 12/15/2026 14:05, ja and zh 2026/12/15 14:05, ru 15.12.2026 14:05. Qt's short
// format would give English a two-digit year. The moment is shown as it stands (a local moment
// in local time); localeName is a catalogue's name ("en", "zh_CN" ...), the current language's
// when empty.
QString formatNumericDateTime(const QDateTime& moment, const QString& localeName = {});

} // namespace app
