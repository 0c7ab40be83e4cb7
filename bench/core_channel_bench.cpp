// Round trips on the core channel: getIsInit through the client's core service against the stand-in
// core, and an echo of a message of the same size from a local peer, measured in the same run two
// ways (a QLocalSocket waited on in an event loop, and a blocking write and read on a plain
// socket); then the time from starting the core to its first answer.
#include "core/core_service.h"
#include "support/async.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double medianMicros(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// A blocking echo on its own thread: serves one connection after another, reading bytes and
// writing each read back, until it is destroyed.
class EchoPeer {
public:
    explicit EchoPeer(const QString& path) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", qPrintable(path));
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        m_thread = std::thread([this] {
            int fd;
            while ((fd = ::accept(m_listener, nullptr, nullptr)) >= 0) {
                char buffer[65536];
                ssize_t n;
                while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
                    ssize_t written = 0;
                    while (written < n) {
                        written += ::write(fd, buffer + written, size_t(n - written));
                    }
                }
                ::close(fd);
            }
        });
    }
    ~EchoPeer() {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

private:
    int m_listener = -1;
    std::thread m_thread;
};

// Round trips through a QLocalSocket, waiting for each answer in an event loop, as an
// event-driven client does.
std::vector<double> eventLoopRoundTrips(const QString& path, qsizetype size, int count) {
    QLocalSocket socket;
    socket.connectToServer(path);
    socket.waitForConnected(5000);
    const QByteArray message(size, 'm');
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        socket.write(message);
        qsizetype received = 0;
        QEventLoop loop;
        const auto connection = QObject::connect(&socket, &QLocalSocket::readyRead, [&] {
            received += socket.readAll().size();
            if (received >= size) {
                loop.quit();
            }
        });
        loop.exec();
        QObject::disconnect(connection);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    socket.disconnectFromServer();
    return samples;
}

// Round trips with a blocking write and blocking reads on a plain socket: the floor for any
// client of the same peer.
std::vector<double> blockingRoundTrips(const QString& path, qsizetype size, int count) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", qPrintable(path));
    std::vector<double> samples;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return samples;
    }
    const std::vector<char> message(static_cast<size_t>(size), 'm');
    std::vector<char> answer(static_cast<size_t>(size));
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        if (::write(fd, message.data(), message.size()) != ssize_t(message.size())) {
            break;
        }
        size_t received = 0;
        while (received < answer.size()) {
            const ssize_t n = ::read(fd, answer.data() + received, answer.size() - received);
            if (n <= 0) {
                ::close(fd);
                return samples;
            }
            received += size_t(n);
        }
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ::close(fd);
    return samples;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    constexpr int kRoundTrips = 3000;
    app::IpcHost lib;
    app::test::await(lib.init());
    app::CoreService::Options options;
    options.corePath = QStringLiteral(CORE_BINARY);
    app::CoreService service(QStringLiteral("lumeri_bench"), options, lib);
    app::test::await(service.ready());

    std::vector<double> startSamples;
    for (int i = 0; i < 10; ++i) {
        const auto start = Clock::now();
        app::test::await(service.start());
        app::test::await(service.isInit());
        startSamples.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    for (int i = 0; i < 200; ++i) { // warm-up
        app::test::await(service.isInit());
    }
    std::vector<double> serviceSamples;
    for (int i = 0; i < kRoundTrips; ++i) {
        const auto start = Clock::now();
        app::test::await(service.isInit());
        serviceSamples.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    app::test::await(service.destroy());

    // The framed request and reply of getIsInit are about this long.
    const qsizetype size =
        4 +
        qsizetype(
            QByteArray(
                R"({"method":"getIsInit","data":null,"id":"getIsInit#1734180000000000abcdefgh"})")
                .size());
    QTemporaryDir dir;
    const QString echoPath = dir.filePath(QStringLiteral("echo"));
    std::vector<double> loopSamples;
    std::vector<double> blockingSamples;
    {
        EchoPeer peer(echoPath);
        loopSamples = eventLoopRoundTrips(echoPath, size, kRoundTrips);
        blockingSamples = blockingRoundTrips(echoPath, size, kRoundTrips);
    }
    if (loopSamples.empty() || blockingSamples.empty()) {
        std::fprintf(stderr, "the echo peer did not answer\n");
        return 1;
    }

    const double serviceMedian = medianMicros(serviceSamples);
    const double loopMedian = medianMicros(loopSamples);
    const double blockingMedian = medianMicros(blockingSamples);
    const double ratio = serviceMedian / loopMedian;
    std::printf("getIsInit through the core service, median          %.1f us\n", serviceMedian);
    std::printf("echo of %lld bytes waited for in an event loop, median %.1f us\n", (long long)size,
                loopMedian);
    std::printf("echo of %lld bytes, blocking write and read, median    %.1f us\n", (long long)size,
                blockingMedian);
    std::printf("%-52s %.3f (goal <= 4.00) %s\n", "core service round trip / event-loop echo",
                ratio, ratio <= 4.0 ? "met" : "MISSED");
    std::printf("%-52s %.3f\n", "core service round trip / blocking echo",
                serviceMedian / blockingMedian);
    std::printf("start of the core to its first answer, median %.1f ms\n",
                medianMicros(startSamples) / 1000.0);
    return 0;
}
