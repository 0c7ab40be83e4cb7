// The connect road of the client: updateStatus(true) on the stand-in core with the large
// subscription as the current profile, until the run time is set and the system proxy (GNOME's
// settings on GLib's keyfile backend in a scratch folder) is active, less the time spent waiting
// for the core's replies (the core is not the client's to speed up). Reported against the
// configuration build alone measured in the same run; the goal is 300 ms for the client's part.
// Each run starts after a second of idle, as a user's connect does.
//
// Build in a Release tree (DEVELOPING.md) and run build/bench/bench/lifecycle_bench.

#include "bench_core.h"
#include "common/async/timer_source.h"
#include "common/base/datetime.h"
#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"
#include "config/config_manager.h"
#include "controller/global_state.h"
#include "controller/setup_action.h"
#include "controller/setup_environment.h"
#include "core/core_controller.h"
#include "core/core_events.h"
#include "core/core_service.h"
#include "core/port_probe.h"
#include "core/proxy/proxy.h"
#include "core/proxy/proxy_transition_barrier.h"
#include "database/database.h"
#include "hosted/site/hosted_preferences.h"
#include "hosted/transport/request.h"
#include "large_subscription.h"
#include "manager/system_proxy_manager.h"
#include "platform/system_proxy.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/database/profiles.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "support/async.h"
#include "support/fake_paths.h"
#include "support/local_http_server.h"
#include "support/memory_secret_store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using app::test::await;

// Forwards to the core service and sums the time during which at least one reply is awaited.
class TimingHandler : public app::CoreHandlerInterface {
public:
    explicit TimingHandler(app::CoreService& service)
        : m_service(service) {}

    app::Completer<> completer() const override { return m_service.completer(); }
    QCoro::Task<std::optional<app::CoreReply>> invoke(app::ActionMethod method, app::Json data,
                                                      Timeout timeout) override {
        if (m_outstanding++ == 0) {
            m_since = Clock::now();
        }
        auto reply = m_service.invoke(method, std::move(data), timeout);
        std::optional<app::CoreReply> answer;
        try {
            answer = co_await reply;
        } catch (...) {
            settle();
            throw;
        }
        settle();
        co_return answer;
    }
    QCoro::Task<QString> preload() override { return m_service.preload(); }
    QCoro::Task<bool> shutdown(bool wait) override { return m_service.shutdown(wait); }
    QCoro::Task<bool> destroy() override { return m_service.destroy(); }

    double waitedMs() const { return m_waited.count(); }
    void reset() {
        m_waited = {};
        if (m_outstanding > 0) {
            m_since = Clock::now();
        }
    }

protected:
    app::TimerSource& timers() override { return app::systemTimerSource(); }

private:
    void settle() {
        if (--m_outstanding == 0) {
            m_waited += Clock::now() - m_since;
        }
    }
    app::CoreService& m_service;
    int m_outstanding = 0;
    Clock::time_point m_since;
    std::chrono::duration<double, std::milli> m_waited{};
};

// The client's world as a desktop start has it, over the bench's core, files and barrier: no
// hosted session, no TUN authoriser, no landing proxy, and no IPv6 probe (no outside server).
class BenchEnvironment final : public app::SetupEnvironment {
public:
    BenchEnvironment(app::CoreController& core, const app::AppPath& paths,
                     app::SecureFileStore& files, app::ProxyTransitionBarrier& barrier)
        : m_core(core)
        , m_paths(paths)
        , m_files(files)
        , m_barrier(barrier) {}
    app::TimerSource& timers() override { return app::systemTimerSource(); }
    int64_t nowMs() override { return app::nowMicros() / 1000; }
    app::CoreController& core() override { return m_core; }
    const app::AppPath& paths() override { return m_paths; }
    app::SecureFileStore& files() override { return m_files; }
    app::ProxyTransitionBarrier& barrier() override { return m_barrier; }
    app::CoreAuthorizer* authorizer() override { return nullptr; }
    app::HostedPreferences& preferences() override { return m_preferences; }
    std::shared_ptr<app::HostedSessionAccess> hostedSession() override { return nullptr; }
    bool hostedMode() override { return false; }
    app::AppConfig brand() override { return app::configManager().config(); }
    QCoro::Task<bool> detectIpv6() override { co_return false; }
    std::optional<app::Json> landingProxy() override { return std::nullopt; }
    QString externalControllerSecret() override { return {}; }
    QCoro::Task<app::Result<app::IpInfo>> checkIp(bool bypassAppProxy,
                                                  std::optional<int> proxyPort) override {
        return app::request().checkIp(bypassAppProxy, std::nullopt, proxyPort);
    }

private:
    app::CoreController& m_core;
    const app::AppPath& m_paths;
    app::SecureFileStore& m_files;
    app::ProxyTransitionBarrier& m_barrier;
    app::HostedPreferences m_preferences;
};

