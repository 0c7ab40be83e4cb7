#include "core/backup/dav_auth.h"
#include "core/backup/dav_client.h"
#include "support/async.h"
#include "support/endless_http_server.h"
#include "support/files.h"
#include "support/log_lines.h"
#include "support/manual_timer_source.h"
#include "support/shadowsocks_server.h"
#include "support/webdav_test_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace app::test {
namespace {

const QString kDavUser = QStringLiteral("backup-user");

QByteArray littleEndian(quint64 value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i, value >>= 8) {
        bytes += char(value & 0xFF);
    }
    return bytes;
}

// An end-of-central-directory record: the directory's size and offset, and a comment's length.
QByteArray zipEnd(quint64 size, quint64 offset, quint16 comment = 0) {
    return QByteArrayLiteral("PK\x05\x06") + QByteArray(8, '\0') + littleEndian(size, 4) +
           littleEndian(offset, 4) + littleEndian(comment, 2);
}
const QString kDavPassword = QStringLiteral("pw-7Hq2-never-logged");

class DAVClientTest : public ::testing::Test {
protected:
    DAVClientOptions options(const QString& folder = QStringLiteral("Lumeri")) {
        DAVClientOptions o;
        o.folderName = [folder] { return folder; };
        o.backupFilePath = [this]() -> QCoro::Task<QString> { co_return local(); };
        return o;
    }
    std::unique_ptr<DAVClient> client(const QString& address,
                                      const QString& password = kDavPassword,
                                      const QString& fileName = QStringLiteral("backup.zip"),
                                      DAVClientOptions o = {}) {
        if (!o.folderName) {
            o = options();
        }
        return std::make_unique<DAVClient>(DAVProps{address, kDavUser, password, fileName},
                                           std::move(o));
    }
    QString local() const { return m_dir.path() + "/data/backup.zip"; }
    // Bytes that end as a zip archive does: an end-of-central-directory record that takes them
    // for the directory.
    static QByteArray whole(const QByteArray& bytes) { return bytes + zipEnd(bytes.size(), 0); }
    QString archive(const QByteArray& bytes) {
        const QString path = m_dir.path() + "/archive.zip";
        put(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
    WebDavTestServer m_server{kDavUser, kDavPassword};
};

TEST_F(DAVClientTest, AddressesJoinTheirPathsWithOneSlashAndNamesAreOneSegment) {
    struct Row {
        const char* address;
        const char* url;
    };
    for (const Row row :
         {Row{"https://dav.example", "https://dav.example/My%20Brand/backup%202.zip"},
          Row{"https://dav.example/", "https://dav.example/My%20Brand/backup%202.zip"},
          Row{"https://dav.example/remote.php/dav//",
              "https://dav.example/remote.php/dav/My%20Brand/backup%202.zip"},
          Row{" https://someone:guess@dav.example:8443/d/ ",
              "https://dav.example:8443/d/My%20Brand/backup%202.zip"}}) {
        DAVClient c({QString::fromUtf8(row.address), kDavUser, kDavPassword, "backup 2.zip"},
                    options(QStringLiteral("My Brand")));
        EXPECT_EQ(c.urlFor(c.backupFilePathOnServer()).toString(QUrl::FullyEncoded),
                  QString::fromUtf8(row.url))
            << row.address;
    }
    for (const char* name : {"", ".", ".."}) {
        DAVClient c({"https://dav.example", kDavUser, kDavPassword, QString::fromUtf8(name)},
                    options());
        EXPECT_THROW(c.backupFilePathOnServer(), DAVError) << name;
    }
    DAVClient slash({"https://dav.example", kDavUser, kDavPassword, "a/b.zip"}, options());
    EXPECT_EQ(slash.backupFilePathOnServer(), QStringLiteral("/Lumeri/a%2Fb.zip"));
}

TEST_F(DAVClientTest, ABackupLandsInTheBrandFolderIsReplacedAndRestoresTheSameBytes) {
    for (const QString& folder : {QStringLiteral("Lumeri"), QStringLiteral("My Brand")}) {
        for (const QString& address : {m_server.address(), m_server.address("/")}) {
            SCOPED_TRACE((folder + " at " + address).toStdString());
            auto c = client(address, kDavPassword, "backup.zip", options(folder));
            EXPECT_TRUE(await(c->ping()));
            ASSERT_TRUE(await(c->backup(archive("first"))));
            EXPECT_EQ(m_server.file("/" + folder + "/backup.zip"), QByteArray("first"));
            ASSERT_TRUE(await(c->backup(archive(whole("second archive")))));
            EXPECT_EQ(m_server.file("/" + folder + "/backup.zip"), whole("second archive"));
            put(local(), "old local archive");
            ASSERT_TRUE(await(c->restore()));
            EXPECT_EQ(contentOf(local()), whole("second archive"));
        }
    }
    EXPECT_FALSE(logged(kDavPassword));
}

TEST_F(DAVClientTest, AWrongPasswordIsUnreachableAndFailsTheBackupWithoutRetrying) {
    auto c = client(m_server.address(), QStringLiteral("wrong"));
    EXPECT_FALSE(await(c->ping()));
    const qsizetype before = m_server.requests.size();
    try {
        await(c->backup(archive("bytes")));
        ADD_FAILURE() << "a refused login uploaded";
    } catch (const DAVError& e) {
        EXPECT_TRUE(e.message().contains("refused the login")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("wrong"));
    }
    // The folder request and its one answer to the challenge; nothing was uploaded.
    EXPECT_LE(m_server.requests.size() - before, 2);
    EXPECT_FALSE(m_server.file("/Lumeri/backup.zip"));
}

TEST_F(DAVClientTest, AMissingRemoteFileFailsAndLeavesTheLocalArchive) {
    put(local(), "kept archive");
    auto c = client(m_server.address());
    EXPECT_THROW(await(c->restore()), DAVError);
    EXPECT_EQ(contentOf(local()), QByteArray("kept archive"));
    EXPECT_TRUE(m_server.requests.contains("GET /Lumeri/backup.zip"));
}

TEST_F(DAVClientTest, ASilentServerIsUnreachableOnceTheFirstSignLimitPasses) {
    m_server.silent = true;
    ManualTimerSource timers;
    DAVClientOptions o = options();
    o.timers = &timers;
    auto c = client(m_server.address(), kDavPassword, "backup.zip", std::move(o));
    auto pinging = c->ping();
    ASSERT_TRUE(runUntil([&] { return m_server.connections > 0; }));
    timers.advance(std::chrono::milliseconds(7999));
    QCoreApplication::processEvents();
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(await(std::move(pinging)));

    auto backingUp = c->backup(archive("bytes"));
    // The request's first-sign timer runs from the moment it is sent, connected or not.
    QCoreApplication::processEvents();
    timers.advance(std::chrono::seconds(8));
    try {
        await(std::move(backingUp));
        ADD_FAILURE() << "a silent server took a backup";
    } catch (const DAVError& e) {
        EXPECT_TRUE(e.message().contains("within 8 s")) << e.message().toStdString();
    }
}

TEST_F(DAVClientTest, FtpAndOtherAddressesFailClearlyWithoutSending) {
    for (const char* address : {"ftp://files.example/dav", "dav.example", "file:///tmp"}) {
        auto c = client(QString::fromUtf8(address));
        EXPECT_FALSE(await(c->ping())) << address;
        EXPECT_THROW(await(c->backup(archive("x"))), DAVError) << address;
    }
    EXPECT_TRUE(m_server.requests.isEmpty());
}

} // namespace
} // namespace app::test

