#include "controller/hosted_session_inputs.h"

#include "hosted/hosted_test_storage.h"
#include "support/async.h"
#include "support/fake_v2board_panel.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;

// The inputs are read against the runtime at every call: a session built from them signs in at
// the runtime's panel, keeps its records in the storages start-up provides, and holds the
// brand's lease.
TEST(HostedSessionInputs, ASessionPreparedFromThemFollowsTheRuntimeAndTheBrand) {
    test::trustTestCertificateAuthority();
    test::FakeV2BoardPanel panel;
    panel.addUser("user@example.com", {.password = "secret"});
    panel.start();
    auto storage = std::make_shared<test::MemoryHostedValueStorage>();
    setHostedValueStorageFactory([storage] { return storage; });

    HostedSiteConfig::Values values;
    values.fallbackApi = panel.baseUrl();
    values.enabled = true;
    const HostedSiteConfig site(values);
    HostedConfigRuntime runtime(site);
    BrandSecurity security;
    security.offlineLeaseHours = 5;
    HostedSessionController::Inputs inputs = hostedSessionInputs(security, runtime);
    EXPECT_EQ(inputs.offlineLeaseDuration, 5h);
    EXPECT_TRUE(inputs.refreshDiscovery && inputs.clearDashboardCache);

    HostedSessionController session(inputs);
    test::await(session.initialize());
    ASSERT_TRUE(
        test::await(session.login(QStringLiteral("user@example.com"), QStringLiteral("secret"))));
    EXPECT_TRUE(session.isAuthenticated());
    EXPECT_EQ(panel.requests("/api/v1/passport/auth/login"), 1);
    EXPECT_TRUE(storage->values.contains(SecureHostedCredentialStore::kKey));
    const int64_t leaseLeft =
        *session.offlineLeaseExpiresAt() - QDateTime::currentMSecsSinceEpoch();
    EXPECT_GT(leaseLeft, int64_t(5 * 3600 - 60) * 1000);
    EXPECT_LE(leaseLeft, int64_t(5 * 3600) * 1000);

    // The runtime moves to another API origin: the session's view of it follows.
    const QString moved = panel.baseUrl(QStringLiteral("localhost"));
    EXPECT_FALSE(inputs.isTrustedApiBaseUrl(moved));
    runtime.apply(HostedResolvedConfig::fromSiteConfig(
        site, {.apiBaseUrl = moved, .trustedApiBaseUrls = QStringList{moved}}));
    EXPECT_EQ(inputs.currentApiBaseUrl(), moved);
    EXPECT_TRUE(inputs.isTrustedApiBaseUrl(moved));
    EXPECT_FALSE(inputs.isTrustedApiBaseUrl(panel.baseUrl()));

    session.dispose();
    setHostedValueStorageFactory({});
}

} // namespace
} // namespace app
