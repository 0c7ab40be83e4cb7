/*
 * Turns plain text into styled text that displays the same characters and line breaks.
 */
#include "manager/user_feedback.h"

namespace app {

QString plainTextAsStyledText(const QString& text) {
    QString escaped = text.toHtmlEscaped();
    // After escaping, which would mangle these tags, and before the lone \n, which would leave a
    // stray \r.
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return escaped;
}

} // namespace app
