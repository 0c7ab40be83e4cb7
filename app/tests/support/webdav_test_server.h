/*
 * Accepts HTTP requests on a loopback port and answers them from containers in memory. Bytes are
 * gathered in a buffer for each socket; once a head and its body are complete, serve() cuts them
 * off and hands them to answer(), which records the request, checks the login and picks the
 * status. Paths are compared in one form, percent-decoded and without trailing slashes. The work
 * runs in socket signals, so an event loop has to run in the server's thread while the client
 * waits.
 */
#pragma once

// A small WebDAV server on 127.0.0.1 for the client's tests: OPTIONS, PROPFIND, MKCOL, PUT and
// GET over an in-memory tree, HTTP basic login. Like common servers it answers OPTIONS without
// looking at the login. It keeps what it was asked ("METHOD /path") and, with silent set, takes
// connections and never answers.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace app::test {

class WebDavTestServer : public QObject {
public:
    WebDavTestServer(QString user, QString password)
        : m_user(std::move(user))
        , m_password(std::move(password)) {
        // The root exists from the start as the empty string, the form normal() gives "/"; without
        // it a first MKCOL of "/dav" would get 409.
        m_collections.insert(QString());
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, this,
                                 [this, socket] { serve(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    // The server's address with a path of its own below the root ("/dav" for "/dav").
    QString address(const QString& path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // The stored file at the decoded path ("/Brand/backup.zip"), if any.
    std::optional<QByteArray> file(const QString& path) const {
        const auto it = m_files.find(normal(path));
        return it == m_files.end() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    bool hasCollection(const QString& path) const { return m_collections.contains(normal(path)); }
    void putFile(const QString& path, const QByteArray& bytes) { m_files[normal(path)] = bytes; }

    QStringList requests;
    int connections = 0;
    bool silent = false;
    QStringList authorizations; // the Authorization header of each request, "" when none

private:
    // "/dav/" and "/dav" both become "/dav", and "/" becomes empty, so a collection is found with
    // or without the closing slash.
    static QString normal(QString path) {
        while (path.endsWith(QLatin1Char('/'))) {
            path.chop(1);
        }
        return path;
    }
    // For "/dav/a.zip" this is "/dav", for "/dav" the empty root.
    static QString parent(const QString& path) { return path.left(path.lastIndexOf('/')); }

    void serve(QTcpSocket* socket) {
        if (silent) {
            // Takes the bytes off the socket and drops them: the connection has been counted, but
            // the request is not recorded.
            socket->readAll();
            return;
        }
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // A read may bring part of a request or several at once: the loop answers each complete
        // one and leaves the rest in the buffer for the next readyRead.
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            QMap<QByteArray, QByteArray> headers;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0) {
                    // Header names ignore case, hence the lower-case key; trimming also removes
                    // the carriage return that splitting at the newline leaves behind.
                    headers[lines[i].left(colon).trimmed().toLower()] =
                        lines[i].mid(colon + 1).trimmed();
                }
            }
            const qsizetype length = headers.value("content-length", "0").toLongLong();
            // The 4 bytes are the separator: with the head ending at 100 and a length of 50, the
            // request is complete at 154 bytes.
            if (buffer.size() < end + 4 + length) {
                return;
            }
            const QByteArray body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            answer(socket, first.value(0), first.value(1), headers, body);
        }
    }

    void answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& target,
                const QMap<QByteArray, QByteArray>& headers, const QByteArray& body) {
        const QString path = normal(QUrl::fromPercentEncoding(target));
        // Recorded before the login check, so refused requests show up too, and with a trailing
        // slash as sent, though path has lost it. Both lists grow together, so an index means the
        // same request in each.
        requests << QString::fromLatin1(method) + QLatin1Char(' ') +
                        QUrl::fromPercentEncoding(target);
        authorizations << QString::fromLatin1(headers.value("authorization"));
        const QByteArray expected =
            "Basic " + (m_user + QLatin1Char(':') + m_password).toUtf8().toBase64();
        if (method == "OPTIONS") {
            return reply(socket, 200, "OK", {},
                         "DAV: 1, 2\r\nAllow: OPTIONS, PROPFIND, GET, PUT, MKCOL\r\n");
        }
        if (headers.value("authorization") != expected) {
            return reply(socket, 401, "Unauthorized", {},
                         "WWW-Authenticate: Basic realm=\"test\"\r\n");
        }
        if (method == "PROPFIND") {
            if (!m_collections.contains(path) && !m_files.contains(path)) {
                return reply(socket, 404, "Not Found");
            }
            // Describes the asked path alone, without children, and repeats the target still
            // percent-encoded as it came.
            return reply(socket, 207, "Multi-Status",
                         "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response>"
                         "<D:href>" +
                             target + "</D:href></D:response></D:multistatus>",
                         "Content-Type: text/xml\r\n");
        }
        if (method == "MKCOL") {
            if (m_collections.contains(path) || m_files.contains(path)) {
                return reply(socket, 405, "Method Not Allowed");
            }
            if (!m_collections.contains(parent(path))) {
                return reply(socket, 409, "Conflict");
            }
            m_collections.insert(path);
            return reply(socket, 201, "Created");
        }
        if (method == "PUT") {
            // The root counts as its own parent, so a PUT to "/" passes the first condition and is
            // refused by the second.
            if (!m_collections.contains(parent(path)) || m_collections.contains(path)) {
                return reply(socket, 409, "Conflict");
            }
            const bool existed = m_files.contains(path);
            m_files[path] = body;
            return existed ? reply(socket, 204, "No Content") : reply(socket, 201, "Created");
        }
        if (method == "GET") {
            const auto it = m_files.find(path);
            if (it == m_files.end()) {
                return reply(socket, 404, "Not Found", "not found");
            }
            return reply(socket, 200, "OK", *it);
        }
        reply(socket, 405, "Method Not Allowed");
    }

    static void reply(QTcpSocket* socket, int status, const char* reason,
                      const QByteArray& body = {}, const QByteArray& extraHeaders = {}) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        // Sent for an empty body too: the connection stays open, so its closing cannot mark the
        // end of the answer.
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        // Each extra header has to bring its own line end, because the blank line that ends the
        // head follows at once.
        head += extraHeaders;
        head += "\r\n";
        socket->write(head + body);
    }

    QTcpServer m_server;
    QString m_user;
    QString m_password;
    QMap<QString, QByteArray> m_files;
    QSet<QString> m_collections;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace app::test
