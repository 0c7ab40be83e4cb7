/*
 * Checks the client update from the bottom up: comparing version texts, judging a fetched manifest
 * against the running version, and coordinating checks and prompts. Discovery consists of two
 * callbacks, one to fetch a manifest and one to apply it, which the tests replace with scripted
 * ones that count their calls. The coordinator sits on top: checks that overlap share one result,
 * and a prompt has to be begun and ended in pairs so that the next one can appear.
 */
#include "hosted/session/hosted_client_update.h"

#include "common/async/completer.h"
#include "support/async.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(HostedVersions, CompareAndParse) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"v1.2", "1.2.0.0", 0},
        {"1.10", "1.9", 1},
        {"2.0.0-beta.2", "2.0.0-beta.11", -1},
        {"2.0.0-beta.11", "2.0.0", -1},
        {"1.0.0-alpha", "1.0.0-alpha.1", -1},
        {"1.0.0-1", "1.0.0-alpha", -1},
        {"1.0.0+5", "1.0.0", 0},
        {" V3 ", "2.9.9.9", 1},
        {"1.2.3.4.5", "1.0", 0},
        {"v.1", "1.0", 0},
        {"1..2", "1.0", 0},
        {"", "1.0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareHostedVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapping the sides must flip the sign, which catches a rule that was applied to one side
        // only.
        EXPECT_EQ(compareHostedVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
    // Some of these compare as equal to 1.0 above, so a result of 0 does not prove that two
    // versions match. Validity has to be asked separately.
    for (const char* invalid : {"1.2.3.4.5", "v.1", "1..2", "", "1.0-", "1.0+"}) {
        EXPECT_FALSE(isHostedVersionValid(invalid)) << invalid;
    }
    EXPECT_TRUE(isHostedVersionValid("1.2.3-rc.1+build.7"));
}

// The counters are optional and are held as plain pointers, so they must outlive the discovery.
// The callbacks are coroutines that read their captures from the lambda, so the discovery itself
// must live until their tasks have finished.
HostedClientUpdateDiscovery discoveryOf(std::optional<HostedClientUpdateManifest> manifest,
                                        int* fetches = nullptr, int* applied = nullptr) {
    HostedClientUpdateDiscovery discovery;
    discovery.fetchManifest =
        [manifest, fetches]() -> QCoro::Task<std::optional<HostedClientUpdateManifest>> {
        if (fetches) {
            ++*fetches;
        }
        co_return manifest;
    };
    discovery.applyManifest = [applied](HostedClientUpdateManifest) -> QCoro::Task<void> {
        if (applied) {
            ++*applied;
        }
        co_return;
    };
    return discovery;
}

// The defaults describe a usable, optional release with an https download; each case changes just
// what it is about.
HostedClientUpdateManifest manifest(const char* latest, const char* minimum = "",
                                    bool force = false,
                                    const char* url = "https://dl.example/client.zip") {
    HostedClientUpdateManifest m;
    m.status = 1;
    m.release = {latest, url, "changes", minimum, force};
    return m;
}

TEST(HostedClientUpdate, JudgesTheReleaseAgainstTheRunningVersion) {
    using Status = HostedClientUpdateStatus;
    struct Case {
        std::optional<HostedClientUpdateManifest> manifest;
        const char* current;
        Status status;
        bool mandatory;
    };
    auto unusable = manifest("9.0.0");
    unusable.status = 0;
    // With 2.0.0 running, a minimum of 2.0.5 makes the update mandatory, as force does. Force
    // without a newer version gives unavailable and not upToDate. A plain http download or an
    // unreadable version also makes the release unavailable.
    const Case cases[] = {
        {manifest("2.1.0"), "2.0.0", Status::updateAvailable, false},
        {manifest("2.1.0", "2.0.5"), "2.0.0", Status::updateAvailable, true},
        {manifest("2.1.0", "", true), "2.0.0", Status::updateAvailable, true},
        {manifest("2.0.0"), "2.0.0", Status::upToDate, false},
        {manifest("2.0.0", "", true), "2.0.0", Status::unavailable, false},
        {manifest("2.1.0", "", false, "http://dl.example/c.zip"), "2.0.0", Status::unavailable,
         false},
        {manifest("latest"), "2.0.0", Status::unavailable, false},
        {unusable, "2.0.0", Status::unavailable, false},
        {std::nullopt, "2.0.0", Status::unavailable, false},
    };
    for (const auto& c : cases) {
        int applied = 0;
        const auto result = test::await(
            checkHostedClientUpdate(c.current, discoveryOf(c.manifest, nullptr, &applied)));
        EXPECT_EQ(result.status, c.status)
            << (c.manifest ? c.manifest->release.version.toStdString() : "none");
        EXPECT_EQ(result.mandatory, c.mandatory);
        // Applying depends on the manifest's status and not on the verdict: a manifest with status
        // 1 is applied once even when its release is then judged unavailable.
        EXPECT_EQ(applied, c.manifest && c.manifest->status == 1 ? 1 : 0);
    }
    // An exception from the fetch must not reach the caller; it becomes a default result.
    HostedClientUpdateDiscovery failing;
    failing.fetchManifest = []() -> QCoro::Task<std::optional<HostedClientUpdateManifest>> {
        throw FormatError(QStringLiteral("OSS discovery returned an invalid manifest."));
    };
    EXPECT_EQ(test::await(checkHostedClientUpdate("1.0.0", failing)), HostedClientUpdateResult{});
}

TEST(HostedClientUpdateCoordinatorTest, ConcurrentChecksShareOneFetch) {
    int fetches = 0;
    // Holds the first fetch open, so that the second check arrives while it is still running.
    auto gate = std::make_shared<Completer<>>();
    HostedClientUpdateCoordinator coordinator([&fetches, gate] {
        HostedClientUpdateDiscovery discovery;
        discovery.fetchManifest =
            [&fetches, gate]() -> QCoro::Task<std::optional<HostedClientUpdateManifest>> {
            ++fetches;
            co_await *gate;
            co_return manifest("2.1.0");
        };
        return discovery;
    });
    auto first = coordinator.check("2.0.0");
    // This check joins the running one although it names another version, and it gets the very
    // same result without a fetch of its own.
    auto second = coordinator.check("1.0.0");
    EXPECT_TRUE(coordinator.checkRunning());
    gate->complete();
    const auto a = test::await(first);
    const auto b = test::await(second);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.status, HostedClientUpdateStatus::updateAvailable);
    EXPECT_FALSE(coordinator.checkRunning());
    // The result is shared only while a check runs. Once it has ended, the next check fetches
    // again, hence the count of 2.
    test::await(coordinator.check("2.0.0"));
    EXPECT_EQ(fetches, 2);
}

TEST(HostedClientUpdateCoordinatorTest, AVersionIsNotPromptedTwiceUnlessForced) {
    HostedClientUpdateCoordinator coordinator({});
    // The version is trimmed before it is remembered, so ending "2.1.0" further down closes the
    // prompt that was begun as " 2.1.0 ".
    EXPECT_TRUE(coordinator.beginPresentation(" 2.1.0 ", false));
    EXPECT_FALSE(coordinator.beginPresentation("2.2.0", true)); // one prompt at a time
    coordinator.endPresentation("2.0.0");                       // not the one on screen
    EXPECT_FALSE(coordinator.beginPresentation("2.2.0", false));
    coordinator.endPresentation("2.1.0");
    // Ending a prompt makes room for another, but 2.1.0 stays remembered as shown. Only a forced
    // prompt may repeat it, while a blank version is refused even when forced.
    EXPECT_FALSE(coordinator.beginPresentation("2.1.0", false));
    EXPECT_FALSE(coordinator.beginPresentation("  ", true));
    EXPECT_TRUE(coordinator.beginPresentation("2.1.0", true));
    coordinator.endPresentation("2.1.0");
    EXPECT_TRUE(coordinator.beginPresentation("2.2.0", false));
}

} // namespace
} // namespace app
