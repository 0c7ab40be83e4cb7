// Built only with -DAPP_E2E=ON: the end-to-end run's stand-ins replace the brand's outside
// addresses. The file is a JSON object:
//   {"panel": "https://127.0.0.1:port", "caCertificate": "/path/ca.pem",
//    "ipLookup": "https://127.0.0.1:port/ip"}
// where the address check answers {"ip": ..., "country_code": ...}.
// A file that cannot be read or holds anything else ends start-up with the error screen, so a
// run never talks to the brand's real addresses by mistake.

#include "e2e_endpoints.h"

#include "common/base/errors.h"
#include "common/data/json.h"
#include "common/log/log.h"
#include "hosted/site/hosted_site_config.h"
#include "hosted/transport/request.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace app {

namespace {

struct E2eEndpoints {
    QString panel;
    QString ipLookup;
    QList<QSslCertificate> authorities;
};

E2eEndpoints readE2eEndpoints(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FormatError(QStringLiteral("The end-to-end endpoints file cannot be read: ") + path);
    }
    const Json document = parseJson(file.readAll());
    if (!document.is_object()) {
        throw FormatError(QStringLiteral("The end-to-end endpoints file is not a JSON object."));
    }
    for (const auto& [key, value] : document.items()) {
        if ((key != "panel" && key != "caCertificate" && key != "ipLookup") || !value.is_string()) {
            throw FormatError(QStringLiteral("The end-to-end endpoints file holds an unknown or "
                                             "non-text member: ") +
                              QString::fromStdString(key));
        }
    }
    E2eEndpoints endpoints;
    const std::optional<QString> panel =
        normalizeHostedHttpsUrl(jsonText(document.value("panel", Json(""))));
    if (!panel) {
        throw FormatError(QStringLiteral("The end-to-end panel must be an https URL."));
    }
    endpoints.panel = *panel;
    const std::optional<QString> ipLookup =
        normalizeHostedHttpsUrl(jsonText(document.value("ipLookup", Json(""))));
    if (!ipLookup) {
        throw FormatError(QStringLiteral("The end-to-end address check must be an https URL."));
    }
    endpoints.ipLookup = *ipLookup;
    const QString authority = jsonText(document.value("caCertificate", Json("")));
    endpoints.authorities = QSslCertificate::fromPath(authority, QSsl::Pem);
    if (endpoints.authorities.isEmpty()) {
        throw FormatError(QStringLiteral("The end-to-end CA certificate cannot be read: ") +
                          authority);
    }
    return endpoints;
}

QCoro::Task<AppConfig> loadBrandWithE2eEndpoints(std::function<QCoro::Task<AppConfig>()> load,
                                                 QString path) {
    const E2eEndpoints endpoints = readE2eEndpoints(path);
    // Before the first request: every TLS connection of the process trusts the run's CA.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(endpoints.authorities);
    QSslConfiguration::setDefaultConfiguration(tls);
    request().setIpLookupServices({{QUrl(endpoints.ipLookup), IpInfo::fromIpCountryCodeJson}});

    auto loading = load();
    AppConfig config = co_await loading;
    config.services.fallbackApi = endpoints.panel;
    config.services.oss.clear();
    config.features.ossDiscoveryEnabled = false;
    logWarning(QStringLiteral("[E2E] endpoints from %1: panel %2, address check %3")
                   .arg(path, endpoints.panel, endpoints.ipLookup));
    co_return config;
}

} // namespace

void applyE2eEndpoints(BootstrapSteps& steps) {
    const QString path = qEnvironmentVariable(kE2eEndpointsVariable);
    if (path.isEmpty()) {
        return;
    }
    steps.loadBrand = [load = std::move(steps.loadBrand), path] {
        return loadBrandWithE2eEndpoints(load, path);
    };
}

} // namespace app
