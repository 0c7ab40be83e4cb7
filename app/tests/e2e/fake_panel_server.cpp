// The fake V2Board panel as a program of its own, for the end-to-end run and the tour: one user
// with a plan, a subscription of one loopback proxy, an address check over HTTPS, and a plain HTTP
// server on 127.0.0.1 with a profile at "/profile.yaml" and whose "/slow" answer trickles for a
// few seconds, so that a transfer through the client's port is under way long enough to be seen,
// and the Orlest edition's service directory, whose one site code names this panel.
// Prints one JSON line with the addresses and serves until its standard input closes.
// Usage: fake_panel_server [proxy port] [nodes]: with nodes, the subscription holds that many
// loopback proxies instead of one (the start benchmark's large profile).

#include "support/fake_v2board_panel.h"
#include "support/local_http_server.h"
#include "support/local_https_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr const char* kEmail = "e2e@example.com";
constexpr const char* kPassword = "e2e-secret";
constexpr size_t kChunkBytes = 64 * 1024;
constexpr int kChunks = 40; // one every 100 ms: four seconds
constexpr const char* kTargetBody = "e2e target reached\n";
constexpr const char* kSiteCode = "e2e-site";

} // namespace

int main(int argc, char** argv) {
    using app::test::FakeV2BoardPanel;
    // The proxy the subscription names; the stand-in core forwards straight to the destination,
    // so the address only has to be a well-formed loopback one.
    const std::string proxyPort = argc > 1 ? argv[1] : "1080";
    const int nodes = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 1;

    FakeV2BoardPanel panel;
    panel.addUser(kEmail, {.password = kPassword});
    std::string proxies = "proxies:\n";
    std::string members;
    for (int i = 0; i < nodes; ++i) {
        const std::string name = nodes == 1 ? "Loopback" : "Loopback " + std::to_string(i + 1);
        proxies +=
            "  - {name: " + name + ", type: socks5, server: 127.0.0.1, port: " + proxyPort + "}\n";
        members += name + ", ";
    }
    panel.setSubscription("sub-token", proxies + "proxy-groups:\n  - {name: Proxy, type: select, " +
                                           "proxies: [" + members + "DIRECT]}\n" +
                                           "rules: [\"MATCH,Proxy\"]\n");
    // The account's link names a public host; the client takes its path and query to the
    // trusted API base, which is this panel.
    FakeV2BoardPanel::Json subscribe{
        {"data",
         {{"plan_id", 1},
          {"token", "sub-token"},
          {"expired_at", 0},
          {"u", 0},
          {"d", 0},
          {"transfer_enable", 100LL * 1024 * 1024 * 1024},
          {"email", kEmail},
          {"subscribe_url", "https://sub.panel.example/api/v1/client/subscribe?token=sub-token"},
          {"reset_day", 1},
          {"plan", {{"name", "Standard"}}}}}};
    panel.setOverride("/api/v1/user/getSubscribe",
                      FakeV2BoardPanel::Override{200, subscribe.dump(), "application/json"});
    panel.start();

    app::test::LocalHttpServer target;
    target.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kTargetBody, "text/plain");
    });
    // A profile to add by its address (the tour's standard edition): the same loopback proxy,
    // named by its download's file name, with a subscription's usage.
    target.routes().Get("/profile.yaml", [proxyPort](const httplib::Request&,
                                                     httplib::Response& res) {
        res.set_header("Content-Disposition", "attachment; filename=\"Loopback subscription\"");
        res.set_header("subscription-userinfo",
                       "upload=1048576; download=52428800; total=10737418240; expire=4102444800");
        res.set_content("proxies:\n"
                        "  - {name: Loopback, type: socks5, server: 127.0.0.1, port: " +
                            proxyPort +
                            "}\n"
                            "proxy-groups:\n"
                            "  - {name: Proxy, type: select, proxies: [Loopback, DIRECT]}\n"
                            "rules: [\"MATCH,Proxy\"]\n",
                        "text/yaml");
    });
    target.routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(kChunkBytes * kChunks, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) {
                                         std::this_thread::sleep_for(
                                             std::chrono::milliseconds(100));
                                     }
                                     const std::string chunk(kChunkBytes, 'x');
                                     return sink.write(chunk.data(), chunk.size());
                                 });
    });
    target.start();

    // The address check the client makes through its own port once connected.
    app::test::LocalHttpsServer lookup;
    lookup.routes().Get("/ip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ip":"127.0.0.1","country_code":"ZZ"})", "application/json");
    });
    // The Orlest directory: its one site is this panel.
    const std::string directory = FakeV2BoardPanel::Json{
        {"schema_version", 1},
        {"services",
         {{"e2e", {{"display_name", "E2E"}, {"api_domains", {panel.baseUrl().toStdString()}}}}}},
        {"codes",
         {{kSiteCode, "e2e"}}}}.dump();
    lookup.routes().Get("/orlest/directory.json",
                        [directory](const httplib::Request&, httplib::Response& res) {
                            res.set_content(directory, "application/json");
                        });
    lookup.start();
    // A server that did not start (its certificates not found: APP_SOURCE_DIR names the source
    // tree) is said at once, rather than handed on as an address no client can reach.
    if (panel.port() <= 0 || target.port() <= 0 || lookup.port() <= 0) {
        std::fprintf(stderr, "fake panel: a server did not start (is APP_SOURCE_DIR set?)\n");
        return 1;
    }

    FakeV2BoardPanel::Json ready{
        {"panel", panel.baseUrl().toStdString()},
        {"target", "http://127.0.0.1:" + std::to_string(target.port())},
        {"targetBody", kTargetBody},
        {"ipLookup", "https://127.0.0.1:" + std::to_string(lookup.port()) + "/ip"},
        {"orlestDirectory",
         "https://127.0.0.1:" + std::to_string(lookup.port()) + "/orlest/directory.json"},
        {"siteCode", kSiteCode},
        {"email", kEmail},
        {"password", kPassword}};
    std::printf("%s\n", ready.dump().c_str());
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
    }
    lookup.stop();
    target.stop();
    panel.stop();
    std::fprintf(stderr, "fake panel: subscription downloads %d, sign-ins %d\n",
                 panel.requests(FakeV2BoardPanel::kSubscribePath),
                 panel.requests("/api/v1/passport/auth/login"));
    return 0;
}
