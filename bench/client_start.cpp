// The client binary as a user starts it, against a bare Qt Quick Controls Material window of the
// same size (shell_bare_window --probe), both as fresh processes on Xvfb with software GL, each
// run in scratch home and XDG folders of its own, started once and then measured on its second
// start, the two sides alternated. The client's first start is a user's: it agrees to the
// disclaimer through the accessibility bridge (bench/client_sign_in.py), so that the second opens
// on its page alone:
//   first frame: from the launch until the window's first frame is on the screen; goal client
//     <= 1.3 x bare;
//   page shown: until a frame holding the first page (signed out: the sign-in form) is; the bare
//     window's one page is in its first frame; goal client <= 2 x bare;
//   idle: once the page is shown and the start has settled, the CPU both use over a quiet
//     period (goal under 1 % of a core) and their private memory (Private_Dirty and Pss of
//     /proc/<pid>/smaps_rollup; goal client <= 2 x bare). The client's own processes (the core
//     it starts) are counted with it: they are printed beside it and the ratios hold their sum.
// Both sides report through the client's start probe (APP_START_PROBE, see
// app/qml/app/client_application.cpp): a line with a monotonic time stamp at each point.
// It runs itself in a network namespace with only loopback (no outside server is reached: the
// sign-in form needs none) on a private session bus, where unshare and dbus-run-session exist.
// With --signed-in N, the client's starts are signed in with a profile of N proxies: each scratch
// folder's first start also signs in to the fake panel, and the second, measured, opens on the
// home. That needs a tree built
// with -DAPP_TESTS=ON -DAPP_E2E=ON as well (the fake panel, and a client that reads its
// endpoints).
// Build in a Release tree with -DAPP_BENCH=ON (DEVELOPING.md) and run
//   build/bench/bench/client_start [--runs N] [--idle-runs N] [--signed-in N]

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <net/if.h>
#include <optional>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSettleMs = 3000;
constexpr int kIdleMs = 10000;
constexpr int kStartTimeoutMs = 60000;

long long monotonicNanos() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printRatio(const char* what, double a, double b, double goal) {
    if (a < 0 || b <= 0) {
        std::printf("%-52s not measured\n", what);
        return;
    }
    const double r = a / b;
    std::printf("%-52s %.3f (goal <= %.2f) %s\n", what, r, goal, r <= goal ? "met" : "MISSED");
}

// Xvfb on a display it picks itself.
class Xvfb {
public:
    bool start() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return false;
        }
        m_process.setProgram(QStringLiteral("Xvfb"));
        m_process.setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]),
                                QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1920x1200x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start();
        ::close(fds[1]);
        char buffer[16] = {};
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
        ::close(fds[0]);
        if (n <= 0) {
            return false;
        }
        m_display = u':' + QString::fromLatin1(buffer, n).trimmed();
        return true;
    }
    ~Xvfb() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

struct Side {
    const char* name;
    QString program;
    QStringList arguments;
};

struct Start {
    double frameMs = -1;
    double pageMs = -1;
    QString size;
    QString page;
};

struct Idle {
    double cpuPercent = -1;
    // The process and its descendants.
    double privateDirtyKb = -1;
    double pssKb = -1;
    // Of them, the descendants'.
    double childPrivateDirtyKb = 0;
    double childPssKb = 0;
    int children = 0;
    int libraries = -1;
};

// The environment of one run: its own home and XDG folders under `root`.
QProcessEnvironment runEnvironment(const QString& display, const QString& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QSG_RENDER_LOOP", "QT_QUICK_BACKEND", "http_proxy",
          "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
        env.remove(QString::fromLatin1(name));
    }
    if (!display.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_STATE_HOME", "state"},
                                                           {"XDG_RUNTIME_DIR", "runtime"},
                                                           {"TMPDIR", "tmp"}};
    for (const auto& [name, folder] : folders) {
        const QString path = root + u'/' + QString::fromLatin1(folder);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
        env.insert(QString::fromLatin1(name), path);
    }
    return env;
}

