// Round trips on the core channel: getIsInit through the client's core service against the stand-in
// core (a Qt program of its own), and an echo of a message of the same size through a Qt peer in
// its own process (core_echo_peer, answering in its event loop as the core does) waited for in an
// event loop, measured interleaved: blocks of each in turn, so that a change in the machine's load
// reaches both sides alike. Then a blocking write and read on a plain socket to the same peer, the
// floor for any client, and the time from starting the core to its first answer.
// Goal: the core service's median round trip at most 2 × the echo's.
#include "core/core_service.h"
#include "support/async.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double medianMicros(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Round trips through a connected QLocalSocket, waiting for each answer in an event loop, as an
// event-driven client does.
void eventLoopRoundTrips(QLocalSocket& socket, qsizetype size, int count,
                         std::vector<double>& samples) {
    const QByteArray message(size, 'm');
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
    constexpr int kBlocks = 30;
    constexpr int kPerBlock = 100;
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

    // The framed request and reply of getIsInit are about this long.
    const qsizetype size =
        4 +
        qsizetype(
            QByteArray(
                R"({"method":"getIsInit","data":null,"id":"getIsInit#1734180000000000abcdefgh"})")
                .size());
    QTemporaryDir dir;
    const QString echoPath = dir.filePath(QStringLiteral("echo"));
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(ECHO_PEER), {echoPath});
    if (!peer.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the echo peer did not start\n");
        return 1;
    }
    QLocalSocket echo;
    echo.connectToServer(echoPath);
    if (!echo.waitForConnected(5000)) {
        std::fprintf(stderr, "the echo peer did not answer\n");
        return 1;
    }

    std::vector<double> serviceSamples;
    std::vector<double> loopSamples;
    // Warm-up of both sides, then the blocks in turn.
    for (int i = 0; i < 200; ++i) {
        app::test::await(service.isInit());
    }
    eventLoopRoundTrips(echo, size, 200, loopSamples);
    loopSamples.clear();
    for (int block = 0; block < kBlocks; ++block) {
        for (int i = 0; i < kPerBlock; ++i) {
            const auto start = Clock::now();
            app::test::await(service.isInit());
            serviceSamples.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        eventLoopRoundTrips(echo, size, kPerBlock, loopSamples);
    }
    app::test::await(service.destroy());
    echo.disconnectFromServer();
    const std::vector<double> blockingSamples = blockingRoundTrips(echoPath, size, 3000);
    peer.closeWriteChannel();
    if (!peer.waitForFinished(5000)) {
        peer.kill();
        peer.waitForFinished();
    }
    if (blockingSamples.empty()) {
        std::fprintf(stderr, "the echo peer did not answer a blocking client\n");
        return 1;
    }

    const double serviceMedian = medianMicros(serviceSamples);
    const double loopMedian = medianMicros(loopSamples);
    const double blockingMedian = medianMicros(blockingSamples);
    const double ratio = serviceMedian / loopMedian;
    std::printf("getIsInit through the core service, median              %.1f us\n", serviceMedian);
    std::printf("echo of %lld bytes from a Qt peer, event loop, median     %.1f us\n",
                (long long)size, loopMedian);
    std::printf("echo of %lld bytes, blocking write and read, median       %.1f us\n",
                (long long)size, blockingMedian);
    std::printf("%-52s %.3f (goal <= 2.00) %s\n", "core service round trip / event-loop echo",
                ratio, ratio <= 2.0 ? "met" : "MISSED");
    const double floorRatio = serviceMedian / blockingMedian;
    std::printf("%-52s %.3f (goal <= 3.00) %s\n", "core service round trip / blocking echo",
                floorRatio, floorRatio <= 3.0 ? "met" : "MISSED");
    std::printf("start of the core to its first answer, median %.1f ms\n",
                medianMicros(startSamples) / 1000.0);
    return 0;
}
