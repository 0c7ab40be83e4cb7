/*
 * Answers two questions from Linux's /proc: whether this process holds the client end of a local
 * TCP connection, and which effective user a process runs as. For the first, the kernel's TCP
 * tables give the inodes of sockets with the wanted pair of ports, and the links in /proc/self/fd
 * name the inodes this process has open; one inode in both settles it. What cannot be read counts
 * as no match.
 */
#include "platform/socket_owner.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>

namespace app::platform {

namespace {

// Inodes of sockets whose local end is clientPort and remote end serverPort.
QSet<QString> connectionInodes(const QString& table, quint16 clientPort, quint16 serverPort) {
    QSet<QString> inodes;
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly)) {
        return inodes;
    }
    const auto lines = file.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto fields = lines[i].simplified().split(' ');
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
        if (fields.size() < 10) {
            continue;
        }
        bool okLocal = false;
        bool okRemote = false;
        // The port is the hexadecimal number after the last colon: "0100007F:1F90" gives 1F90,
        // which is 8080.
        const auto local = fields[1].mid(fields[1].lastIndexOf(':') + 1).toUInt(&okLocal, 16);
        const auto remote = fields[2].mid(fields[2].lastIndexOf(':') + 1).toUInt(&okRemote, 16);
        // Inode 0 marks an entry without a socket of any process, such as one in TIME_WAIT.
        if (okLocal && okRemote && local == clientPort && remote == serverPort &&
            fields[9] != "0") {
            inodes.insert(QString::fromLatin1(fields[9]));
        }
    }
    return inodes;
}

} // namespace

bool isLoopbackConnectionOfThisProcess(quint16 clientPort, quint16 serverPort) {
    QSet<QString> inodes =
        connectionInodes(QStringLiteral("/proc/net/tcp"), clientPort, serverPort);
    // IPv4 connections made through an IPv6 socket are listed in the second table.
    inodes.unite(connectionInodes(QStringLiteral("/proc/net/tcp6"), clientPort, serverPort));
    if (inodes.isEmpty()) {
        return false;
    }
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Links to sockets lead to no real file, so QDir lists them under System.
    for (const QString& name : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char buffer[64] = {};
        const QByteArray path = QFile::encodeName(fds.filePath(name));
        // A descriptor closed since the listing gives -1 and so an empty link, which the prefix
        // test skips.
        const ssize_t size = ::readlink(path.constData(), buffer, sizeof(buffer) - 1);
        const QByteArray link(buffer, size > 0 ? size : 0);
        if (!link.startsWith("socket:[") || !link.endsWith(']')) {
            continue;
        }
        // "socket:[12345]" loses its first eight characters and the bracket, leaving "12345".
        const QString inode = QString::fromLatin1(link.mid(8).chopped(1));
        if (inodes.contains(inode)) {
            return true;
        }
    }
    return false;
}

std::optional<uint> processUser(qint64 pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // "Uid:" real, effective, saved and file-system ids.
    for (const QByteArray& line : status.read(64 * 1024).split('\n')) {
        if (line.startsWith("Uid:")) {
            const auto ids = line.mid(4).simplified().split(' ');
            bool ok = false;
            // The second number is the effective id: "1000 0 0 0" gives 0. With fewer than two
            // numbers ok stays false and the result is none.
            const uint effective = ids.size() >= 2 ? ids[1].toUInt(&ok) : 0;
            return ok ? std::optional<uint>(effective) : std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace app::platform