// Ends a process that did not end by itself: a terminate, then a kill.
void end(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Reads the probe's lines until `page` (or the process ends, or the time runs out).
bool readUntilPage(QProcess& process, long long launched, Start& start) {
    QByteArray pending;
    const long long deadline = launched + kStartTimeoutMs * 1'000'000LL;
    while (monotonicNanos() < deadline) {
        if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0) {
            break;
        }
        process.waitForReadyRead(100);
        pending += process.readAllStandardOutput();
        qsizetype at = 0;
        while ((at = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(at).trimmed();
            pending.remove(0, at + 1);
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 3 || words[0] != "start-probe") {
                continue;
            }
            const double ms = double(words[2].toLongLong() - launched) / 1e6;
            if (words[1] == "frame" && start.frameMs < 0) {
                start.frameMs = ms;
                start.size = words.size() > 3 ? QString::fromLatin1(words[3]) : QString();
            } else if (words[1] == "page") {
                start.pageMs = ms;
                start.page = words.size() > 3 ? QString::fromUtf8(words[3]) : QString();
                return true;
            }
        }
    }
    return false;
}

// One start to the page shown; the process quits by itself after it (APP_START_PROBE=exit).
std::optional<Start> startOnce(const Side& side, const QProcessEnvironment& base) {
    QProcess process;
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("APP_START_PROBE"), QStringLiteral("exit"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    Start start;
    const long long launched = monotonicNanos();
    process.start(side.program, side.arguments);
    const bool shown = readUntilPage(process, launched, start);
    const bool ended = process.state() == QProcess::NotRunning;
    const double waited = double(monotonicNanos() - launched) / 1e9;
    if (!process.waitForFinished(15000)) {
        end(process);
    }
    if (!shown) {
        std::fprintf(stderr, "%s: no page; %s after %.1f s, %s\n", side.name,
                     ended ? "it ended by itself" : "still running", waited,
                     start.frameMs < 0 ? "no frame either" : "its first frame was drawn");
        return std::nullopt;
    }
    return start;
}

// A start that shows nothing within the time is tried again, twice at most, on the same
// folders (on a busy machine Xvfb has left a window without its first frame).
template <class Measure>
auto withRetries(const Side& side, Measure measure) -> decltype(measure()) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (auto result = measure()) {
            return result;
        }
        std::printf("  %-6s no page; trying again\n", side.name);
    }
    return std::nullopt;
}

long long cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

double rollupKb(const QByteArray& rollup, const char* field) {
    for (const QByteArray& line : rollup.split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble();
        }
    }
    return -1;
}

// The processes pid started, and theirs, as the kernel lists them per thread.
std::vector<qint64> descendants(qint64 pid) {
    std::vector<qint64> found;
    std::vector<qint64> pending{pid};
    while (!pending.empty()) {
        const qint64 parent = pending.back();
        pending.pop_back();
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(parent));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks.filePath(task) + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly)) {
                continue;
            }
            for (const QByteArray& word : children.readAll().simplified().split(' ')) {
                bool ok = false;
                const qint64 child = word.toLongLong(&ok);
                if (ok && std::find(found.begin(), found.end(), child) == found.end()) {
                    found.push_back(child);
                    pending.push_back(child);
                }
            }
        }
    }
    return found;
}

std::optional<std::pair<double, double>> privateMemoryKb(qint64 pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = rollup.readAll();
    return std::pair{rollupKb(text, "Private_Dirty:"), rollupKb(text, "Pss:")};
}

int sharedLibraries(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) {
        return -1;
    }
    QSet<QByteArray> libraries;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.contains(".so")) {
            libraries.insert(line.mid(at));
        }
    }
    return int(libraries.size());
}

// A second start left running: what it uses once idle.
// Waits, reading what the process prints meanwhile: a pipe left full would stop the process's
// logging thread and whatever waits on it, which then reads as idle or as a busy spinner.
void drainFor(QProcess& process, int ms) {
    const long long until = monotonicNanos() + ms * 1'000'000LL;
    while (monotonicNanos() < until) {
        process.waitForReadyRead(100);
        process.readAllStandardOutput();
    }
}

