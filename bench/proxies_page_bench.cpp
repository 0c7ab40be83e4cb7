// The proxies page in its tab layout while the whole "Proxy" group of the large subscription
// (5,002 members, or `--proxies N` proxies and two more; their servers moved to ten listeners on
// 127.0.0.1) is delay-tested through the
// stand-in core, from the test's start until the group has been re-sorted: the longest gap
// between two frames (the one from the last frame before the start included), against the
// longest gap of the same page idle for as long in the same run.
// A small spinning item keeps frames coming in both phases, so a gap is time the UI thread was
// busy. The goal is 50 ms. Build in a Release tree (DEVELOPING.md) and run
//   QT_QPA_PLATFORM=offscreen build/bench/bench/proxies_page_bench [--proxies 20000]
// or on a desktop without a GPU:
//   LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1920x1080x24' \
//     build/bench/bench/proxies_page_bench

#include "bench_core.h"
#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"
#include "controller/delay_test/delay_test.h"
#include "controller/global_state.h"
#include "controller/proxies_action.h"
#include "core/core_controller.h"
#include "core/core_events.h"
#include "core/core_service.h"
#include "database/database.h"
#include "frame_gaps.h"
#include "large_subscription.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "quick_bench.h"
#include "support/async.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using app::test::await;
using bench::FrameGaps;
using bench::runFor;

const char* const kPage = R"(
import QtQuick
import Lumeri.Kit
import Lumeri.Proxies
ThemedWindow {
    width: 1280; height: 800
    ProxiesView { anchors.fill: parent }
    %1
}
)";

