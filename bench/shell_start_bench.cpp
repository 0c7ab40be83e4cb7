// The hosted desktop shell against a bare Qt Quick Controls window (Material style, one page, a
// program of its own: shell_bare_window.cpp), each launch a fresh process:
//   cold start: from the process's launch until its window's first frame reaches the screen,
//     the best of several launches each; goal shell <= 1.5 x bare; the shell draws its sidebar
//     and header first, and the time until its dashboard is drawn as well is reported beside;
//   idle memory: resident set size after the window has been idle for a while; the shell shows
//     its nodes section over a 5,000-proxy profile that the stand-in core holds (the core is a
//     process of its own and not counted); goal shell <= 2 x bare.
// Build in a Release tree (DEVELOPING.md) and run
//   QT_QPA_PLATFORM=offscreen build/bench/bench/shell_start_bench

#include "bench_core.h"
#include "controller/global_state.h"
#include "controller/proxies_action.h"
#include "core/core_controller.h"
#include "database/database.h"
#include "first_frame.h"
#include "large_subscription.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "quick_bench.h"
#include "shell/node_page.h"
#include "support/async.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using app::test::await;

// The shell as the home page shows it; the nodes section when `nodes` is set on the context.
const char* const kShell = R"(
import QtQuick
import Lumeri.Kit
import Lumeri.Shell
ThemedWindow {
    width: 1280; height: 800
    HostedDesktopHome {
        anchors.fill: parent
        Component.onCompleted: if (showNodes) shell.selectSection("nodes")
    }
}
)";

constexpr int kIdleMs = 3000;
constexpr int kLaunches = 7;
constexpr int kMemoryLaunches = 3;

// The rows the shell's nodes section shows, or -1 when it is not shown.
int nodeRows(QObject* root) {
    for (auto* page : root->findChildren<app::shell::NodePageState*>()) {
        return page->model()->rowCount();
    }
    return -1;
}

// One launch of the shell ("shell", or "nodes" for its nodes section over the large profile):
// "frame" once the first frame is on the screen and, when idle is set, "rows <n>" and "rss <kB>"
// after the idle time.
int child(const QString& mode, bool idle, int argc, char** argv) {
    bench::prepareQuickRendering();
    QGuiApplication application(argc, argv);
    using namespace app;
    QQmlEngine engine;
    bench::prepareQuickEngine(engine);

    QTemporaryDir root;
    std::unique_ptr<bench::BenchCore> standIn;
    std::unique_ptr<CoreController> core;
    std::unique_ptr<Database> db;
    std::vector<ProviderSubscription> kept;
    const bool nodes = mode == QLatin1String("nodes");
    {
        db = std::make_unique<Database>(root.path() + "/db.sqlite");
        std::vector<Override> overrides{databaseProvider.overrideWithValue(db.get())};
        if (nodes) {
            standIn =
                std::make_unique<bench::BenchCore>(root.path(), QStringLiteral("lumeri_sbench"));
            core = std::make_unique<CoreController>(
                *standIn->service,
                CoreController::Options{&standIn->paths, &standIn->files, root.path() + "/seeds"});
            overrides.push_back(coreControllerProvider.overrideWithValue(core.get()));
        }
        replaceGlobalStateForTesting(std::make_unique<GlobalState>());
        globalState().setContainer(std::make_unique<ProviderContainer>(std::move(overrides)));
        ProviderContainer& container = globalState().container();
        kept.push_back(container.listen(configProvider, [](const auto&, const auto&) {}));
        if (nodes) {
            await(core->preload());
            if (!await(core->init(10))) {
                std::printf("error the stand-in core did not initialise\n");
                return 1;
            }
            const QString config = await(standIn->paths.configFilePath());
            await(standIn->files.writePath(config,
                                           QByteArray::fromStdString(bench::largeSubscription())));
            const QString refused = await(core->setupConfigFromSecureFile(config, SetupParams{}));
            if (!refused.isEmpty()) {
                std::printf("error the core refused the profile: %s\n", qPrintable(refused));
                return 1;
            }
            container.notifier(initProvider)->setState(true);
            container.notifier(coreStatusProvider)->setState(CoreStatus::connected);
            kept.push_back(container.listen(groupsProvider, [](const auto&, const auto&) {}));
            await(container.read(proxiesActionProvider)->updateGroups());
        }
        setQmlContainer(&container);
    }

    engine.rootContext()->setContextProperty(QStringLiteral("showNodes"), nodes);
    QQmlComponent component(&engine);
    component.setData(kShell, QUrl(QStringLiteral("qrc:/bench/Shell.qml")));
    std::unique_ptr<QObject> object = bench::showUntilFirstFrame(component);
    if (!object) {
        return 1;
    }
    if (!nodes && !idle) {
        // The dashboard comes in the background after the first frame: "content" once it is
        // drawn.
        auto* screen = object->findChild<QObject*>(QStringLiteral("desktopSectionScreen"));
        if (!screen) {
            std::printf("error the shell has no section screen\n");
            return 1;
        }
        // (A loader's status takes a component's values.)
        bench::printOnceDrawn(
            qobject_cast<QQuickWindow*>(object.get()),
            [screen] { return screen->property("status").toInt() == QQmlComponent::Ready; },
            "content");
    }
    if (idle) {
        bench::runFor(kIdleMs);
        if (nodes) {
            std::printf("rows %d\n", nodeRows(object.get()));
        }
        bench::printResident();
    }
    object.reset();
    setQmlContainer(nullptr);
    if (standIn) {
        await(standIn->service->destroy());
    }
    return 0;
}