// The other actions as far as a connect needs them: the core already runs, the groups come
// straight from it, no hidden hosted nodes to move off, no traffic poll.
class BenchCoreOps final : public app::SetupCoreOps {
public:
    BenchCoreOps(app::ProviderContainer& container, app::CoreController& core)
        : m_container(container)
        , m_core(core) {}
    QCoro::Task<bool> tryStartCore(app::ExecutionMarks) override { co_return false; }
    QCoro::Task<void> restartCore(app::ExecutionMarks, bool) override {
        throw app::StateError(QStringLiteral("The core action is not available"));
        co_return;
    }
    QCoro::Task<std::vector<app::Group>>
    loadGroups(app::ExecutionMarks,
               std::optional<app::OrderedMap<QString, QString>> selected) override {
        if (!selected) {
            const std::optional<app::Profile> profile =
                m_container.read(app::currentProfileProvider);
            selected = profile ? profile->selectedMap : app::OrderedMap<QString, QString>();
        }
        auto groups = m_core.getProxiesGroups(m_container.read(app::appSettingProvider).testUrl,
                                              m_container.read(app::delayDataSourceProvider),
                                              *selected, app::ProxiesSortType::none);
        co_return co_await groups;
    }
    QCoro::Task<std::vector<app::Group>>
    reconcileHiddenSelectionsUnlocked(app::ExecutionMarks, std::vector<app::Group> groups,
                                      std::optional<app::Profile>) override {
        co_return groups;
    }
    void updateRunTime() override {
        const std::optional<int64_t> startedAt = lifecycle ? lifecycle->startedAt() : std::nullopt;
        m_container.notifier(app::runTimeProvider)
            ->setState(startedAt ? std::optional<int64_t>(app::nowMicros() / 1000 - *startedAt)
                                 : std::nullopt);
    }
    QCoro::Task<void> updateTraffic() override { co_return; }
    void cancelPendingNetworkCheck() override {}

    app::ConnectLifecycle* lifecycle = nullptr;

private:
    app::ProviderContainer& m_container;
    app::CoreController& m_core;
};