std::optional<Idle> idleOnce(const Side& side, const QProcessEnvironment& base) {
    QProcess process;
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("APP_START_PROBE"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(QProcess::nullDevice());
    Start start;
    const long long launched = monotonicNanos();
    process.start(side.program, side.arguments);
    if (!readUntilPage(process, launched, start)) {
        end(process);
        return std::nullopt;
    }
    drainFor(process, kSettleMs);
    const qint64 pid = process.processId();
    const long long before = cpuTicks(pid);
    const long long from = monotonicNanos();
    drainFor(process, kIdleMs);
    const long long after = cpuTicks(pid);
    const double seconds = double(monotonicNanos() - from) / 1e9;
    Idle idle;
    if (before >= 0 && after >= 0) {
        idle.cpuPercent = 100.0 * double(after - before) / double(::sysconf(_SC_CLK_TCK)) / seconds;
    }
    if (const auto own = privateMemoryKb(pid)) {
        idle.privateDirtyKb = own->first;
        idle.pssKb = own->second;
        for (const qint64 child : descendants(pid)) {
            if (const auto theirs = privateMemoryKb(child)) {
                idle.childPrivateDirtyKb += theirs->first;
                idle.childPssKb += theirs->second;
                ++idle.children;
            }
        }
        idle.privateDirtyKb += idle.childPrivateDirtyKb;
        idle.pssKb += idle.childPssKb;
    }
    idle.libraries = sharedLibraries(pid);
    end(process);
    return idle;
}

#ifdef FAKE_PANEL
// The fake panel serving a profile of `nodes` proxies, until it is destroyed; `ready` is its line
// of addresses and credentials, empty when it did not start.
class Panel {
public:
    explicit Panel(int nodes) {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        // Its certificates are in the source tree, wherever the bench is started from.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("APP_SOURCE_DIR"), QStringLiteral(SOURCE_DIR));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(FAKE_PANEL),
                        {QStringLiteral("1080"), QString::number(nodes)});
        while (m_process.waitForReadyRead(30000) && !m_process.canReadLine()) {
        }
        ready = m_process.readLine().trimmed();
    }
    ~Panel() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            end(m_process);
        }
    }
    QByteArray ready;

private:
    QProcess m_process;
};

// A new network namespace's loopback starts down.
bool bringLoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up && !(request.ifr_flags & IFF_UP)) {
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(fd);
    return up;
}

// The client's clients reach the panel through an endpoints file (a client built with APP_E2E).
bool useSignedInPanel(const Panel& panel, const QString& folder) {
    const QJsonObject ready = QJsonDocument::fromJson(panel.ready).object();
    if (ready.value(QStringLiteral("panel")).toString().isEmpty()) {
        return false;
    }
    QJsonObject endpoints{{QStringLiteral("panel"), ready.value(QStringLiteral("panel"))},
                          {QStringLiteral("ipLookup"), ready.value(QStringLiteral("ipLookup"))},
                          {QStringLiteral("caCertificate"),
                           QStringLiteral(SOURCE_DIR "/app/tests/support/certs/ca.pem")}};
    QFile file(folder + QStringLiteral("/endpoints.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(endpoints).toJson()) < 0) {
        return false;
    }
    file.close();
    qputenv("APP_E2E_ENDPOINTS", QFile::encodeName(file.fileName()));
    return true;
}

#endif

// The client's secrets go to a keyring unlocked for this session, as on a desktop, where the
// session bus has one.
void unlockKeyring() {
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) {
        return;
    }
    QProcess keyring;
    keyring.setStandardOutputFile(QProcess::nullDevice());
    keyring.setStandardErrorFile(QProcess::nullDevice());
    keyring.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    keyring.write("app-bench");
    keyring.closeWriteChannel();
    keyring.waitForFinished(15000);
}

// A first start as a user's: it agrees to the disclaimer and, with the fake panel's `ready` line,
// signs in; it quits once the sign-in form is shown, or the home can connect.
bool firstStart(const Side& side, const QProcessEnvironment& base, const QByteArray& ready) {
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QProcess client;
    client.setProcessEnvironment(env);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    client.start(side.program, side.arguments);
    if (!client.waitForStarted(10000)) {
        return false;
    }
    QProcess driver;
    driver.setProcessEnvironment(env);
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.setStandardOutputFile(QProcess::nullDevice());
    driver.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(SOURCE_DIR "/bench/client_sign_in.py"),
                  QStringLiteral(SOURCE_DIR "/app/tests/e2e"), QString::number(client.processId()),
                  QString::fromUtf8(ready)});
    const bool done = driver.waitForFinished(240000) &&
                      driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
    end(driver);
    // A quit as a logout does, so that the answer, the session and the profile are stored.
    end(client);
    return done;
}

