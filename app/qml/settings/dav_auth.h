#pragma once

// The HTTP login of the WebDAV client, answered by the client itself rather than by Qt's network
// access: Qt offers the same credentials again, without asking, to a server that names a new
// realm at each refusal. Here a request carries the login at most once: its first answer's
// challenge is answered by one more request, and a second refusal stands.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace app {

// One challenge of a WWW-Authenticate header: its scheme (lower case) and its parameters (names
// lower case, values unquoted).
struct DavChallenge {
    QByteArray scheme;
    QMap<QByteArray, QByteArray> params;
};

// The challenges of the header values (one header may hold several, and a server may send
// several headers).
QList<DavChallenge> parseDavChallenges(const QList<QByteArray>& headerValues);

// The Authorization value that answers the strongest challenge this client speaks (Digest with
// MD5 or SHA-256, plain or "-sess", and qop "auth" or none; then Basic), for a request of this
// method to this target (path and query as sent); empty when there is none. cnonce is the
// client's nonce of a Digest answer.
QByteArray davAuthorization(const QList<DavChallenge>& challenges, const QString& user,
                            const QString& password, const QByteArray& method,
                            const QByteArray& target, const QByteArray& cnonce);

} // namespace app
