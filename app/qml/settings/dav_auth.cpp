/*
 * Turns the challenges of a refused request into the Authorization value for the request that
 * follows. parseDavChallenges runs one DavChallengeReader over each header value and joins the
 * results in header order; davAuthorization then looks for a Digest challenge it can compute, and
 * only when there is none for a Basic one. The parser keeps nothing but a position in its text,
 * and nothing is remembered between calls, so the caller supplies a cnonce for each answer.
 */
#include "settings/dav_auth.h"

#include <QCryptographicHash>
#include <cstring>
#include <optional>

namespace app {

namespace {

bool isDavTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Holds a reference to the text, so the text must outlive the reader. The helpers advance m_at and
// may leave it one past the end, which is why every check compares with < or >= and not with
// equality.
class DavChallengeReader {
public:
    explicit DavChallengeReader(const QByteArray& text)
        : m_text(text) {}

    QList<DavChallenge> read() {
        QList<DavChallenge> out;
        for (;;) {
            skip(" \t,");
            const QByteArray scheme = token();
            if (scheme.isEmpty()) {
                break;
            }
            DavChallenge challenge{scheme.toLower(), {}};
            for (;;) {
                // Commas separate parameters as well as challenges, so only the "=" after a word
                // tells them apart. In `Digest nonce="b", Basic realm="c"` the word Basic is
                // followed by no "=", the position goes back to mark, and the outer loop reads
                // Basic again as a scheme. A parameter given twice keeps its last value.
                const qsizetype mark = m_at;
                skip(" \t,");
                const QByteArray name = token();
                skip(" \t");
                if (name.isEmpty() || !at('=')) {
                    m_at = mark; // the next challenge's scheme, or the end
                    break;
                }
                ++m_at;
                skip(" \t");
                challenge.params.insert(name.toLower(), at('"') ? quoted() : token());
            }
            out.append(challenge);
            if (m_at >= m_text.size()) {
                break;
            }
        }
        return out;
    }

private:
    bool at(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }
    void skip(const char* chars) {
        while (m_at < m_text.size() && std::strchr(chars, m_text[m_at])) {
            ++m_at;
        }
    }
    QByteArray token() {
        const qsizetype start = m_at;
        // A token68 value (Basic's encoded credentials) may end in "=".
        while (m_at < m_text.size() && (isDavTokenChar(m_text[m_at]) || m_text[m_at] == '/')) {
            ++m_at;
        }
        return m_text.mid(start, m_at - start);
    }
    // Starts on the opening quote. A backslash makes the next character literal, so an escaped
    // quote does not end the value; a value without a closing quote runs to the end of the text.
    QByteArray quoted() {
        QByteArray value;
        ++m_at;
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            if (m_text[m_at] == '\\' && m_at + 1 < m_text.size()) {
                ++m_at;
            }
            value += m_text[m_at++];
        }
        ++m_at;
        return value;
    }

    const QByteArray& m_text;
    qsizetype m_at = 0;
};

// A challenge without an algorithm means MD5. "MD5-sess" maps to the same hash as "MD5", since the
// session form changes only the secret in digestAnswer; an unknown name gives nullopt and the
// challenge is passed over.
std::optional<QCryptographicHash::Algorithm> digestAlgorithm(const QByteArray& name) {
    const QByteArray base = name.toLower().replace("-sess", "");
    if (base.isEmpty() || base == "md5") {
        return QCryptographicHash::Md5;
    }
    if (base == "sha-256") {
        return QCryptographicHash::Sha256;
    }
    return std::nullopt;
}

QByteArray quotedDav(const QByteArray& value) {
    QByteArray out = value;
    // Backslashes go first: the other way round, those added before quotes would be doubled.
    out.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + out + '"';
}

// Expects a challenge davAuthorization has accepted: a known algorithm, and a qop that is blank or
// offers "auth". Each hash is used as lower-case hex text inside the next one.
QByteArray digestAnswer(const DavChallenge& challenge, QCryptographicHash::Algorithm algorithm,
                        const QString& user, const QString& password, const QByteArray& method,
                        const QByteArray& target, const QByteArray& cnonce) {
    const auto hash = [algorithm](const QByteArray& text) {
        return QCryptographicHash::hash(text, algorithm).toHex();
    };
    const QByteArray realm = challenge.params.value("realm");
    const QByteArray nonce = challenge.params.value("nonce");
    const QByteArray algorithmName = challenge.params.value("algorithm");
    const bool session = algorithmName.toLower().endsWith("-sess");
    QByteArray secret = hash(user.toUtf8() + ':' + realm + ':' + password.toUtf8());
    if (session) {
        secret = hash(secret + ':' + nonce + ':' + cnonce);
    }
    const QByteArray request = hash(method + ':' + target);
    bool qopAuth = false;
    // The server may offer a list: "auth-int, auth" splits into two entries and the second one
    // matches.
    for (const QByteArray& qop : challenge.params.value("qop").split(',')) {
        qopAuth = qopAuth || qop.trimmed().toLower() == "auth";
    }
    const QByteArray count = "00000001";
    const QByteArray response =
        qopAuth ? hash(secret + ':' + nonce + ':' + count + ':' + cnonce + ":auth:" + request)
                : hash(secret + ':' + nonce + ':' + request);
    QByteArray out = "Digest username=" + quotedDav(user.toUtf8()) + ", realm=" + quotedDav(realm) +
                     ", nonce=" + quotedDav(nonce) + ", uri=" + quotedDav(target) +
                     ", response=" + quotedDav(response);
    if (!algorithmName.isEmpty()) {
        out += ", algorithm=" + algorithmName;
    }
    if (qopAuth) {
        out += ", qop=auth, nc=" + count + ", cnonce=" + quotedDav(cnonce);
    }
    // Sent back whenever the server gave one, even an empty one.
    if (challenge.params.contains("opaque")) {
        out += ", opaque=" + quotedDav(challenge.params.value("opaque"));
    }
    return out;
}

} // namespace

QList<DavChallenge> parseDavChallenges(const QList<QByteArray>& headerValues) {
    QList<DavChallenge> out;
    for (const QByteArray& value : headerValues) {
        out += DavChallengeReader(value).read();
    }
    return out;
}

QByteArray davAuthorization(const QList<DavChallenge>& challenges, const QString& user,
                            const QString& password, const QByteArray& method,
                            const QByteArray& target, const QByteArray& cnonce) {
    for (const DavChallenge& challenge : challenges) {
        if (challenge.scheme != "digest" || !challenge.params.contains("nonce")) {
            continue;
        }
        const QByteArray qop = challenge.params.value("qop");
        // A missing qop counts as spoken and selects the shorter response. With "auth-int" alone
        // the challenge is skipped, and a Basic challenge beside it is answered instead.
        bool qopSpoken = qop.trimmed().isEmpty();
        for (const QByteArray& offered : qop.split(',')) {
            qopSpoken = qopSpoken || offered.trimmed().toLower() == "auth";
        }
        if (const auto algorithm = digestAlgorithm(challenge.params.value("algorithm"));
            algorithm && qopSpoken) {
            return digestAnswer(challenge, *algorithm, user, password, method, target, cnonce);
        }
    }
    for (const DavChallenge& challenge : challenges) {
        if (challenge.scheme == "basic") {
            return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
        }
    }
    return {};
}

} // namespace app