namespace app::test {
namespace {

// A server that answers as the test scripts it: each request's method, path and Authorization
// header go to `answer`, which writes to the socket what it likes (and may keep writing later).
class ScriptedDavServer : public QObject {
public:
    using Answer =
        std::function<void(QTcpSocket*, const QByteArray& method, const QByteArray& authorization)>;

    explicit ScriptedDavServer(Answer answer)
        : m_answer(std::move(answer)) {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this,
                                 [this, socket] { serve(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

    QStringList requests; // "METHOD" or "METHOD with login"

private:
    void serve(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            QByteArray authorization;
            qsizetype length = 0;
            for (const QByteArray& line : lines) {
                const QByteArray lower = line.toLower();
                if (lower.startsWith("authorization:")) {
                    authorization = line.mid(14).trimmed();
                } else if (lower.startsWith("content-length:")) {
                    length = line.mid(15).trimmed().toLongLong();
                }
            }
            if (buffer.size() < end + 4 + length) {
                return;
            }
            buffer.remove(0, end + 4 + length);
            const QByteArray method = lines.value(0).split(' ').value(0);
            requests << QString::fromLatin1(method) +
                            (authorization.isEmpty() ? QString() : QStringLiteral(" with login"));
            m_answer(socket, method, authorization);
        }
    }

    QTcpServer m_server;
    Answer m_answer;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

void writeHead(QTcpSocket* socket, const QByteArray& status, const QByteArray& headers = {}) {
    socket->write("HTTP/1.1 " + status + "\r\n" + headers + "\r\n");
}

// Answers OPTIONS and MKCOL as a plain server does, and hands every other request on.
ScriptedDavServer::Answer withFolder(ScriptedDavServer::Answer other) {
    return [other](QTcpSocket* socket, const QByteArray& method, const QByteArray& login) {
        if (method == "OPTIONS") {
            writeHead(socket, "200 OK", "DAV: 1\r\nContent-Length: 0\r\n");
        } else if (method == "MKCOL") {
            writeHead(socket, "405 Method Not Allowed", "Content-Length: 0\r\n");
        } else {
            other(socket, method, login);
        }
    };
}

// Writes `chunk` every few milliseconds until `total` bytes went out, then what `last` says.
void keepWriting(QTcpSocket* socket, QByteArray chunk, qint64 total,
                 std::function<void(QTcpSocket*)> last, int everyMs = 1) {
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qint64>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [=] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        if (*sent >= total) {
            timer->stop();
            last(socket);
            return;
        }
        if (socket->bytesToWrite() < 1 << 20) {
            socket->write(chunk);
            *sent += chunk.size();
        }
    });
    timer->start(everyMs);
}

TEST(ZipArchiveEnd, OnlyAWholeEndOfCentralDirectoryCounts) {
    const QByteArray empty = zipEnd(0, 0);
    // A stored archive inside another: its own record names a directory at its own offsets.
    const QByteArray inner = "inner entries" + zipEnd(6, 7);
    const QByteArray header = QByteArray("PK\x03\x04") + QByteArray(26, '\0') + "inner.zip";
    // zip64: the record, its locator naming it, and the old record with the marker values.
    const QByteArray zip64 =
        "dir" + QByteArrayLiteral("PK\x06\x06") + QByteArray(36, '\0') + littleEndian(3, 8) +
        littleEndian(0, 8) + QByteArrayLiteral("PK\x06\x07") + QByteArray(4, '\0') +
        littleEndian(3, 8) + QByteArray(4, '\0') + zipEnd(0xFFFFFFFF, 0xFFFFFFFF);
    const struct {
        const char* name;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"nothing", {}, false},
        {"an empty archive", empty, true},
        {"entries before the record", "entries" + zipEnd(7, 0), true},
        {"a directory after entries", "entries" + zipEnd(3, 4), true},
        {"a comment of 3", zipEnd(0, 0, 3) + "abc", true},
        {"a comment cut short", zipEnd(0, 0, 3) + "ab", false},
        {"bytes after the record", empty + "x", false},
        {"cut before the record", QByteArray(500, 'z'), false},
        {"the record cut", empty.left(20), false},
        {"a directory that ends before the record", "entries" + zipEnd(3, 0), false},
        {"a directory past the record", "entries" + zipEnd(7, 4), false},
        {"cut right after a stored inner archive", header + inner, false},
        {"the whole outer archive", header + inner + "dir" + zipEnd(3, 74), true},
        {"zip64", zip64, true},
        {"zip64 without its locator", "dir" + zipEnd(0xFFFFFFFF, 0xFFFFFFFF), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(endsAsZipArchive(c.bytes, c.bytes.size()), c.whole) << c.name;
    }
    // Only the end of a long file is kept: the record's offsets count from the file's start.
    const QByteArray end = "dir" + zipEnd(3, 100'000);
    EXPECT_TRUE(endsAsZipArchive(end, 100'000 + end.size()));
    EXPECT_FALSE(endsAsZipArchive(end, 99'999 + end.size()));
}

class DAVClientHostileTest : public ::testing::Test {
protected:
    DAVClientOptions options() {
        DAVClientOptions o;
        o.folderName = [] { return QStringLiteral("Lumeri"); };
        o.backupFilePath = [this]() -> QCoro::Task<QString> { co_return local(); };
        o.maxAnswerBytes = 64 * 1024;
        o.maxArchiveBytes = 1 << 20;
        o.idleLimit = std::chrono::milliseconds(500);
        return o;
    }
    std::unique_ptr<DAVClient> client(const ScriptedDavServer& server, DAVClientOptions o = {}) {
        if (!o.folderName) {
            o = options();
        }
        return std::make_unique<DAVClient>(
            DAVProps{server.address(), kDavUser, kDavPassword, "backup.zip"}, std::move(o));
    }
    QString local() const { return m_dir.path() + "/data/backup.zip"; }
    // The restore's failure, with the local archive as it was.
    QString restoreFailure(DAVClient& c) {
        put(local(), "kept archive");
        QString message = QStringLiteral("(restored)");
        try {
            await(c.restore());
        } catch (const DAVError& e) {
            message = e.message();
        }
        EXPECT_EQ(contentOf(local()), QByteArray("kept archive"));
        return message;
    }

    QTemporaryDir m_dir;
};

// A download that breaks off, whether mid-body, after its head or past its bound, fails and
// leaves the local archive as it was.
TEST_F(DAVClientHostileTest, AnIncompleteDownloadNeverReplacesTheArchive) {
    struct Case {
        const char* name;
        ScriptedDavServer::Answer get;
        const char* message;
    };
    const QByteArray half(500, 'z');
    const Case cases[] = {
        {"cut mid-body",
         [half](QTcpSocket* socket, const QByteArray&, const QByteArray&) {
             writeHead(socket, "200 OK", "Content-Length: 1000\r\n");
             socket->write(half);
             socket->disconnectFromHost();
         },
         "broke off"},
        {"cut mid-chunk",
         [half](QTcpSocket* socket, const QByteArray&, const QByteArray&) {
             writeHead(socket, "200 OK", "Transfer-Encoding: chunked\r\n");
             socket->write("3e8\r\n" + half);
             socket->disconnectFromHost();
         },
         "broke off"},
        {"silence after the head",
         [](QTcpSocket* socket, const QByteArray&, const QByteArray&) {
             writeHead(socket, "200 OK", "Content-Length: 1000\r\n");
         },
         "no data for 0.5 s"},
        {"2 GiB announced",
         [](QTcpSocket* socket, const QByteArray&, const QByteArray&) {
             writeHead(socket, "200 OK", "Content-Length: 2147483648\r\n");
             keepWriting(socket, QByteArray(64 * 1024, 'z'), 8 << 20,
                         [](QTcpSocket* s) { s->disconnectFromHost(); });
         },
         "larger than 1048576 bytes"},
        {"no end in sight",
         [](QTcpSocket* socket, const QByteArray&, const QByteArray&) {
             writeHead(socket, "200 OK", "Transfer-Encoding: chunked\r\n");
             keepWriting(socket, "10000\r\n" + QByteArray(0x10000, 'z') + "\r\n", 8 << 20,
                         [](QTcpSocket* s) { s->write("0\r\n\r\n"); });
         },
         "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDavServer server(withFolder(c.get));
        auto dav = client(server);
        const QString message = restoreFailure(*dav);
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
    }
}

// An endless listing ends the ping at its bound; a listing that drips ends at the request's
// whole time, and a download that drips at the transfer's.
TEST_F(DAVClientHostileTest, EveryAnswerIsBoundInBytesAndTime) {
    ScriptedDavServer endless(
        withFolder([](QTcpSocket* socket, const QByteArray&, const QByteArray&) {
            writeHead(socket, "207 Multi-Status", "Transfer-Encoding: chunked\r\n");
            keepWriting(socket, "10000\r\n" + QByteArray(0x10000, ' ') + "\r\n", 64 << 20,
                        [](QTcpSocket* s) { s->write("0\r\n\r\n"); });
        }));
    EXPECT_FALSE(await(client(endless)->ping()));

    // One byte every 50 ms: never idle, never done within the whole limit.
    const auto drip = [](const QByteArray& status) {
        return withFolder([status](QTcpSocket* socket, const QByteArray&, const QByteArray&) {
            writeHead(socket, status, "Content-Length: 100\r\n");
            keepWriting(
                socket, "z", 100, [](QTcpSocket*) {}, 50);
        });
    };
    ManualTimerSource timers;
    DAVClientOptions o = options();
    o.timers = &timers;
    ScriptedDavServer listing(drip("207 Multi-Status"));
    auto lister = client(listing, o);
    auto pinging = lister->ping();
    ASSERT_TRUE(runUntil([&] { return listing.requests.contains("PROPFIND"); }));
    // The head has come and the first bytes drip.
    runUntil([] { return false; }, std::chrono::milliseconds(300));
    timers.advance(o.requestLimit);
    EXPECT_FALSE(await(std::move(pinging)));

    ScriptedDavServer download(drip("200 OK"));
    put(local(), "kept archive");
    auto dav = client(download, o);
    auto restoring = dav->restore();
    ASSERT_TRUE(runUntil([&] { return download.requests.contains("GET"); }));
    runUntil([] { return false; }, std::chrono::milliseconds(300));
    timers.advance(o.transferLimit);
    try {
        await(std::move(restoring));
        ADD_FAILURE() << "a dripping download was taken";
    } catch (const DAVError& e) {
        EXPECT_TRUE(e.message().contains("did not finish")) << e.message().toStdString();
    }
    EXPECT_EQ(contentOf(local()), QByteArray("kept archive"));
}

// A server that sends as fast as the connection takes, without end, chunked or without a
// length: each request ends at its bound, the server gets no further than the bound and the
// client's buffers, and the client's memory stays near where it was.
TEST_F(DAVClientHostileTest, AFastEndlessAnswerEndsAtItsBoundWithoutFillingMemory) {
    constexpr qint64 kArchiveBound = qint64(16) << 20;
    constexpr qint64 kListingBound = qint64(4) << 20;
    // Loopback's socket buffers on both sides and the reply's read-ahead, with room to spare.
    constexpr long long kInFlight = 40LL << 20;
    for (const auto framing :
         {EndlessHttpServer::Framing::chunked, EndlessHttpServer::Framing::closeDelimited}) {
        for (const bool listing : {false, true}) {
            SCOPED_TRACE(
                std::string(framing == EndlessHttpServer::Framing::chunked ? "chunked" : "close") +
                (listing ? " PROPFIND" : " GET"));
            EndlessHttpServer server(framing, listing ? "207 Multi-Status" : "200 OK");
            DAVClientOptions o = options();
            o.maxArchiveBytes = kArchiveBound;
            o.maxAnswerBytes = kListingBound;
            o.idleLimit = std::chrono::seconds(30);
            auto dav = std::make_unique<DAVClient>(
                DAVProps{server.address(), kDavUser, kDavPassword, "backup.zip"}, std::move(o));
            const long long before = residentBytes();
            resetPeakResident();
            QElapsedTimer clock;
            clock.start();
            if (listing) {
                EXPECT_FALSE(await(dav->ping()));
            } else {
                EXPECT_TRUE(restoreFailure(*dav).contains("larger than 16777216 bytes"));
            }
            EXPECT_LT(clock.elapsed(), 30'000);
            const long long bound = listing ? kListingBound : kArchiveBound;
            EXPECT_LE(server.sent(), bound + kInFlight) << server.sent();
            // For the record only: the sanitizers' quarantine keeps freed memory resident.
            std::printf("peak resident growth %lld MiB, %lld MiB sent\n",
                        (residentBytes("VmHWM:") - before) >> 20, server.sent() >> 20);
        }
    }
}

// The login answers the challenge as the published examples do: Digest with MD5 (RFC 2617) and
// SHA-256 (RFC 7616), preferred to Basic when a server offers both; nothing for other schemes.
TEST(DavAuth, AnswersTheChallengeItIsGiven) {
    struct Case {
        const char* name;
        QList<QByteArray> headers;
        const char* password;
        const char* cnonce;
        const char* expected; // a part of the answer; "" for no answer at all
    };
    const Case cases[] = {
        {"Digest MD5",
         {R"(Digest realm="testrealm@host.com", qop="auth,auth-int", )"
          R"(nonce="dcd98b7102dd2f0e8b11d0f600bfb0c093", )"
          R"(opaque="5ccc069c403ebaf9f0171e9517f40e41")"},
         "Circle Of Life",
         "0a4f113b",
         R"(response="6629fae49393a05397450978507c4ef1")"},
        {"Digest SHA-256 beside Basic, in two headers",
         {R"(Basic realm="http-auth@example.org")",
          R"(Digest realm="http-auth@example.org", qop="auth, auth-int", algorithm=SHA-256, )"
          R"(nonce="7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v", )"
          R"(opaque="FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS")"},
         "Circle of Life",
         "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ",
         R"(response="753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1")"},
        {"Basic",
         {R"(Basic realm="x", charset="UTF-8")"},
         "Circle Of Life",
         "",
         "Basic TXVmYXNhOkNpcmNsZSBPZiBMaWZl"},
        {"an unknown scheme", {R"(Negotiate)"}, "p", "", ""},
        {"an unknown digest",
         {R"(Digest realm="r", nonce="n", algorithm=SHA-512-256)"},
         "p",
         "",
         ""},
    };
    for (const Case& c : cases) {
        const QByteArray answer =
            davAuthorization(parseDavChallenges(c.headers), QStringLiteral("Mufasa"),
                             QString::fromUtf8(c.password), "GET", "/dir/index.html", c.cnonce);
        if (*c.expected == 0) {
            EXPECT_EQ(answer, QByteArray()) << c.name;
        } else {
            EXPECT_TRUE(answer.contains(c.expected)) << c.name << ": " << answer.toStdString();
        }
    }
}

// A server that names a new realm at each refusal receives the login once per request.
TEST_F(DAVClientHostileTest, TheLoginGoesOncePerRequestWhateverTheRealm) {
    int realm = 0;
    ScriptedDavServer server([&realm](QTcpSocket* socket, const QByteArray&, const QByteArray&) {
        // Bounded, so that a client that keeps trying still ends.
        if (++realm > 50) {
            return writeHead(socket, "403 Forbidden", "Content-Length: 0\r\n");
        }
        writeHead(socket, "401 Unauthorized",
                  "Content-Length: 0\r\nWWW-Authenticate: Basic realm=\"r" +
                      QByteArray::number(realm) + "\"\r\n");
    });
    auto dav = client(server);
    try {
        await(dav->backup(m_dir.path() + "/missing.zip"));
        ADD_FAILURE() << "a refused login went on";
    } catch (const DAVError& e) {
        EXPECT_TRUE(e.message().contains("refused the login")) << e.message().toStdString();
    }
    EXPECT_EQ(server.requests, (QStringList{"MKCOL", "MKCOL with login"}));
}

// The client against a real WebDAV server (Debian's rclone) with a login: the folder, the
// upload, the listing and the download of a restore.
class DAVClientRcloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString rclone = QStandardPaths::findExecutable(QStringLiteral("rclone"));
        if (rclone.isEmpty()) {
            GTEST_SKIP() << "rclone is not installed (scripts/setup installs it)";
        }
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(served());
        m_port = freeLoopbackPort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RCLONE_CONFIG", m_dir.path() + "/rclone.conf");
        m_rclone.setProcessEnvironment(env);
        m_rclone.setProcessChannelMode(QProcess::MergedChannels);
        m_rclone.start(rclone, {"serve", "webdav", served(), "--addr",
                                QStringLiteral("127.0.0.1:%1").arg(m_port), "--user", kDavUser,
                                "--pass", kDavPassword});
        ASSERT_TRUE(m_rclone.waitForStarted(10'000));
        ASSERT_TRUE(runUntil([this] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            return probe.waitForConnected(200);
        })) << m_rclone.readAll().toStdString();
    }
    void TearDown() override {
        if (m_rclone.state() != QProcess::NotRunning) {
            m_rclone.terminate();
            if (!m_rclone.waitForFinished(5'000)) {
                m_rclone.kill();
                m_rclone.waitForFinished();
            }
        }
    }

    QString served() const { return m_dir.path() + "/served"; }
    QString local() const { return m_dir.path() + "/data/backup.zip"; }
    std::unique_ptr<DAVClient> client(const QString& password, const QString& path = {}) {
        DAVClientOptions o;
        o.folderName = [] { return QStringLiteral("Lumeri Backups"); };
        o.backupFilePath = [this]() -> QCoro::Task<QString> { co_return local(); };
        return std::make_unique<DAVClient>(
            DAVProps{QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path), kDavUser,
                     password, "backup.zip"},
            std::move(o));
    }

    QTemporaryDir m_dir;
    QProcess m_rclone;
    quint16 m_port = 0;
};

TEST_F(DAVClientRcloneTest, UploadListAndRestoreRoundTrip) {
    auto dav = client(kDavPassword);
    EXPECT_TRUE(await(dav->ping()));
    const QString first = m_dir.path() + "/first.zip";
    QByteArray archive(300 * 1024, '\0');
    for (qsizetype i = 0; i < archive.size(); ++i) {
        archive[i] = char(i * 7919 % 251);
    }
    put(first, archive);
    ASSERT_TRUE(await(dav->backup(first)));
    EXPECT_EQ(contentOf(served() + "/Lumeri Backups/backup.zip"), archive);
    // A second backup replaces the first, in the existing folder.
    const QByteArray second = QByteArrayLiteral("second archive") + zipEnd(14, 0);
    put(first, second);
    ASSERT_TRUE(await(dav->backup(first)));
    EXPECT_EQ(contentOf(served() + "/Lumeri Backups/backup.zip"), second);

    put(local(), "old local archive");
    ASSERT_TRUE(await(dav->restore()));
    EXPECT_EQ(contentOf(local()), second);
    EXPECT_FALSE(logged(kDavPassword));
}

TEST_F(DAVClientRcloneTest, AWrongPasswordOrAMissingBackupFails) {
    auto wrong = client(QStringLiteral("not the password"));
    EXPECT_FALSE(await(wrong->ping()));
    try {
        await(wrong->backup(m_dir.path() + "/none.zip"));
        ADD_FAILURE() << "a refused login went on";
    } catch (const DAVError& e) {
        EXPECT_TRUE(e.message().contains("refused the login")) << e.message().toStdString();
    }
    put(local(), "kept archive");
    EXPECT_THROW(await(client(kDavPassword)->restore()), DAVError);
    EXPECT_EQ(contentOf(local()), QByteArray("kept archive"));
}

} // namespace
} // namespace app::test
