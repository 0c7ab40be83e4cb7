/*
 * Tests the Shadowsocks client from the inside out: header encoding and chunk sealing first, then
 * the tunnel through a running ss-server, and at last the one-shot CONNECT proxy that Qt's HTTP
 * client uses. The stream the client produces is checked by a separate decoder, either straight
 * from the cipher or as recorded by a relay in front of the server. The networked tests run on one
 * event loop, so they wait by spinning it until a condition holds. Each proxy takes a single
 * connection, which is why tests start a new one for each exchange.
 */
#include "hosted/transport/one_shot_connect_proxy.h"
#include "hosted/transport/shadowsocks_cipher.h"
#include "hosted/transport/shadowsocks_tunnel.h"
#include "hosted/transport/transport_errors.h"

#include "common/async/timer_source.h"
#include "support/async.h"
#include "support/local_https_server.h"
#include "support/shadowsocks_server.h"
#include "transport_test_support.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sodium.h>

#include <functional>
#include <memory>

namespace app {
namespace {

using namespace std::chrono_literals;

const QString kServerPassword = QStringLiteral("test-password-for-loopback");

using test::spinUntil;

// An independent reading of the client's wire stream (salt, then length/payload chunks), written
// against libsodium and OpenSSL's one-shot HKDF so that it shares no code with the tunnel.
struct WireReader {
    // Set this before calling read(): a 32-byte salt followed by whole chunks. Use a fresh reader
    // for each stream, since the results below are appended to.
    QByteArray wire;
    QList<int> chunkSizes;
    QByteArray plaintext;
    // Counts each attempt to open a sealed piece. A chunk takes two, one for its length and one
    // for its payload.
    int noncesUsed = 0;

    // Derives the keys from the password and the salt, then opens the pieces in order. It returns
    // false at the first one whose tag does not match, and what was opened before that stays in
    // the fields.
    bool read(const QByteArray& password) {
        QByteArray key;
        QByteArray block;
        // Each MD5 digest covers the previous digest followed by the password, and the first
        // covers the password alone. Two digests of 16 bytes make the 32-byte key.
        while (key.size() < 32) {
            unsigned char digest[16];
            unsigned int size = 0;
            const QByteArray input = block + password;
            EVP_Digest(input.constData(), input.size(), digest, &size, EVP_md5(), nullptr);
            block = QByteArray(reinterpret_cast<char*>(digest), 16);
            key += block;
        }
        key.truncate(32);
        unsigned char subkey[32];
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
        size_t length = 32;
        EVP_PKEY_derive_init(ctx);
        EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha1());
        EVP_PKEY_CTX_set1_hkdf_salt(ctx, reinterpret_cast<const unsigned char*>(wire.constData()),
                                    32);
        EVP_PKEY_CTX_set1_hkdf_key(ctx, reinterpret_cast<const unsigned char*>(key.constData()),
                                   32);
        // The info string counts 9 bytes, without its terminating zero. One byte more would give
        // another subkey.
        EVP_PKEY_CTX_add1_hkdf_info(ctx, reinterpret_cast<const unsigned char*>("ss-subkey"), 9);
        const bool derived = EVP_PKEY_derive(ctx, subkey, &length) == 1;
        EVP_PKEY_CTX_free(ctx);
        if (!derived) {
            return false;
        }
        // One counter serves the whole stream, lengths and payloads alike, so the pieces can only
        // be opened in the order they were sealed.
        unsigned char nonce[12] = {};
        // The size includes the 16-byte tag, so the plaintext is 16 bytes shorter.
        auto open = [&](qsizetype offset, qsizetype size, QByteArray& out) {
            out.resize(size - 16);
            unsigned long long written = 0;
            const int result = crypto_aead_chacha20poly1305_ietf_decrypt(
                reinterpret_cast<unsigned char*>(out.data()), &written, nullptr,
                reinterpret_cast<const unsigned char*>(wire.constData() + offset),
                static_cast<unsigned long long>(size), nullptr, 0, nonce, subkey);
            // The counter runs little-endian from byte 0.
            for (int i = 0; i < 12 && ++nonce[i] == 0; ++i) {
            }
            ++noncesUsed;
            return result == 0;
        };
        // Starts behind the salt, which is sent in the clear.
        qsizetype offset = 32;
        while (offset < wire.size()) {
            QByteArray lengthBytes;
            // 18 bytes are the 2-byte length and its tag.
            if (!open(offset, 18, lengthBytes)) {
                return false;
            }
            // The length is big-endian, unlike the nonce: 3F FF gives 16383. The casts keep a byte
            // of 0x80 or more from being extended with its sign.
            const int size = (uint8_t(lengthBytes[0]) << 8) | uint8_t(lengthBytes[1]);
            offset += 18;
            QByteArray payload;
            // The length counts plaintext only, so the tag is added here and again when the offset
            // moves on.
            if (!open(offset, size + 16, payload)) {
                return false;
            }
            offset += size + 16;
            chunkSizes.append(size);
            plaintext += payload;
        }
        return true;
    }
};

TEST(ShadowsocksCipherTest, DestinationHeaders) {
    struct Case {
        QString host;
        int port;
        QByteArray expected;
    };
    // A header is a type byte, the address and a big-endian port, where 443 is 01bb. Type 01 has 4
    // address bytes, 04 has 16, and 03 has a length byte before the name, here 10 in hex for 16
    // characters.
    const Case cases[] = {
        {"192.0.2.1", 443,
         QByteArray::fromHex("01c0000201"
                             "01bb")},
        {"2001:db8::1", 80,
         QByteArray::fromHex("04"
                             "20010db8000000000000000000000001"
                             "0050")},
        {"api.test.example", 443,
         QByteArray::fromHex("03"
                             "10") +
             "api.test.example" + QByteArray::fromHex("01bb")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shadowsocks::encodeDestination(c.host, c.port).toHex(), c.expected.toHex())
            << c.host.toStdString();
    }
    // The name's length has to fit into one byte and must not be zero, so the empty name and one
    // of 256 bytes are refused. The longest allowed name, 255 bytes, follows below.
    for (const QString& bad : {QString(), QString(256, QLatin1Char('a'))}) {
        try {
            shadowsocks::encodeDestination(bad, 443);
            ADD_FAILURE() << "accepted a name of " << bad.size() << " bytes";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "invalid destination");
        }
    }
    EXPECT_EQ(shadowsocks::encodeDestination(QString(255, QLatin1Char('a')), 1).size(),
              1 + 1 + 255 + 2);
}