int inside(int runs, int idleRuns, int signedInNodes) {
    Xvfb xvfb;
    if (!xvfb.start()) {
        std::printf("error Xvfb did not start\n");
        return 1;
    }
    unlockKeyring();
#ifdef FAKE_PANEL
    QTemporaryDir panelFolder;
    std::optional<Panel> panel;
    if (signedInNodes > 0) {
        if (!bringLoopbackUp()) {
            std::printf("error the loopback interface did not come up\n");
            return 1;
        }
        panel.emplace(signedInNodes);
        if (!useSignedInPanel(*panel, panelFolder.path())) {
            std::printf("error the fake panel did not start\n");
            return 1;
        }
        std::printf("signed in, a profile of %d proxies\n", signedInNodes);
    }
#else
    if (signedInNodes > 0) {
        std::printf("error --signed-in needs a tree built with -DAPP_TESTS=ON -DAPP_E2E=ON\n");
        return 1;
    }
#endif
    Side client{"client", QStringLiteral(CLIENT_BINARY), {}};
    Side bare{"bare", QStringLiteral(BARE_WINDOW), {QStringLiteral("--probe")}};

    // The client's window size, for the bare window to take: from a first start of its own.
    QTemporaryDir sizing;
    const std::optional<Start> sized =
        startOnce(client, runEnvironment(xvfb.display(), sizing.path()));
    if (!sized) {
        std::printf("error the client did not show its page\n");
        return 1;
    }
    bare.arguments << (sized->size.isEmpty() ? QStringLiteral("1280x800") : sized->size);
    std::printf("window %s, first page %s; %d starts of each side, alternated\n",
                qPrintable(sized->size), qPrintable(sized->page), runs);

    std::vector<double> frames[2];
    std::vector<double> pages[2];
    const Side* sides[2] = {&client, &bare};
    // A side's first start in new folders: one that fills them; the client's is a user's.
    const auto fill = [&](int s, const QProcessEnvironment& env) {
        if (s == 0) {
#ifdef FAKE_PANEL
            const QByteArray ready = panel ? panel->ready : QByteArray();
#else
            const QByteArray ready;
#endif
            // On a busy machine the accessibility bus can miss the client's window: tried again,
            // twice at most, on the same folders.
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (firstStart(*sides[s], env, ready)) {
                    return true;
                }
                std::printf("  %-6s first start did not finish; trying again\n", sides[s]->name);
            }
            return false;
        }
        return withRetries(*sides[s], [&] { return startOnce(*sides[s], env); }).has_value();
    };
    // Each round starts both sides, in turns, from folders of their own: a first start fills
    // them, and `measure` takes the second.
    const auto alternated = [&](int rounds, auto measure) {
        for (int run = 0; run < rounds; ++run) {
            for (int k = 0; k < 2; ++k) {
                const int s = (run + k) % 2;
                QTemporaryDir root;
                const QProcessEnvironment env = runEnvironment(xvfb.display(), root.path());
                if (!fill(s, env) || !measure(s, env)) {
                    return false;
                }
                std::fflush(stdout);
            }
        }
        return true;
    };
    const bool started = alternated(runs, [&](int s, const QProcessEnvironment& env) {
        const std::optional<Start> start =
            withRetries(*sides[s], [&] { return startOnce(*sides[s], env); });
        if (start) {
            frames[s].push_back(start->frameMs);
            pages[s].push_back(start->pageMs);
            std::printf("  %-6s first frame %7.1f ms  page shown %7.1f ms  %s\n", sides[s]->name,
                        start->frameMs, start->pageMs, qPrintable(start->page));
        }
        return start.has_value();
    });
    if (!started) {
        return 1;
    }

    std::vector<Idle> idles[2];
    const bool idled = alternated(idleRuns, [&](int s, const QProcessEnvironment& env) {
        const std::optional<Idle> idle =
            withRetries(*sides[s], [&] { return idleOnce(*sides[s], env); });
        if (idle) {
            idles[s].push_back(*idle);
            std::printf("  %-6s idle CPU %5.2f %% of a core  Private_Dirty %7.0f kB  Pss %7.0f kB"
                        "  %d shared libraries\n",
                        sides[s]->name, idle->cpuPercent, idle->privateDirtyKb, idle->pssKb,
                        idle->libraries);
            if (idle->children > 0) {
                std::printf("         of which its %d child process(es): Private_Dirty %7.0f kB  "
                            "Pss %7.0f kB\n",
                            idle->children, idle->childPrivateDirtyKb, idle->childPssKb);
            }
        }
        return idle.has_value();
    });
    if (!idled) {
        return 1;
    }
    const auto idleMedian = [&](int s, double Idle::*field) {
        std::vector<double> values;
        for (const Idle& idle : idles[s]) {
            values.push_back(idle.*field);
        }
        return median(values);
    };

    std::printf("\nmedians of %d starts (ms): client first frame %.1f, page %.1f; bare window "
                "first frame %.1f\n",
                runs, median(frames[0]), median(pages[0]), median(frames[1]));
    printRatio("client / bare window: first frame", median(frames[0]), median(frames[1]), 1.3);
    printRatio("client / bare window: page shown", median(pages[0]), median(frames[1]), 2.0);
    if (idleRuns > 0) {
        const double cpu = idleMedian(0, &Idle::cpuPercent);
        std::printf("medians of %d idle runs: client CPU %.2f %% of a core (bare %.2f %%)\n",
                    idleRuns, cpu, idleMedian(1, &Idle::cpuPercent));
        std::printf("%-52s %.3f (goal < 1.00) %s\n", "client idle CPU, % of a core", cpu,
                    cpu >= 0 && cpu < 1.0 ? "met" : "MISSED");
        std::printf("client and its children Private_Dirty %.0f kB, Pss %.0f kB (the children "
                    "%.0f kB, %.0f kB); bare window %.0f kB, %.0f kB\n",
                    idleMedian(0, &Idle::privateDirtyKb), idleMedian(0, &Idle::pssKb),
                    idleMedian(0, &Idle::childPrivateDirtyKb), idleMedian(0, &Idle::childPssKb),
                    idleMedian(1, &Idle::privateDirtyKb), idleMedian(1, &Idle::pssKb));
        printRatio("client with children / bare window: idle Private_Dirty",
                   idleMedian(0, &Idle::privateDirtyKb), idleMedian(1, &Idle::privateDirtyKb), 2.0);
        printRatio("client with children / bare window: idle Pss", idleMedian(0, &Idle::pssKb),
                   idleMedian(1, &Idle::pssKb), 2.0);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const auto option = [&args](const QString& name, int fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    const int runs = std::max(option(QStringLiteral("--runs"), 7), 1);
    const int idleRuns = std::max(option(QStringLiteral("--idle-runs"), 3), 0);
    const int signedInNodes = std::max(option(QStringLiteral("--signed-in"), 0), 0);
    if (args.contains(QStringLiteral("--inside"))) {
        return inside(runs, idleRuns, signedInNodes);
    }
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::printf("error Xvfb is not installed (scripts/setup installs it)\n");
        return 1;
    }
    // Loopback only and a session bus of its own, where the tools exist.
    QStringList command;
    if (!QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty() &&
        QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-rn"), QStringLiteral("true")}) == 0) {
        command << QStringLiteral("unshare") << QStringLiteral("-rn") << QStringLiteral("--");
    } else {
        std::printf("note: running on the machine's network (unshare -rn is not available)\n");
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()) {
        command << QStringLiteral("dbus-run-session") << QStringLiteral("--");
    }
    command << QCoreApplication::applicationFilePath() << args.mid(1) << QStringLiteral("--inside");
    std::fflush(stdout);
    // The session's own services (a keyring the bus starts on demand) keep their files in
    // scratch folders too, not in the user's.
    QTemporaryDir session;
    QProcess child;
    child.setProcessEnvironment(runEnvironment(QString(), session.path()));
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(command.takeFirst(), command);
    child.waitForFinished(-1);
    return child.exitCode();
}
