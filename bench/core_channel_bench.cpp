// Round trips on the core channel: getIsInit through the client's core service against the stand-in
// core, and a raw local-socket echo of a message of the same size, measured in the same run; then
// the time from starting the core to its first answer.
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

// A blocking echo on its own thread: reads length-prefixed messages and writes each one back.
class EchoPeer {
public:
    explicit EchoPeer(const QString& path) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", qPrintable(path));
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        m_thread = std::thread([this] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            char buffer[65536];
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
                ssize_t written = 0;
                while (written < n) {
                    written += ::write(fd, buffer + written, size_t(n - written));
                }
            }
            ::close(fd);
        });
    }
    ~EchoPeer() {
        m_thread.join();
        ::close(m_listener);
    }

private:
    int m_listener = -1;
    std::thread m_thread;
};

std::vector<double> echoRoundTrips(const QString& path, qsizetype size, int count) {
    EchoPeer peer(path);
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    constexpr int kRoundTrips = 3000;
    app::IpcHostLib lib;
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
    const std::vector<double> echoSamples =
        echoRoundTrips(dir.filePath(QStringLiteral("echo")), size, kRoundTrips);

    const double serviceMedian = medianMicros(serviceSamples);
    const double echoMedian = medianMicros(echoSamples);
    const double ratio = serviceMedian / echoMedian;
    std::printf("getIsInit through the core service, median    %.1f us\n", serviceMedian);
    std::printf("raw local-socket echo of %lld bytes, median    %.1f us\n", (long long)size,
                echoMedian);
    std::printf("%-52s %.3f (goal <= 4.00) %s\n", "core service round trip / raw echo", ratio,
                ratio <= 4.0 ? "met" : "MISSED");
    std::printf("start of the core to its first answer, median %.1f ms\n",
                medianMicros(startSamples) / 1000.0);
    return 0;
}
