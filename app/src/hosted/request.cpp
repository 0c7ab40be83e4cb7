/*
 * Prepares two parts of a subscription request: a user agent text fit for a header, and a URL
 * asking for the meta format.
 */
#include "hosted/request.h"

#include "common/base/constant.h"

#include <QUrlQuery>

namespace app {

QString normalizeSubscriptionUserAgent(const QString& text) {
    const QString trimmed = text.trimmed();
    bool printable = !trimmed.isEmpty();
    for (const QChar c : trimmed) {
        // One character outside 32 to 126, such as an inner tab (9), rejects the whole text in
        // favour of the default.
        if (c.unicode() < 32 || c.unicode() > 126) {
            printable = false;
            break;
        }
    }
    return printable ? trimmed : clientUserAgentForOperatingSystem();
}

QUrl withHostedClashMetaFormat(const QUrl& uri) {
    QUrl result = uri;
    QUrlQuery query(uri);
    // Dropping old flags first leaves exactly one: ?flag=a&x=1 becomes ?x=1&flag=meta.
    query.removeAllQueryItems(QStringLiteral("flag"));
    query.addQueryItem(QStringLiteral("flag"), QStringLiteral("meta"));
    result.setQuery(query);
    return result;
}

} // namespace app