// A user connects after a pause, not straight after the last apply: the allocator has handed
// the last run's freed memory back by then, and each run starts from there.
void idle() {
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    // GLib reads these once: the desktop's proxy settings live in a scratch keyfile.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
    QCoreApplication application(argc, argv);
    using namespace app;

    const QString keyfile = root.path() + "/config/glib-2.0/settings/keyfile";
    if (!platform::makeGnomeProxyBackend(keyfile)) {
        std::printf("lifecycle_bench: GNOME's proxy schema is not installed\n");
        return 1;
    }
    bench::BenchCore standIn(root.path(), QStringLiteral("lumeri_bench"));
    AppPath& paths = standIn.paths;
    SecureFileStore& files = standIn.files;
    CoreService& service = *standIn.service;
    TimingHandler handler(service);
    CoreController core(handler, CoreController::Options{&paths, &files, root.path() + "/seeds"});
    await(core.preload());
    if (!await(core.init(10))) {
        std::printf("lifecycle_bench: the stand-in core did not initialise\n");
        return 1;
    }

    const QString profilePath = await(paths.getProfilePath(QStringLiteral("1")));
    await(files.writePath(profilePath, QByteArray::fromStdString(bench::largeSubscription())));
    Database db(root.path() + "/db.sqlite");
    Profile profile;
    profile.id = 1;
    profile.label = QStringLiteral("large");
    PatchClashConfig settings;
    settings.mixedPort = findAvailableMixedPort().value_or(17890);
    settings.globalUa = QStringLiteral("lumeri-bench");
    NetworkProps network;
    network.systemProxy = true;

    replaceGlobalStateForTesting(std::make_unique<GlobalState>());
    globalState().setContainer(std::make_unique<ProviderContainer>(std::vector<Override>{
        databaseProvider.overrideWithValue(&db), profilesProvider.overrideWithValue({profile}),
        currentProfileIdProvider.overrideWithValue(int64_t(1)),
        patchClashConfigProvider.overrideWithValue(settings),
        networkSettingProvider.overrideWithValue(network),
        coreControllerProvider.overrideWithValue(&core)}));
    ProviderContainer& container = globalState().container();
    std::vector<ProviderSubscription> kept;
    kept.push_back(container.listen(patchClashConfigProvider, [](const auto&, const auto&) {}));
    kept.push_back(container.listen(networkSettingProvider, [](const auto&, const auto&) {}));
    kept.push_back(container.listen(profilesProvider, [](const auto&, const auto&) {}));
    container.notifier(initProvider)->setState(true);
    container.notifier(coreStatusProvider)->setState(CoreStatus::connected);

    // The listener's egress check reaches a local 204 endpoint.
    test::LocalHttpServer egress;
    egress.routes().Get("/generate_204",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    egress.start();
    ProxyTransitionBarrier barrier;
    ProxyPlugin plugin;
    plugin.setPlatform(
        std::make_shared<SystemProxyPlatform>(std::make_shared<platform::DesktopSystemProxy>(
            root.path() + "/data/system_proxy.guard", platform::makeGnomeProxyBackend(keyfile),
            [keyfile](const QString&) { return platform::makeGnomeProxyBackend(keyfile); })));
    ProxyManagerOptions proxyOptions;
    proxyOptions.proxy = &plugin;
    proxyOptions.barrier = &barrier;
    proxyOptions.connectProbeAddress = QStringLiteral("127.0.0.1");
    proxyOptions.egressUrls = {QString::fromStdString(egress.url("/generate_204"))};
    SystemProxyManager systemProxy(container, root.path() + "/data/system_proxy.guard",
                                   proxyOptions);

    auto ops = std::make_shared<BenchCoreOps>(container, core);
    SetupAction action(container, std::make_shared<BenchEnvironment>(core, paths, files, barrier),
                       ops);
    ops->lifecycle = &action.lifecycle();

    constexpr int kRuns = 15;
    std::vector<double> connect;
    std::vector<double> build;
    // Every build of the same input gives the same text; its MD5 is printed so that a change to
    // the client can be checked against the text before it.
    std::optional<BuiltProfile> first;
    for (int i = 0; i < kRuns; ++i) {
        await(action.lifecycle().updateStatus(false));
        // The start applies with force, so each run builds and hands over the whole profile.
        idle();
        handler.reset();
        const auto start = Clock::now();
        await(action.lifecycle().updateStatus(true));
        const bool active = await(barrier.waitForActive());
        const double total =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!container.read(runTimeProvider) || !active) {
            std::printf("lifecycle_bench: the start did not end running (active=%d)\n", active);
            return 1;
        }
        connect.push_back(total - handler.waitedMs());

        // The configuration build alone, as the apply runs it.
        idle();
        const SetupState state = await(container.future(setupStateProvider(int64_t(1))));
        handler.reset();
        const auto buildStart = Clock::now();
        const BuiltProfile built =
            await(action.profiles().getProfile(container.read(patchClashConfigProvider), state));
        build.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - buildStart).count() -
            handler.waitedMs());
        if (!first) {
            first = built;
        }
        if (built != *first || globalState().lastAppliedConfigMd5() != built.md5) {
            std::printf("lifecycle_bench: the configuration differs between builds\n");
            return 1;
        }
    }
    await(action.lifecycle().updateStatus(false));

    const double connectMs = median(connect);
    const double buildMs = median(build);
    std::printf("connect road, less core replies: %.1f ms (goal <= 300 ms) %s\n", connectMs,
                connectMs <= 300 ? "met" : "MISSED");
    std::printf("configuration build alone, less core replies: %.1f ms\n", buildMs);
    // Building the configuration is most of the road: the rest (the core's calls, the listener
    // and system proxy checks) should not cost as much again.
    const double ratio = connectMs / buildMs;
    std::printf("ratio connect / build: %.2f (goal <= 2.00) %s\n", ratio,
                ratio <= 2.0 ? "met" : "MISSED");
    // The listener's port is a free one, chosen per run: the MD5 is of the text without it.
    QString text = first->text;
    text.replace(QRegularExpression(QStringLiteral("^mixed-port: \\d+$"),
                                    QRegularExpression::MultilineOption),
                 QStringLiteral("mixed-port:"));
    std::printf(
        "configuration md5 without the port: %s (%lld characters)\n",
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().constData(),
        static_cast<long long>(first->text.size()));
    await(service.destroy());
    return 0;
}
