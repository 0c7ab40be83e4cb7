#include "hosted/panel/v2board_api.h"
#include "hosted/subscription/gateway_adapters.h"

#include "hosted/hosted_peer.h"
#include "support/async.h"
#include "support/local_https_server.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// The panel pipeline over the real gateway client and the independent gateway: a base that does
// not serve the gateway is passed over by the client's own judgement, and the call lands sealed
// at the next one.
TEST(GatewayAdapterTest, ThePanelPipelineReachesTheGatewayPastABaseWithoutOne) {
    if (!test::peerAvailable()) {
        GTEST_SKIP() << "/usr/bin/python3 is missing (scripts/setup installs it)";
    }
    test::trustTestCertificateAuthority();
    test::PeerServer peer;
    ASSERT_GT(peer.port(), 0) << peer.errors().toStdString();
    test::LocalHttpsServer plain;
    int plainPosts = 0;
    plain.routes().Post(".*", [&](const httplib::Request&, httplib::Response& response) {
        ++plainPosts;
        response.status = 404;
        response.set_content("no gateway here", "text/plain");
    });
    plain.start();
    const QString plainBase = QStringLiteral("https://localhost:%1").arg(plain.port());

    HostedSiteConfig::Values values;
    values.gatewaySiteKey = test::kPeerSiteKey;
    std::shared_ptr<HostedPanelGateway> gateway =
        createHostedGatewayAdapter(HostedSiteConfig(values));
    ASSERT_TRUE(gateway);
    V2BoardApi api([&] { return peer.url(); },
                   [&] {
                       return QStringList{plainBase, peer.url()};
                   },
                   gateway, [] { return std::shared_ptr<BuiltinSsHostedRequestFallback>(); });
    HostedApiRequest args;
    args.authData = QStringLiteral("token-1");
    args.query = Json{{"page", 2}};
    const Json data = test::await(api.request(QStringLiteral("/api/v1/user/info"), args));
    EXPECT_EQ(plainPosts, 1);
    EXPECT_EQ(data.at("request").at("_path"), "user/info");
    EXPECT_EQ(data.at("request").at("_method"), "GET");
    EXPECT_EQ(data.at("request").at("page"), 2);
    EXPECT_EQ(data.at("authorization"), "Bearer token-1");

    // A site without a gateway key has no gateway.
    EXPECT_FALSE(createHostedGatewayAdapter(HostedSiteConfig()));
}

} // namespace
} // namespace app