TEST(ShadowsocksCipherTest, ChunksNoncesAndTheOpenerRoundTrip) {
    const QByteArray master = shadowsocks::evpBytesToKey(kServerPassword.toUtf8());
    const QByteArray salt = shadowsocks::randomSalt();
    shadowsocks::AeadCipher cipher(shadowsocks::deriveSubkey(master, salt));
    WireReader reader;
    reader.wire = salt;
    shadowsocks::sealChunks(cipher, shadowsocks::encodeDestination("192.0.2.1", 443), reader.wire);
    const QByteArray body(40000, 'x');
    shadowsocks::sealChunks(cipher, body, reader.wire);
    ASSERT_TRUE(reader.read(kServerPassword.toUtf8()));
    // The header for an IPv4 address has 1 + 4 + 2 = 7 bytes and gets its own chunk. The body is
    // cut at 16383: twice that is 32766, which leaves 7234 of the 40000.
    EXPECT_EQ(reader.chunkSizes, (QList<int>{7, 16383, 16383, 7234}));
    // Header chunk: nonces 0 and 1; the body: 2 to 7, so the counter now stands at 8.
    EXPECT_EQ(reader.noncesUsed, 8);
    EXPECT_EQ(cipher.nonce()[0], 8);

    // The opener takes the same stream in awkward pieces: a salt split at 20 bytes, a length
    // chunk split inside its tag, a payload split in the middle.
    shadowsocks::StreamOpener opener(master);
    QByteArray out;
    const QByteArray& wire = reader.wire;
    // 12 bytes of the salt are still missing, so no subkey can be derived.
    opener.feed(wire.left(20), out);
    EXPECT_FALSE(opener.hasSubkey());
    // 12 bytes complete the salt, and the other 10 are too few for the 18 of a sealed length.
    opener.feed(wire.mid(20, 12 + 10), out);
    EXPECT_TRUE(opener.hasSubkey());
    EXPECT_FALSE(opener.pendingLength());
    // The first 8 bytes complete the header's length. Its 7 + 16 bytes then end at offset 73 and
    // the body's first length at 91, so the piece stops at 5050 inside the first body chunk. By
    // then the header is out and 16383 is pending.
    opener.feed(wire.mid(42, 8 + 5000), out);
    EXPECT_EQ(opener.pendingLength(), std::optional<int>(16383));
    EXPECT_EQ(out.size(), 7);
    opener.feed(wire.mid(5050), out);
    EXPECT_EQ(out.mid(7), body);
}