struct Launch {
    double frameMs = -1;
    double contentMs = -1;
    qint64 rssKb = -1;
    int rows = -1;
};

// Starts the bare window or this program in the given mode; the clock runs from the start until
// "frame".
Launch launch(const QString& mode, bool idle) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const bool bare = mode == QLatin1String("bare");
    QStringList args;
    if (bare) {
        if (idle) {
            args << QStringLiteral("--idle") << QString::number(kIdleMs);
        }
    } else {
        args << QStringLiteral("--child") << mode;
        if (idle) {
            args << QStringLiteral("--idle");
        }
    }
    Launch result;
    QElapsedTimer clock;
    clock.start();
    process.start(bare ? QStringLiteral(BARE_WINDOW) : QCoreApplication::applicationFilePath(),
                  args);
    QByteArray pending;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(100);
        pending += process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "frame" && result.frameMs < 0) {
                result.frameMs = clock.nsecsElapsed() / 1e6;
            } else if (line == "content" && result.contentMs < 0) {
                result.contentMs = clock.nsecsElapsed() / 1e6;
            } else if (line.startsWith("rss ")) {
                result.rssKb = line.mid(4).toLongLong();
            } else if (line.startsWith("rows ")) {
                result.rows = line.mid(5).toInt();
            } else if (line.startsWith("error")) {
                // The client's own log lines are left out.
                std::printf("%s: %s\n", qPrintable(mode), line.constData());
            }
        }
        if (clock.elapsed() > 120000) {
            process.kill();
        }
    }
    process.waitForFinished();
    return result;
}

template <class T, class F>
T best(const std::vector<Launch>& launches, F value) {
    T found = -1;
    for (const Launch& l : launches) {
        const T v = value(l);
        if (v >= 0 && (found < 0 || v < found)) {
            found = v;
        }
    }
    return found;
}

void report(const char* what, double shell, double bare, double goal, const char* unit) {
    const double ratio = bare > 0 && shell > 0 ? shell / bare : 0;
    std::printf("%-44s shell %.1f %s, bare %.1f %s: %.3f (goal <= %.2f) %s\n", what, shell, unit,
                bare, unit, ratio, goal, ratio > 0 && ratio <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        const bool idle = argc >= 4 && QByteArray(argv[3]) == "--idle";
        return child(QString::fromLatin1(argv[2]), idle, argc, argv);
    }
    QCoreApplication application(argc, argv);

    // Alternating, so that a spell of load elsewhere falls on both sides.
    std::vector<Launch> bare;
    std::vector<Launch> shell;
    for (int i = 0; i < kLaunches; ++i) {
        bare.push_back(launch(QStringLiteral("bare"), false));
        shell.push_back(launch(QStringLiteral("shell"), false));
    }
    std::vector<Launch> bareIdle;
    std::vector<Launch> shellIdle;
    std::vector<Launch> nodesIdle;
    for (int i = 0; i < kMemoryLaunches; ++i) {
        bareIdle.push_back(launch(QStringLiteral("bare"), true));
        shellIdle.push_back(launch(QStringLiteral("shell"), true));
        nodesIdle.push_back(launch(QStringLiteral("nodes"), true));
    }

    auto frame = [](const Launch& l) { return l.frameMs; };
    auto rss = [](const Launch& l) { return double(l.rssKb); };
    const int rows = nodesIdle.empty() ? -1 : nodesIdle.front().rows;
    std::printf("platform %s, %d launches each; nodes section rows %d\n",
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")), kLaunches, rows);
    report("cold start to the first frame (best)", best<double>(shell, frame),
           best<double>(bare, frame), 1.5, "ms");
    // The bare window's page is on its first frame; the shell's dashboard a few frames later.
    const double content = best<double>(shell, [](const Launch& l) { return l.contentMs; });
    const double bareFrame = best<double>(bare, frame);
    const double contentRatio = content > 0 && bareFrame > 0 ? content / bareFrame : 0;
    std::printf("%-44s shell %.1f ms, bare %.1f ms: %.3f (goal <= 2.00) %s\n",
                "cold start to the dashboard drawn (best)", content, bareFrame, contentRatio,
                contentRatio > 0 && contentRatio <= 2.0 ? "met" : "MISSED");
    report("idle RSS, nodes section of 5,000 (least)", best<double>(nodesIdle, rss) / 1024.0,
           best<double>(bareIdle, rss) / 1024.0, 2.0, "MiB");
    // Where the difference lies: the shell on its dashboard without a profile.
    std::printf("%-44s %.1f MiB\n", "idle RSS, dashboard without a profile (least)",
                best<double>(shellIdle, rss) / 1024.0);
    return rows >= 5000 ? 0 : 1;
}