// The subscription with every server on 127.0.0.1 at one of the ports, in turn.
QString onLoopback(const QString& text, const std::vector<quint16>& ports) {
    QString out = text;
    out.replace(QRegularExpression(QStringLiteral("server: [^,\\n]+")),
                QStringLiteral("server: 127.0.0.1"));
    static const QRegularExpression port(QStringLiteral("(?<![-\\w])port: \\d+"));
    QString result;
    qsizetype from = 0;
    size_t next = 0;
    for (auto it = port.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(out).mid(from, m.capturedStart() - from);
        result += QStringLiteral("port: %1").arg(ports[next++ % ports.size()]);
        from = m.capturedEnd();
    }
    result += QStringView(out).mid(from);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    bench::prepareQuickRendering();
    QGuiApplication application(argc, argv);
    using namespace app;
    const QStringList args = application.arguments();
    const qsizetype sizeAt = args.indexOf(QStringLiteral("--proxies"));
    const int proxies = sizeAt > 0 ? args.value(sizeAt + 1).toInt() : 5000;
    if (proxies < 1) {
        std::printf("proxies_page_bench: --proxies needs a count\n");
        return 1;
    }
    QTemporaryDir root;

    std::vector<std::unique_ptr<QTcpServer>> listeners;
    std::vector<quint16> ports;
    for (int i = 0; i < 10; ++i) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            std::printf("proxies_page_bench: no loopback port\n");
            return 1;
        }
        // Accepts and keeps each connection, as a proxy server would until it is spoken to.
        QObject::connect(server.get(), &QTcpServer::newConnection, server.get(),
                         [s = server.get()] {
                             while (QTcpSocket* socket = s->nextPendingConnection()) {
                                 QObject::connect(socket, &QTcpSocket::disconnected, socket,
                                                  &QObject::deleteLater);
                             }
                         });
        ports.push_back(server->serverPort());
        listeners.push_back(std::move(server));
    }

    bench::BenchCore standIn(root.path(), QStringLiteral("lumeri_pbench"));
    AppPath& paths = standIn.paths;
    SecureFileStore& files = standIn.files;
    CoreService& service = *standIn.service;
    CoreController core(service, CoreController::Options{&paths, &files, root.path() + "/seeds"});
    await(core.preload());
    if (!await(core.init(10))) {
        std::printf("proxies_page_bench: the stand-in core did not initialise\n");
        return 1;
    }
    const QString config = await(paths.configFilePath());
    await(files.writePath(
        config,
        onLoopback(QString::fromStdString(bench::largeSubscription(proxies)), ports).toUtf8()));
    const QString refused = await(core.setupConfigFromSecureFile(config, SetupParams{}));
    if (!refused.isEmpty()) {
        std::printf("proxies_page_bench: the core refused the profile: %s\n", qPrintable(refused));
        return 1;
    }

    Database db(root.path() + "/db.sqlite");
    replaceGlobalStateForTesting(std::make_unique<GlobalState>());
    globalState().setContainer(std::make_unique<ProviderContainer>(std::vector<Override>{
        databaseProvider.overrideWithValue(&db), coreControllerProvider.overrideWithValue(&core)}));
    ProviderContainer& container = globalState().container();
    std::vector<ProviderSubscription> kept;
    kept.push_back(container.listen(configProvider, [](const auto&, const auto&) {}));
    container.notifier(initProvider)->setState(true);
    container.notifier(coreStatusProvider)->setState(CoreStatus::connected);
    ProxiesStyleProps style;
    style.type = ProxiesType::tab;
    container.notifier(proxiesStyleSettingProvider)->setState(style);
    await(container.read(proxiesActionProvider)->updateGroups());
    const std::vector<Group> groups = getGroups();
    const Group* proxy = getGroup(groups, QStringLiteral("Proxy"));
    if (!proxy || proxy->all.size() < size_t(proxies)) {
        std::printf("proxies_page_bench: the core reported no large \"Proxy\" group\n");
        return 1;
    }

    setQmlContainer(&container);
    QQmlEngine engine;
    bench::prepareQuickEngine(engine);
    QQmlComponent component(&engine);
    component.setData(QString::fromLatin1(kPage).arg(QString::fromLatin1(bench::kSpinner)).toUtf8(),
                      QUrl(QStringLiteral("qrc:/bench/ProxiesPage.qml")));
    std::unique_ptr<QObject> page(component.create());
    auto* window = qobject_cast<QQuickWindow*>(page.get());
    if (!window) {
        std::printf("%s\n", qPrintable(component.errorString()));
        return 1;
    }
    window->show();
    runFor(1500); // first frame and the tabs settle

    FrameGaps gaps(*window);
    constexpr int kIdleMs = 2000;
    runFor(kIdleMs);
    const double idle = gaps.longestMs();
    const size_t idleFrames = gaps.frames();

    const auto sortsBefore = container.read(sortNumProvider);
    gaps.startPhase();
    QElapsedTimer took;
    took.start();
    bool failed = false;
    try {
        await(delayTest(proxy->all, proxy->testUrl));
    } catch (const std::exception& e) {
        // A member that fails still ends the run; the page has been redrawn all the same.
        std::printf("delay test ended with a failure: %s\n", e.what());
        failed = true;
    }
    // The re-sort follows the run's normal end; a few frames show it.
    runFor(200);
    const double busy = gaps.longestMs();
    const double runMs = took.nsecsElapsed() / 1e6;
    const bool resorted = container.read(sortNumProvider) > sortsBefore;

    std::printf("%zu members, %zu listeners, platform %s\n", proxy->all.size(), listeners.size(),
                qPrintable(QGuiApplication::platformName()));
    std::printf("idle: longest frame gap %.1f ms over %zu frames\n", idle, idleFrames);
    std::printf("delay test until the re-sort (%s, %.0f ms): longest frame gap %.1f ms over %zu "
                "frames\n",
                resorted ? "re-sorted"
                : failed ? "failed, no re-sort"
                         : "no re-sort",
                runMs, busy, gaps.frames());
    std::printf("longest gap %.1f ms (goal <= 50 ms) %s; ratio to idle %.2f\n", busy,
                busy <= 50 ? "met" : "MISSED", idle > 0 ? busy / idle : 0.0);
    page.reset();
    setQmlContainer(nullptr);
    await(service.destroy());
    return 0;
}