TEST(ShadowsocksCipherTest, OpenerRefusesTamperedAndOversizedChunks) {
    const QByteArray master = shadowsocks::evpBytesToKey(kServerPassword.toUtf8());
    const QByteArray salt = shadowsocks::randomSalt();
    {
        shadowsocks::AeadCipher cipher(shadowsocks::deriveSubkey(master, salt));
        QByteArray wire = salt;
        shadowsocks::sealChunks(cipher, "first", wire);
        const qsizetype second = wire.size();
        shadowsocks::sealChunks(cipher, "second", wire);
        // Flips one bit in the last byte, which belongs to the tag of the second payload. Its
        // length still opens, so the refusal comes from the payload.
        wire[wire.size() - 1] = char(wire[wire.size() - 1] ^ 0x01);
        shadowsocks::StreamOpener opener(master);
        QByteArray out;
        EXPECT_THROW(opener.feed(wire, out), FormatError);
        // A chunk is given out as soon as its own tag is verified, so a later failure does not
        // take the first one back.
        EXPECT_EQ(out, "first");
        EXPECT_GT(second, 0);
    }
    // A length of 0x3FFF is accepted, 0x4000 is not.
    for (const int length : {0x3FFF, 0x4000}) {
        shadowsocks::AeadCipher cipher(shadowsocks::deriveSubkey(master, salt));
        QByteArray wire = salt;
        const char bytes[2] = {char(length >> 8), char(length & 0xFF)};
        // Seals a length with no payload behind it. The opener can therefore accept the length and
        // wait, which is visible as a pending length, or refuse it at once.
        cipher.seal(QByteArrayView(bytes, 2), wire);
        shadowsocks::StreamOpener opener(master);
        QByteArray out;
        if (length == 0x3FFF) {
            opener.feed(wire, out);
            EXPECT_EQ(opener.pendingLength(), std::optional<int>(0x3FFF));
        } else {
            EXPECT_THROW(opener.feed(wire, out), FormatError);
        }
    }
}

// A real ss-server between the tunnel and a local target.
class ShadowsocksPeerTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from this function only. A derived SetUp goes on running after it and has
    // to ask IsSkipped() itself.
    void SetUp() override {
        if (!test::ShadowsocksServer::available()) {
            GTEST_SKIP() << "ss-server is not installed (scripts/setup installs it)";
        }
        ASSERT_TRUE(m_server.start()) << m_server.output().toStdString();
    }

    test::ShadowsocksServer m_server{kServerPassword};
};

// A TCP relay that records what the client sends before passing it on.
class RecordingRelay : public QObject {
public:
    // Serves one client, as a second connection would replace both sockets. Bytes that arrive
    // before the outer socket has connected are held in its write buffer by Qt.
    explicit RecordingRelay(quint16 target) {
        m_listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_listener, &QTcpServer::newConnection, this, [this, target] {
            m_in = m_listener.nextPendingConnection();
            m_out = new QTcpSocket(this);
            m_out->connectToHost(QHostAddress::LocalHost, target);
            QObject::connect(m_in, &QTcpSocket::readyRead, this, [this] {
                const QByteArray data = m_in->readAll();
                recorded += data;
                m_out->write(data);
            });
            QObject::connect(m_out, &QTcpSocket::readyRead, this,
                             [this] { m_in->write(m_out->readAll()); });
            // When the server's side ends, the client's side is closed too, but disconnectFromHost
            // first sends what is still queued.
            QObject::connect(m_out, &QTcpSocket::disconnected, this,
                             [this] { m_in->disconnectFromHost(); });
        });
    }
    quint16 port() const { return m_listener.serverPort(); }
    // Begins with the salt and keeps the order of sending, so it can be given to WireReader as it
    // is.
    QByteArray recorded;

