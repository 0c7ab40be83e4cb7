/*
 * Runs a SystemProxyManager against a fake platform that records the calls it receives. The
 * manager follows runTimeProvider: a value, even 0, leads to StartProxy with the port and bypass
 * list from the settings, and an empty one leads to StopProxy. Calls go out asynchronously, so
 * each step waits until the manager has stopped draining or the expected call has arrived.
 */
#include "manager/system_proxy_manager.h"

#include "core/proxy/proxy_transition_barrier.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "support/async.h"
#include "support/fake_proxy_platform.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(SystemProxyManager, FollowsTheRuntimeAndTheNetworkSettings) {
    ProviderContainer container;
    ProxyPlugin plugin;
    auto platform = std::make_shared<test::FakeProxyPlatform>();
    plugin.setPlatform(platform);
    ProxyTransitionBarrier barrier;
    NetworkProps network = container.read(networkSettingProvider);
    network.systemProxy = true;
    network.bypassDomain = {QStringLiteral("localhost"), QStringLiteral("*.lan")};
    container.notifier(networkSettingProvider)->setState(network);
    PatchClashConfig patch = container.read(patchClashConfigProvider);
    patch.mixedPort = 7891;
    container.notifier(patchClashConfigProvider)->setState(patch);

    ProxyManagerOptions options;
    options.proxy = &plugin;
    options.barrier = &barrier;
    options.egressUrls = {};
    auto binding = std::make_unique<SystemProxyManager>(container, QString(), options);
    // At creation the proxy is cleared, so a guard left by a crash is put back.
    ASSERT_TRUE(test::runUntil([&] { return !binding->manager().isDraining(); }));
    ASSERT_EQ(platform->methods(), QStringList{QStringLiteral("StopProxy")});

    container.notifier(runTimeProvider)->setState(0);
    // The StopProxy from creation is call 0, so the start is complete only with a second entry,
    // and calls[1] may be read only after that.
    ASSERT_TRUE(test::runUntil([&] { return platform->calls.size() >= 2; }));
    EXPECT_EQ(platform->calls[1].method, QStringLiteral("StartProxy"));
    EXPECT_EQ(platform->calls[1].port, 7891);
    EXPECT_EQ(platform->calls[1].bypass, network.bypassDomain);
    ASSERT_TRUE(test::runUntil([&] { return !binding->manager().isDraining(); }));

    container.notifier(runTimeProvider)->setState(std::nullopt);
    // Not draining is not enough by itself, as it could hold before the stop has gone out; the
    // last recorded call must be the stop too.
    ASSERT_TRUE(test::runUntil([&] {
        return !binding->manager().isDraining() &&
               platform->methods().last() == QStringLiteral("StopProxy");
    }));
    binding.reset();
    // Without a manager the barrier answers at once.
    EXPECT_TRUE(test::await(barrier.waitForInactive()));
}

} // namespace
} // namespace app
