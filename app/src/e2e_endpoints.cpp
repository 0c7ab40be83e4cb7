// Built only with -DAPP_E2E=ON: the end-to-end run's stand-ins replace the brand's outside
// addresses. The file is a JSON object:
//   {"panel": "https://127.0.0.1:port", "caCertificate": "/path/ca.pem",
//    "ipLookup": "https://127.0.0.1:port/ip", "orlestDirectory": "https://127.0.0.1:port/…"}
// where the address check answers {"ip": ..., "country_code": ...}; the Orlest edition's brand
// (id "orlest") looks its site codes up in the directory, which the other brands never ask.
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

// orlestDirectory stays empty when the file leaves it out. The other three are filled and checked
// before readE2eEndpoints() returns.
struct E2eEndpoints {
    QString panel;
    QString ipLookup;
    std::optional<QString> orlestDirectory;
    QList<QSslCertificate> authorities;
};

// Throws FormatError at the first thing it finds wrong, so a returned value is complete. The
// panel, the address check and the CA certificate are required, and only the Orlest directory may
// be left out.
E2eEndpoints readE2eEndpoints(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FormatError(QStringLiteral("The end-to-end endpoints file cannot be read: ") + path);
    }
    const Json document = parseJson(file.readAll());
    if (!document.is_object()) {
        throw FormatError(QStringLiteral("The end-to-end endpoints file is not a JSON object."));
    }
    // Runs before any member is used, so the reads below meet text values only. A misspelt key
    // such as "pannel" stops here by name instead of being ignored.
    for (const auto& [key, value] : document.items()) {
        if ((key != "panel" && key != "caCertificate" && key != "ipLookup" &&
             key != "orlestDirectory") ||
            !value.is_string()) {
            throw FormatError(QStringLiteral("The end-to-end endpoints file holds an unknown or "
                                             "non-text member: ") +
                              QString::fromStdString(key));
        }
    }
    E2eEndpoints endpoints;
    // A missing panel is read as empty text and goes through the same URL check as one that was
    // given.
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
    // Being absent is allowed, but a directory that is present and fails the URL check is an
    // error, not the same as none.
    if (document.contains("orlestDirectory")) {
        endpoints.orlestDirectory =
            normalizeHostedHttpsUrl(jsonText(document.value("orlestDirectory", Json(""))));
        if (!endpoints.orlestDirectory) {
            throw FormatError(
                QStringLiteral("The end-to-end Orlest directory must be an https URL."));
        }
    }
    const QString authority = jsonText(document.value("caCertificate", Json("")));
    // fromPath() gives an empty list both for a file it cannot open and for one without a PEM
    // certificate, so one test covers both.
    endpoints.authorities = QSslCertificate::fromPath(authority, QSsl::Pem);
    if (endpoints.authorities.isEmpty()) {
        throw FormatError(QStringLiteral("The end-to-end CA certificate cannot be read: ") +
                          authority);
    }
    return endpoints;
}

// The endpoints are read before the wrapped loadBrand() is started, so a bad file fails the task
// before any brand is loaded. The path is taken by value so that the coroutine keeps its own copy
// while suspended; steps is a reference and must live until the task ends.
QCoro::Task<AppConfig> loadBrandWithE2eEndpoints(BootstrapSteps& steps, QString path) {
    const E2eEndpoints endpoints = readE2eEndpoints(path);
    // Before the first request: every TLS connection of the process trusts the run's CA.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Adds to the default CA list and does not replace it, so the usual authorities stay accepted
    // beside the run's own.
    tls.addCaCertificates(endpoints.authorities);
    QSslConfiguration::setDefaultConfiguration(tls);
    request().setIpLookupServices({{QUrl(endpoints.ipLookup), IpInfo::fromIpCountryCodeJson}});

    auto loading = steps.loadBrand();
    AppConfig config = co_await loading;
    config.services.fallbackApi = endpoints.panel;
    // Emptied for each brand first, so none of the brand's own entries is left. With the id
    // "orlest" and a directory in the file the list then holds that one address; a directory given
    // for another brand is ignored and the list stays empty.
    config.services.oss.clear();
    if (config.brand.id == u"orlest" && endpoints.orlestDirectory) {
        config.services.oss.append(*endpoints.orlestDirectory);
    }
    // Set for every brand, including the one whose list was just filled.
    config.features.ossDiscoveryEnabled = false;
    logWarning(QStringLiteral("[E2E] endpoints from %1: panel %2, address check %3")
                   .arg(path, endpoints.panel, endpoints.ipLookup));
    co_return config;
}

// The steps it is given, with the brand pointed at the run's stand-ins.
class E2eBootstrapSteps final : public BootstrapSteps {
public:
    E2eBootstrapSteps(std::unique_ptr<BootstrapSteps> steps, QString path)
        : m_steps(std::move(steps))
        , m_path(std::move(path)) {}

    // The one step that differs; the other overrides hand their call to m_steps. A step added to
    // BootstrapSteps needs a forwarding override here too, or the wrapped object's version is not
    // reached.
    QCoro::Task<AppConfig> loadBrand() override {
        return loadBrandWithE2eEndpoints(*m_steps, m_path);
    }
    QCoro::Task<bool> handOverToRunningInstance() override {
        return m_steps->handOverToRunningInstance();
    }
    void configureOrlest(const AppConfig& config) override { m_steps->configureOrlest(config); }
    QCoro::Task<void> initIpcHost() override { return m_steps->initIpcHost(); }
    void createCore() override { m_steps->createCore(); }
    QCoro::Task<void> recoverInterruptedRestore() override {
        return m_steps->recoverInterruptedRestore();
    }
    int64_t osMajorVersion() override { return m_steps->osMajorVersion(); }
    QCoro::Task<void> initGlobalState(int64_t version) override {
        return m_steps->initGlobalState(version);
    }
    void flushPendingLog() override { m_steps->flushPendingLog(); }
    void installHttpOverrides() override { m_steps->installHttpOverrides(); }
    QDateTime localTime() override { return m_steps->localTime(); }
    void prepareHostedSession(const AppConfig& config) override {
        m_steps->prepareHostedSession(config);
    }
    void showApplication() override { m_steps->showApplication(); }
    QCoro::Task<void> loadStartLanguage() override { return m_steps->loadStartLanguage(); }
    void showStartupError(const FatalErrorReport& report) override {
        m_steps->showStartupError(report);
    }

private:
    // Owned here, and the task from loadBrand() refers to it, so this object must stay alive until
    // that task has finished.
    std::unique_ptr<BootstrapSteps> m_steps;
    QString m_path;
};

} // namespace

std::unique_ptr<BootstrapSteps> applyE2eEndpoints(std::unique_ptr<BootstrapSteps> steps) {
    // An unset variable and an empty one both give an empty path, and the steps then go back
    // unwrapped. The file itself is not opened here but in loadBrand(), so a wrong path shows up
    // only when that step runs.
    const QString path = qEnvironmentVariable(kE2eEndpointsVariable);
    if (path.isEmpty()) {
        return steps;
    }
    return std::make_unique<E2eBootstrapSteps>(std::move(steps), path);
}

} // namespace app