private:
    QTcpServer m_listener;
    QTcpSocket* m_in = nullptr;
    QTcpSocket* m_out = nullptr;
};

TEST_F(ShadowsocksPeerTest, TunnelCarriesBothWaysInChunksOfTheConstruction) {
    // The target echoes what it gets.
    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress::LocalHost, 0));
    QByteArray targetReceived;
    QObject::connect(&target, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = target.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&, socket] {
            const QByteArray data = socket->readAll();
            targetReceived += data;
            socket->write(data);
        });
    });
    // Sits between the tunnel and ss-server, so the test sees the encrypted bytes as they were
    // sent.
    RecordingRelay relay(m_server.port());

    // The downstream end that the tunnel writes into.
    QTcpServer downstreamListener;
    downstreamListener.listen(QHostAddress::LocalHost, 0);
    QTcpSocket downstreamReader;
    // The tunnel needs a connected socket to write into, so the test makes a loopback pair and
    // reads the far end.
    downstreamReader.connectToHost(QHostAddress::LocalHost, downstreamListener.serverPort());
    ASSERT_TRUE(spinUntil([&] { return downstreamListener.hasPendingConnections(); }));
    QTcpSocket* downstream = downstreamListener.nextPendingConnection();

    auto* upstream = new QTcpSocket;
    upstream->connectToHost(QHostAddress::LocalHost, relay.port());
    // The tunnel is given a socket that is already connected.
    ASSERT_TRUE(spinUntil([&] { return upstream->state() == QAbstractSocket::ConnectedState; }));
    auto tunnel = test::await(ShadowsocksTunnel::open(upstream, QStringLiteral("127.0.0.1"),
                                                      target.serverPort(), kServerPassword));
    tunnel->pipeTo(downstream);
    QByteArray body(40000, '\0');
    for (int i = 0; i < body.size(); ++i) {
        // The pattern repeats every 256 bytes, while a full chunk has 16383, so chunks that were
        // swapped or repeated would not match the body.
        body[i] = char(i * 7);
    }
    test::await(tunnel->send(body));
    QByteArray echoed;
    // The echo arrives in pieces of any size, so they are collected until the whole length is
    // there.
    ASSERT_TRUE(spinUntil([&] {
        echoed += downstreamReader.readAll();
        return echoed.size() >= body.size();
    })) << m_server.output().toStdString();
    EXPECT_EQ(targetReceived, body);
    EXPECT_EQ(echoed, body);

    WireReader reader;
    reader.wire = relay.recorded;
    ASSERT_TRUE(reader.read(kServerPassword.toUtf8()));
    EXPECT_EQ(reader.chunkSizes, (QList<int>{7, 16383, 16383, 7234}));
    // The first 7 bytes are the destination header that went ahead of the body.
    EXPECT_EQ(reader.plaintext.mid(7), body);

    tunnel->close();
    // Closing twice is allowed, and a send after that completes without throwing.
    tunnel->close();
    test::await(tunnel->send("after close"));
    EXPECT_TRUE(tunnel->isClosed());
}

// The one-shot proxy, the tunnel and a real ss-server between Qt's HTTP client and a local
// HTTPS server signed by the test CA.
class OneShotProxyTest : public ShadowsocksPeerTest {
protected:
    void SetUp() override {
        ShadowsocksPeerTest::SetUp();
        // Without ss-server there is nothing to test, so the HTTPS server is not started either.
        if (IsSkipped()) {
            return;
        }
        test::trustTestCertificateAuthority();
        ASSERT_TRUE(m_https.valid());
        m_https.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello through the tunnel", "text/plain");
        });
        m_https.routes().Post("/size", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.body.size()), "text/plain");
        });
        m_https.start();
    }

    // The proxy is bound at its start to one destination, this host with the HTTPS server's port.
    // Tests vary the password or the spelling of the host.
    std::unique_ptr<OneShotConnectProxy> startProxy(const QString& password = kServerPassword,
                                                    const QString& host = "127.0.0.1") {
        return OneShotConnectProxy::start(
            host, m_https.port(), {"127.0.0.1", m_server.port(), password}, systemTimerSource());
    }

    // One request through the proxy; the reply's status (0 on a network error) and body.
    std::pair<int, QByteArray> request(OneShotConnectProxy& proxy, const QString& path,
                                       const QByteArray& body = {}, int timeoutMs = 15000) {
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()));
        QNetworkRequest request(
            QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_https.port()).arg(path)));
        // Shorter than the 20 s wait below, so a stuck request ends as a network error and not as
        // a failed wait.
        request.setTransferTimeout(timeoutMs);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        // Null, not empty, selects GET: the default argument is null, while an empty but non-null
        // body would be posted.
        QNetworkReply* reply = body.isNull() ? network.get(request) : network.post(request, body);
        // EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(spinUntil([&] { return reply->isFinished(); }, 20s));
        // A reply without a status has an invalid attribute, and toInt() turns that into 0.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray content = reply->readAll();
        delete reply;
        return {status, content};
    }

    test::LocalHttpsServer m_https;
};

