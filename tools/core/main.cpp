// The stand-in proxy core. Started with the path of the client's channel as its only argument,
// it connects within 12 s, answers each request with one reply of the same method and id, and
// pushes events as replies with an empty id. It ends when the channel goes, and when the process
// that started it is gone: a client killed outright may leave its end of the channel open in
// another process, and nothing else would end the core.

#include "common/data/json.h"
#include "core_state.h"
#include "platform/local_socket_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using app::Json;

namespace {

constexpr int kConnectLimitMs = 12'000;
// How often the core looks whether the process that started it is still there.
constexpr int kParentCheckMs = 500;

class Channel : public QObject {
public:
    explicit Channel(QString path)
        : m_path(std::move(path))
        , m_state([this](Json event) { pushEvent(std::move(event)); }) {
        connect(&m_socket, &QLocalSocket::connected, this, [this] {
            m_everConnected = true;
            std::printf("core connected to %s\n", qPrintable(m_path));
            std::fflush(stdout);
        });
        connect(&m_socket, &QLocalSocket::readyRead, this, &Channel::onData);
        connect(&m_socket, &QLocalSocket::disconnected, this, [] {
            std::printf("core channel closed\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        connect(&m_socket, &QLocalSocket::errorOccurred, this,
                [this](QLocalSocket::LocalSocketError) {
                    if (m_socket.state() == QLocalSocket::UnconnectedState && !m_everConnected) {
                        retry();
                    }
                });
        m_clock.start();
        m_socket.connectToServer(m_path);
    }

private:
    void retry() {
        if (m_clock.elapsed() > kConnectLimitMs) {
            std::fprintf(stderr, "core cannot connect to %s: %s\n", qPrintable(m_path),
                         qPrintable(m_socket.errorString()));
            QCoreApplication::exit(1);
            return;
        }
        QTimer::singleShot(100, this, [this] { m_socket.connectToServer(m_path); });
    }

    void onData() {
        m_everConnected = true;
        std::vector<QByteArray> messages;
        try {
            messages = m_framer.feed(m_socket.readAll());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "core channel error: %s\n", error.what());
            m_socket.abort();
            return;
        }
        for (const QByteArray& message : messages) {
            handle(message);
        }
    }

    void handle(const QByteArray& message) {
        Json request;
        try {
            request = app::parseJson(message);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "core dropped a request that is not JSON: %s\n", error.what());
            return;
        }
        if (!request.is_object() || !request.contains("method") || !request["method"].is_string() ||
            !request.contains("id") || !request["id"].is_string()) {
            std::fprintf(stderr, "core dropped a request without method or id\n");
            return;
        }
        const std::string method = request["method"].get<std::string>();
        const std::string id = request["id"].get<std::string>();
        const Json data = request.value("data", Json());
        const bool known = m_state.handle(QString::fromStdString(method), data,
                                          [this, method, id](Json result, bool error) {
                                              send(method, id, std::move(result), error);
                                          });
        if (!known) {
            send("message", id, "unknown method " + method, true);
            return;
        }
        if (method == "crash") {
            m_socket.flush();
            std::fprintf(stderr, "core crashing on request\n");
            std::abort();
        }
        if (method == "shutdown") {
            m_socket.flush();
            QCoreApplication::exit(0);
        }
    }

    void send(const std::string& method, const std::string& id, Json data, bool error) {
        Json reply = Json::object();
        reply["method"] = method;
        reply["data"] = std::move(data);
        reply["id"] = id;
        reply["code"] = error ? -1 : 0;
        if (m_socket.state() == QLocalSocket::ConnectedState) {
            m_socket.write(app::platform::LocalSocketServer::frameMessage(
                QByteArray::fromStdString(app::dumpJson(reply))));
        }
    }

    void pushEvent(Json event) { send("message", "", std::move(event), false); }

    QString m_path;
    QLocalSocket m_socket;
    app::platform::MessageFramer m_framer;
    core::CoreState m_state;
    QElapsedTimer m_clock;
    bool m_everConnected = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <channel path>\n", argv[0]);
        return 2;
    }
    std::fprintf(stderr, "core started with %s\n", argv[1]);
    std::printf("core started with %s\n", argv[1]);
    std::fflush(stdout);
    // An orphan is handed to another parent (init or a subreaper).
    const pid_t parent = ::getppid();
    QTimer parentCheck;
    QObject::connect(&parentCheck, &QTimer::timeout, &application, [parent] {
        if (::getppid() != parent) {
            QCoreApplication::exit(0);
        }
    });
    parentCheck.start(kParentCheckMs);
    Channel channel(QString::fromLocal8Bit(argv[1]));
    return application.exec();
}
