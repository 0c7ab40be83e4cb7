// Throughput of the built-in route's tunnel (one-shot CONNECT proxy and Shadowsocks AEAD) for a
// 256 MiB upload and download, against Debian's reference client ss-local (SOCKS5) to the same
// local ss-server, in one run, with each client's CPU time per byte beside the wall time (ours in
// this process's event-loop thread, ss-local's from its process). Needs ss-server and ss-local
// (shadowsocks-libev) installed.
#include "common/async/timer_source.h"
#include "hosted/transport/one_shot_connect_proxy.h"

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A multiple of the 1 MiB buffers used on both sides, so the send loops, which write whole
// buffers, send exactly this total in 256 writes. With a size that is not a multiple, the last
// write would overshoot what the receiver counts.
constexpr int64_t kBytes = 256ll * 1024 * 1024;
const char* kPassword = "bench-password";

// Listening on port 0 lets the kernel choose an unused port. The probe closes when it goes out of
// scope, which frees the number for the process that is started with it.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Returns a connected blocking socket that the caller must close, or -1 after closing the
// descriptor itself.
int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // A send may take part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
        // connection into an error return; without it SIGPIPE would end the whole benchmark.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// TCP keeps no message boundaries, so a reply may come in pieces; this gathers them until size
// bytes are there. The peer closing early (recv returns 0) counts as failure, like an error.
bool readExactly(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The far end: 'U' reads kBytes and answers one byte; 'D' sends kBytes.
class Target {
public:
    Target() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // The address was bound with port 0, so the port actually assigned has to be read back.
        // The thread starts last, once the socket listens and m_port is set, so port() is valid as
        // soon as the constructor returns.
        socklen_t length = sizeof(address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_fd, 16);
        m_thread = std::thread([this] { run(); });
    }
    ~Target() {
        // Shutting down the listening socket wakes a thread blocked in accept, which then fails
        // and ends run(). The join has to come after that, or it would wait for a connection that
        // never arrives.
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    quint16 port() const { return m_port; }

private:
    void run() {
        // Serves one connection at a time: the next accept waits until the present client has
        // closed. The buffer is both the download's data and the upload's sink; its contents are
        // never checked, so leftovers from an upload do no harm.
        std::vector<char> buffer(1 << 20, 'd');
        while (!m_stop) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char mode = 0;
            if (readExactly(client, &mode, 1)) {
                if (mode == 'U') {
                    int64_t left = kBytes;
                    while (left > 0) {
                        const ssize_t n = ::recv(client, buffer.data(),
                                                 size_t(std::min<int64_t>(left, buffer.size())), 0);
                        if (n <= 0) {
                            break;
                        }
                        left -= n;
                    }
                    writeAll(client, "k", 1);
                } else {
                    for (int64_t sent = 0; sent < kBytes; sent += int64_t(buffer.size())) {
                        if (!writeAll(client, buffer.data(), buffer.size())) {
                            break;
                        }
                    }
                }
            }
            ::shutdown(client, SHUT_WR);
            // After the half-close, reads until the client closes its side too. Closing with
            // unread data pending could reset the connection and lose bytes that are still on
            // their way.
            char drain[256];
            while (::recv(client, drain, sizeof(drain), 0) > 0) {
            }
            ::close(client);
        }
    }

    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Peers {
    QProcess server;
    QProcess local;
    quint16 serverPort = freePort();
    quint16 socksPort = freePort();
    Target target;

    bool start() {
        // Both processes get the same password and cipher, without which neither could decrypt the
        // other's stream.
        server.start("ss-server", {"-s", "127.0.0.1", "-p", QString::number(serverPort), "-k",
                                   kPassword, "-m", "chacha20-ietf-poly1305"});
        local.start("ss-local", {"-s", "127.0.0.1", "-p", QString::number(serverPort), "-l",
                                 QString::number(socksPort), "-b", "127.0.0.1", "-k", kPassword,
                                 "-m", "chacha20-ietf-poly1305"});
        if (!server.waitForStarted(5000) || !local.waitForStarted(5000)) {
            return false;
        }
        // A started process may not be listening yet, so both ports are probed until they accept
        // in the same round: 250 rounds with 20 ms pauses, about 5 s.
        for (int i = 0; i < 250; ++i) {
            const int a = connectTo(serverPort);
            const int b = connectTo(socksPort);
            if (a >= 0) {
                ::close(a);
            }
            if (b >= 0) {
                ::close(b);
            }
            if (a >= 0 && b >= 0) {
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }
    // Runs before the members are destroyed, so the processes go first. That closes their
    // connections to the target, whose thread could otherwise still sit in recv on one of them
    // while ~Target waits to join it.
    ~Peers() {
        for (QProcess* p : {&server, &local}) {
            p->terminate();
            p->waitForFinished(3000);
        }
    }
};

Peers* peers = nullptr;

// One transfer through an opened tunnel socket.
bool transfer(int fd, bool upload) {
    std::vector<char> buffer(1 << 20, 'u');
    if (!writeAll(fd, upload ? "U" : "D", 1)) {
        return false;
    }
    if (upload) {
        for (int64_t sent = 0; sent < kBytes; sent += int64_t(buffer.size())) {
            if (!writeAll(fd, buffer.data(), buffer.size())) {
                return false;
            }
        }
        // The target answers once it has read the data, so the measured time covers delivery to
        // the far end and not merely filling the socket buffers along the way.
        char ack = 0;
        return readExactly(fd, &ack, 1);
    }
    int64_t left = kBytes;
    while (left > 0) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
            return false;
        }
        left -= n;
    }
    return true;
}

bool throughSocks(bool upload) {
    const int fd = connectTo(peers->socksPort);
    const unsigned char hello[] = {5, 1, 0};
    char reply[10];
    const quint16 port = peers->target.port();
    // A SOCKS5 CONNECT to an IPv4 address, with the port's high byte first: port 8080 (0x1F90)
    // goes out as 31, 144.
    const unsigned char request[] = {
        5, 1, 0, 1, 127, 0, 0, 1, uint8_t(port >> 8), uint8_t(port & 0xFF)};
    // The chain stops at the first failure, so reply[1] is looked at after the 10-byte answer has
    // overwritten the greeting's 2 bytes; 0 there means the connection was granted.
    const bool ok = fd >= 0 && writeAll(fd, reinterpret_cast<const char*>(hello), 3) &&
                    readExactly(fd, reply, 2) &&
                    writeAll(fd, reinterpret_cast<const char*>(request), sizeof(request)) &&
                    readExactly(fd, reply, 10) && reply[1] == 0 && transfer(fd, upload);
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

bool throughTunnel(quint16 proxyPort, bool upload) {
    const int fd = connectTo(proxyPort);
    const std::string head =
        "CONNECT 127.0.0.1:" + std::to_string(peers->target.port()) + " HTTP/1.1\r\n\r\n";
    // The code counts on the proxy's answer being exactly 39 bytes. A shorter one would leave
    // readExactly waiting, and the tail of a longer one would be taken for transferred data or for
    // the upload's acknowledgement.
    char reply[39];
    const bool ok = fd >= 0 && writeAll(fd, head.data(), head.size()) &&
                    readExactly(fd, reply, sizeof(reply)) &&
                    std::memcmp(reply, "HTTP/1.1 200", 12) == 0 && transfer(fd, upload);
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

// CPU time, in nanoseconds: of this thread, and of another process.
int64_t threadCpuNanos() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t processCpuNanos(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QByteArray line = stat.readAll();
    // The command name may itself contain spaces or parentheses, so the split starts after the
    // last one. Skipping ") " makes the process state fields[0], which puts utime and stime at 11
    // and 12.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return 0;
    }
    const int64_t ticks = fields[11].toLongLong() + fields[12].toLongLong();
    // With 100 ticks a second, one tick is 10,000,000 ns, so 25 ticks give 250 ms, or about 0.93
    // ns per byte over 256 MiB. A single tick is about 0.04 ns per byte, the finest step this
    // reading can show.
    return ticks * (1'000'000'000 / ::sysconf(_SC_CLK_TCK));
}

// The least CPU time per byte that each benchmark's client (our tunnel in this thread's event
// loop, or the ss-local process) took in one run.
std::map<std::string, double> cpuPerByte;

// Keeps the minimum over the repetitions under the given name, while the counter shows this run's
// own value. main builds the same names to look the results up, so the strings must match.
void recordCpu(benchmark::State& state, const std::string& name, int64_t nanos) {
    const double perByte = double(nanos) / double(kBytes);
    const auto it = cpuPerByte.find(name);
    cpuPerByte[name] = it == cpuPerByte.end() ? perByte : std::min(it->second, perByte);
    state.counters["client_cpu_ns_per_byte"] = perByte;
}

// Runs the transfer on a thread of its own while this thread's event loop, blocked until there
// is work, serves the proxy (as the client's UI thread would).
void runClient(benchmark::State& state, const std::function<bool()>& client) {
    // The client uses blocking sockets and would stall the proxy if it ran on this thread. The
    // quit is queued, so it still takes effect when the transfer ends before exec() begins. The
    // join makes the plain bool readable here without a lock.
    QEventLoop loop;
    bool ok = false;
    std::thread thread([&] {
        ok = client();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
    if (!ok) {
        state.SkipWithError("transfer failed");
    }
}

void tunnelRun(benchmark::State& state, bool upload) {
    for (auto _ : state) {
        // The clock counts this thread alone, so it takes in starting, serving and closing the
        // proxy but not the transfer thread's work on the test data.
        const int64_t cpuBefore = threadCpuNanos();
        auto proxy = app::OneShotConnectProxy::start(
            "127.0.0.1", peers->target.port(),
            {"127.0.0.1", peers->serverPort, QString::fromLatin1(kPassword)},
            app::systemTimerSource());
        // Read here so that the transfer thread gets a plain number and never touches the proxy,
        // which belongs to this thread.
        const quint16 port = proxy->port();
        runClient(state, [&] { return throughTunnel(port, upload); });
        QEventLoop loop;
        bool closed = false;
        // The lambda captures nothing and takes pointers as parameters, because parameters are
        // copied into the coroutine's frame, while captures would die with the temporary lambda at
        // the end of the statement.
        auto closing = [](auto* p, bool* flag, QEventLoop* l) -> QCoro::Task<void> {
            co_await p->close();
            *flag = true;
            l->quit();
        }(proxy.get(), &closed, &loop);
        // If close() completes without suspending, quit() has already run and had no effect, and
        // exec() would then wait forever.
        if (!closed) {
            loop.exec();
        }
        recordCpu(state, upload ? "upload tunnel" : "download tunnel",
                  threadCpuNanos() - cpuBefore);
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_TunnelUpload(benchmark::State& state) {
    tunnelRun(state, true);
}
void BM_TunnelDownload(benchmark::State& state) {
    tunnelRun(state, false);
}

void socksRun(benchmark::State& state, bool upload) {
    for (auto _ : state) {
        // ss-local keeps running across the benchmarks, so its CPU time is taken as the difference
        // of two readings around the transfer.
        const int64_t cpuBefore = processCpuNanos(peers->local.processId());
        runClient(state, [&] { return throughSocks(upload); });
        recordCpu(state, upload ? "upload ss-local" : "download ss-local",
                  processCpuNanos(peers->local.processId()) - cpuBefore);
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_SsLocalUpload(benchmark::State& state) {
    socksRun(state, true);
}
void BM_SsLocalDownload(benchmark::State& state) {
    socksRun(state, false);
}

// One iteration already moves 256 MiB; the three repetitions supply the runs from which recordCpu
// takes the least. Real time is used because much of the work happens in other threads and
// processes, which this thread's CPU time would miss.
BENCHMARK(BM_SsLocalUpload)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TunnelUpload)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SsLocalDownload)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TunnelDownload)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    Peers local;
    if (!local.start()) {
        std::fprintf(stderr, "ss-server and ss-local are needed (shadowsocks-libev)\n");
        return 1;
    }
    // The benchmark functions reach the processes through this global. It points at a local of
    // main, which outlives the runs below.
    peers = &local;
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Time ratios: ss-local's time over ours is our share of its throughput (goal >= 0.8, that
    // is a time ratio of ours over its <= 1.25).
    reporter.ratio("upload: tunnel time / ss-local time", "BM_TunnelUpload", "BM_SsLocalUpload",
                   1.25);
    reporter.ratio("download: tunnel time / ss-local time", "BM_TunnelDownload",
                   "BM_SsLocalDownload", 1.25);
    for (const char* direction : {"upload", "download"}) {
        const std::string tunnel = std::string(direction) + " tunnel";
        const std::string local = std::string(direction) + " ss-local";
        // A benchmark filter may have left out one side. The check skips that direction, since
        // operator[] would insert a 0 and the division would use it.
        if (cpuPerByte.contains(tunnel) && cpuPerByte.contains(local)) {
            const double r = cpuPerByte[tunnel] / cpuPerByte[local];
            std::printf("%-52s %.3f (goal <= 1.25) %s (%.2f ns/B against %.2f ns/B)\n",
                        (std::string(direction) + ": tunnel CPU / ss-local CPU per byte").c_str(),
                        r, r <= 1.25 ? "met" : "MISSED", cpuPerByte[tunnel], cpuPerByte[local]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