TEST_F(OneShotProxyTest, HttpsRequestsCrossTheTunnel) {
    auto proxy = startProxy();
    const auto [status, body] = request(*proxy, "/hello");
    EXPECT_EQ(status, 200) << m_server.output().toStdString();
    EXPECT_EQ(body, "hello through the tunnel");
    EXPECT_TRUE(proxy->tunnelEstablished());
    test::await(proxy->close());
    test::await(proxy->close());

    // The first proxy has used up its one connection, so the upload gets its own. Its 40000 bytes
    // are more than one chunk can carry.
    auto upload = startProxy();
    const auto [uploadStatus, size] = request(*upload, "/size", QByteArray(40000, 'b'));
    EXPECT_EQ(uploadStatus, 200);
    EXPECT_EQ(size, "40000");
    test::await(upload->close());
}

TEST_F(OneShotProxyTest, WrongPasswordFailsCleanly) {
    // The server does not answer a stream it cannot authenticate; the client's time limit ends
    // the request.
    auto proxy = startProxy(QStringLiteral("not-the-password"));
    const auto [status, body] = request(*proxy, "/hello", {}, 2000);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(body.isEmpty());
    test::await(proxy->close());
}

// Sends a raw head to the proxy and returns what the proxy answered before closing.
QByteArray rawExchange(OneShotConnectProxy& proxy, const QByteArray& head) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, proxy.port());
    EXPECT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(head);
    QByteArray answer;
    // The result is not checked. If the proxy never closes, the wait ends after 10 s and the
    // caller's comparison shows whatever had arrived.
    spinUntil(
        [&] {
            answer += socket.readAll();
            return socket.state() != QAbstractSocket::ConnectedState;
        },
        10s);
    // Takes the bytes that came in together with the close, after the last read in the loop.
    return answer + socket.readAll();
}

TEST_F(OneShotProxyTest, RefusesWhatIsNotTheOneConnect) {
    const QByteArray badGateway = "HTTP/1.1 502 Bad Gateway\r\n\r\n";
    struct Case {
        const char* name;
        QByteArray head;
    };
    const QByteArray port = QByteArray::number(0); // replaced per proxy below
    // The marker stands for the HTTPS server's port, known only at run time. Most heads are right
    // except in one respect, so a refusal can be tied to it: the large one, for example, names the
    // correct destination.
    const Case cases[] = {
        {"a plain GET", "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"another host", "CONNECT 127.0.0.2:%PORT% HTTP/1.1\r\n\r\n"},
        {"another port", "CONNECT 127.0.0.1:1 HTTP/1.1\r\n\r\n"},
        {"a head that is too large",
         "CONNECT 127.0.0.1:%PORT% HTTP/1.1\r\nX: " + QByteArray(8200, 'a') + "\r\n\r\n"},
        {"a bad authority", "CONNECT 127.0.0.1:%PORT%/path?q HTTP/1.1\r\n\r\n"},
        {"two words", "CONNECT 127.0.0.1:%PORT%\r\n\r\n"},
    };
    for (const auto& c : cases) {
        auto proxy = startProxy();
        QByteArray head = c.head;
        head.replace("%PORT%", QByteArray::number(m_https.port()));
        // The exchange returns once the proxy has closed, so this checks the entire answer: a 502
        // and nothing after it.
        EXPECT_EQ(rawExchange(*proxy, head), badGateway) << c.name;
        EXPECT_FALSE(proxy->tunnelEstablished()) << c.name;
        test::await(proxy->close());
    }
}

TEST_F(OneShotProxyTest, AcceptsLowerCaseConnectAndServesOnlyOneConnection) {
    // The proxy is started with one spelling of the host and asked with another, so both the host
    // and the method are compared without regard to case.
    auto proxy = startProxy(kServerPassword, QStringLiteral("LOCALHOST"));
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, proxy->port());
    // The slot is taken by the connection itself, before a single byte of the head has been sent.
    ASSERT_TRUE(spinUntil([&] { return proxy->accepted(); }));
    first.write("connect LocalHost:" + QByteArray::number(m_https.port()) + " HTTP/1.1\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(spinUntil([&] {
        answer += first.readAll();
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_EQ(answer, "HTTP/1.1 200 Connection Established\r\n\r\n");

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, proxy->port());
    // connectToHost leaves this state at once, so seeing it again means the connection has ended.
    EXPECT_TRUE(spinUntil([&] { return second.state() == QAbstractSocket::UnconnectedState; }));
    // A surplus connection is closed without an answer, unlike a wrong head, which gets a 502.
    EXPECT_TRUE(second.readAll().isEmpty());
    test::await(proxy->close());
}

