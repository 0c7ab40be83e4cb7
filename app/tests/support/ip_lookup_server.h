#pragma once

// A loopback address-lookup service for the verified connect: it answers a fixed public address,
// or 500 while `fails` is set, and counts the lookups. `request` is a client whose only lookup
// service it is; a test hands its checks the core's mixed port, so the lookup passes the core.

#include "hosted/transport/request.h"
#include "support/local_http_server.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace app::test {

class IpLookupServer {
public:
    IpLookupServer() {
        m_server.routes().Get("/ip", [this](const httplib::Request&, httplib::Response& res) {
            ++lookups;
            if (fails) {
                res.status = 500;
                return;
            }
            res.set_content(R"({"ip":"203.0.113.7","country":"ZZ"})", "application/json");
        });
        m_server.start();
        Request::Settings settings;
        settings.ipServices = {
            {QUrl(QString::fromStdString(m_server.url("/ip"))), IpInfo::fromIpCountryJson}};
        settings.ipServiceLimit = std::chrono::milliseconds(5000);
        request = std::make_unique<Request>(settings);
    }
    ~IpLookupServer() { m_server.stop(); }
    IpLookupServer(const IpLookupServer&) = delete;
    IpLookupServer& operator=(const IpLookupServer&) = delete;

    std::atomic<int> lookups{0};
    std::atomic<bool> fails{false};
    std::unique_ptr<Request> request;

private:
    LocalHttpServer m_server;
};

} // namespace app::test
