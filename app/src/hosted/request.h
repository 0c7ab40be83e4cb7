#pragma once

// The client's general HTTP helpers outside the hosted API: the two text helpers of the
// subscription download and the profile sync.

#include <QString>
#include <QUrl>

namespace app {

// The trimmed text when it is non-empty printable ASCII, else the client user agent.
QString normalizeSubscriptionUserAgent(const QString& text);
// The URL with its query parameter "flag" set to "meta" (replacing any other value).
QUrl withHostedClashMetaFormat(const QUrl& uri);

} // namespace app