TEST_F(OneShotProxyTest, AStreamThatTheTargetEndsArrivesWhole) {
    // The target sends 4 MiB and closes; the client must get every byte before its end.
    const QByteArray payload(4 * 1024 * 1024, 'z');
    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&target, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = target.nextPendingConnection();
        socket->write(payload);
        // Closes only after the queued bytes are written, so the end follows directly behind the
        // data. At 16383 bytes a chunk, the 4194304 bytes need at least 257 chunks, and the proxy
        // must pass on all of them before it closes.
        socket->disconnectFromHost();
    });
    // Started directly, because the destination is the plain TCP server above and not the HTTPS
    // one.
    auto proxy = OneShotConnectProxy::start("127.0.0.1", target.serverPort(),
                                            {"127.0.0.1", m_server.port(), kServerPassword},
                                            systemTimerSource());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, proxy->port());
    ASSERT_TRUE(spinUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    client.write("CONNECT 127.0.0.1:" + QByteArray::number(target.serverPort()) +
                 " HTTP/1.1\r\n\r\n");
    QByteArray received;
    ASSERT_TRUE(spinUntil([&] {
        received += client.readAll();
        return client.state() == QAbstractSocket::UnconnectedState;
    }));
    received += client.readAll();
    const QByteArray head = "HTTP/1.1 200 Connection Established\r\n\r\n";
    ASSERT_TRUE(received.startsWith(head));
    // The proxy's own head comes first on the same connection, so it is taken off before the sizes
    // are compared.
    EXPECT_EQ(received.size() - head.size(), payload.size());
    test::await(proxy->close());
}

TEST_F(OneShotProxyTest, ConnectionsOfOtherProcessesAreClosedAtOnce) {
    // The default check: a connection this process did not open does not take the one slot.
    auto proxy = startProxy();
    QProcess other;
    // The redirection to /dev/tcp is a feature of bash, not of every shell. The script sends a
    // head that would be accepted from this process, then copies the answer until the connection
    // ends, so the exit of bash marks the close.
    other.start("bash",
                {"-c", QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1; "
                                      "printf 'CONNECT 127.0.0.1:%2 HTTP/1.1\\r\\n\\r\\n' >&3; "
                                      "cat <&3")
                           .arg(proxy->port())
                           .arg(m_https.port())});
    ASSERT_TRUE(spinUntil([&] { return other.state() == QProcess::NotRunning; }));
    EXPECT_TRUE(other.readAllStandardOutput().isEmpty());
    // The foreign connection was turned away before it counted as the accepted one, so the slot is
    // still free for the request below.
    EXPECT_FALSE(proxy->accepted());
    // Our own client still gets through afterwards.
    const auto [status, body] = request(*proxy, "/hello");
    EXPECT_EQ(status, 200);
    test::await(proxy->close());
}

} // namespace
} // namespace app
